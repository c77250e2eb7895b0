#pragma once
// Where a sound in the world sits for the one who hears it: a gain for its distance
// and a left-right pan for its side, relative to the listener (the camera).
//
// Gain is 1 up to `minDistance`, then falls as minDistance / distance (the inverse
// distance law of a point source) and is faded linearly to 0 at `maxDistance`, so a
// far sound ends silent rather than faint forever. Pan is the side the sound comes
// from: -1 full left, +1 full right, 0 ahead, behind, above or right at the listener.

#include <glm/glm.hpp>

namespace ss::audio {

struct Listener {
  glm::vec3 position{0.0f};
  glm::vec3 right{1.0f, 0.0f, 0.0f};  // unit
};

struct SpatialMix {
  float gain = 1.0f;
  float pan = 0.0f;
};

SpatialMix spatialMix(const Listener& listener, const glm::vec3& source, float minDistance, float maxDistance);

}  // namespace ss::audio
