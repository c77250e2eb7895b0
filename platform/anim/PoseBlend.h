#pragma once

#include "platform/anim/Pose.h"

#include <map>
#include <string>

namespace ss::anim {

/// Blends two poses: `weight` 0 gives `from`, 1 gives `to`. Positions and scales are lerped,
/// rotations slerped along the shorter arc. A part (or channel) present on one side only keeps
/// that side's value whatever the weight. `weight` is clamped to 0..1.
[[nodiscard]] Pose blendPoses(const Pose& from, const Pose& to, float weight);

/// Accumulates any number of weighted poses into one weighted average.
/// Each part channel is averaged over the poses that animate it, so a part animated by only
/// some of the inputs takes their values alone. Weights need not sum to 1; negative weights
/// count as 0. A pose added with weight 0 still fills channels no other input has.
class PoseMixer {
 public:
  /// Adds `pose` with `weight` (any non-negative scale).
  void add(const Pose& pose, float weight);

  /// The weighted average of everything added so far.
  [[nodiscard]] Pose result() const;

  /// Forgets everything added.
  void clear() { parts_.clear(); }

 private:
  struct Accumulated {
    PartTransform value;
    float positionWeight = 0.0f;
    float rotationWeight = 0.0f;
    float scaleWeight = 0.0f;
  };
  std::map<std::string, Accumulated, std::less<>> parts_;
};

}  // namespace ss::anim
