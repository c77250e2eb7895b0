#pragma once

#include "platform/anim/PartTransform.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace ss::anim {

/// A pose: the local transforms of the named parts of one model at one instant.
/// Parts are kept sorted by name so iteration order is stable from frame to frame.
class Pose {
 public:
  using PartMap = std::map<std::string, PartTransform, std::less<>>;

  /// Stores `transform` for `part`, replacing any previous entry of that part.
  void set(std::string_view part, const PartTransform& transform);

  /// The entry of `part`, or nullptr when this pose does not animate it.
  [[nodiscard]] const PartTransform* find(std::string_view part) const;

  /// Entry of `part`, created empty (no channel set) when missing.
  PartTransform& at(std::string_view part);

  /// Every animated part, sorted by name.
  [[nodiscard]] const PartMap& parts() const { return parts_; }
  /// The same, for overwriting the transforms of the parts already there without
  /// rebuilding the map (a clip sampled frame after frame).
  PartMap& partsInPlace() { return parts_; }

  /// Number of animated parts.
  [[nodiscard]] std::size_t size() const { return parts_.size(); }

  /// True when no part is animated.
  [[nodiscard]] bool empty() const { return parts_.empty(); }

  /// Removes every part.
  void clear() { parts_.clear(); }

 private:
  PartMap parts_;
};

}  // namespace ss::anim
