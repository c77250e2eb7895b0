#pragma once

#include "platform/anim/AnimationClip.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ss::anim {

/// A set of clips by name. Clips are shared, immutable once added, so animators and clip
/// players built from the same library share their key data.
class ClipLibrary {
 public:
  /// Adds `clip`; returns false (and keeps the existing one) when a clip of that name exists.
  bool add(std::shared_ptr<const AnimationClip> clip);

  /// The clip called `name`, or nullptr.
  [[nodiscard]] std::shared_ptr<const AnimationClip> find(std::string_view name) const;

  /// True when a clip called `name` exists.
  [[nodiscard]] bool contains(std::string_view name) const { return find(name) != nullptr; }

  /// Names of every clip, sorted.
  [[nodiscard]] std::vector<std::string> names() const;

  /// Number of clips.
  [[nodiscard]] std::size_t size() const { return clips_.size(); }

 private:
  std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips_;
};

}  // namespace ss::anim
