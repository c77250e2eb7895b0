/*
 * Derives projection and position from the camera's fields, bounding values that would make the
 * matrix degenerate.
 */
#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace ss::render {

glm::mat4 Camera::projectionMatrix(float aspect) const {
  aspect = std::max(aspect, 1e-4f);
  const float nearPlane = std::max(nearClip, 1e-4f);
  // Keeps the depth range non-empty: near 0.1 with far 0.05 gives far 0.101.
  const float farPlane = std::max(farClip, nearPlane + 1e-3f);
  if (projection == Projection::Orthographic) {
    const float h = orthographicSize;
    return glm::ortho(-h * aspect, h * aspect, -h, h, nearPlane, farPlane);
  }
  return glm::perspective(glm::radians(std::clamp(fovDegrees, 1.0f, 179.0f)), aspect, nearPlane, farPlane);
}

// The inverse view's last column is where the camera's origin lands in the world.
glm::vec3 Camera::worldPosition() const { return glm::vec3(glm::inverse(view)[3]); }

}  // namespace ss::render
