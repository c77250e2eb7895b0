#pragma once
// Rays, ray hits and the ray through a camera's viewport point.

#include <cstdint>
#include <optional>

#include <glm/glm.hpp>

#include "platform/physics/BodyId.h"

namespace ss::physics {

/// A half line in world space; `direction` is a unit vector.
struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, -1.0f};
};

/// The nearest surface a ray cast met.
struct RayHit {
  BodyId body;
  std::uint64_t userHandle = 0;
  /// World point of the hit (metres).
  glm::vec3 point{0.0f};
  /// Unit world normal of the surface at the hit, facing the ray.
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  /// Distance from the ray origin to the hit (metres).
  float distance = 0.0f;
};

/// The ray from the camera through a viewport point: (0,0) is the bottom-left corner of the
/// view, (1,1) the top-right. `viewProjection` is projection * view (GL clip conventions);
/// the ray starts on the near plane. Returns nothing when the matrix cannot be inverted.
std::optional<Ray> rayFromViewport(const glm::mat4& viewProjection, const glm::vec2& viewportPoint);

}  // namespace ss::physics
