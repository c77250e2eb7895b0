/*
 * Unprojects a viewport point at the near and far clip depths and returns the unit ray from the
 * first world point toward the second.
 */
#include "platform/physics/Ray.h"

#include <cmath>

namespace ss::physics {

std::optional<Ray> rayFromViewport(const glm::mat4& viewProjection, const glm::vec2& viewportPoint) {
  const float det = glm::determinant(viewProjection);
  if (!std::isfinite(det) || std::abs(det) < 1e-12f) return std::nullopt;
  const glm::mat4 inverse = glm::inverse(viewProjection);
  // Maps 0..1 to clip space -1..1: (0.75, 0.5) becomes (0.5, 0).
  const glm::vec2 ndc = viewportPoint * 2.0f - 1.0f;
  glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
  glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
  if (std::abs(nearPoint.w) < 1e-12f || std::abs(farPoint.w) < 1e-12f) return std::nullopt;
  const glm::vec3 nearWorld = glm::vec3(nearPoint) / nearPoint.w;
  const glm::vec3 farWorld = glm::vec3(farPoint) / farPoint.w;
  const glm::vec3 along = farWorld - nearWorld;
  const float length = glm::length(along);
  // Negated so that a NaN length fails too, before it is used as a divisor.
  if (!(length > 0.0f) || !std::isfinite(length)) return std::nullopt;
  return Ray{nearWorld, along / length};
}

}  // namespace ss::physics
