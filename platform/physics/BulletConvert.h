/*
 * Copies vectors, quaternions and poses between GLM and Bullet component by component, with no
 * change of axes or units.
 */
#pragma once
// Conversions between GLM and Bullet maths types (internal to the physics module).

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ss::physics {

inline btVector3 toBullet(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBullet(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline btTransform toBullet(const glm::vec3& position, const glm::quat& rotation) {
  return btTransform(toBullet(glm::normalize(rotation)), toBullet(position));
}
inline glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// GLM's constructor takes w first while Bullet's takes it last, so the order must differ from the
// opposite conversion.
inline glm::quat toGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

}  // namespace ss::physics
