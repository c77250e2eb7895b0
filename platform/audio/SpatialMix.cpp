#include "platform/audio/SpatialMix.h"

#include <algorithm>
#include <cmath>

namespace ss::audio {

SpatialMix spatialMix(const Listener& listener, const glm::vec3& source, float minDistance, float maxDistance) {
  SpatialMix mix;
  const glm::vec3 offset = source - listener.position;
  const float distance = glm::length(offset);
  if (!std::isfinite(distance)) return {0.0f, 0.0f};
  const float nearest = std::max(minDistance, 0.01f);
  const float farthest = std::max(maxDistance, nearest);
  if (distance >= farthest) {
    mix.gain = 0.0f;
  } else if (distance > nearest) {
    const float fade = (farthest - distance) / (farthest - nearest);
    mix.gain = nearest / distance * fade;
  }
  // The side: the offset's share along the listener's right. A sound closer than a
  // step away is heard in both ears, so the pan eases in over the first metre.
  if (distance > 1e-4f) {
    const float side = glm::dot(offset / distance, listener.right);
    mix.pan = std::clamp(side, -1.0f, 1.0f) * std::min(1.0f, distance);
  }
  return mix;
}

}  // namespace ss::audio
