/*
 * Finds how far a camera can sit from its pivot before something blocks it, by casting a sphere
 * when a radius is given and a thin ray otherwise. The direction must have unit length for the
 * distances to add up.
 */
#include "platform/kits/CameraClearance.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"

namespace ss {

namespace {
// Climbs the parent chain, so a hit on a child collider counts as the root object.
bool isPartOf(const GameObject* hit, const GameObject* root) {
  if (!root) return false;
  for (const Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
    if (&t->gameObject() == root) return true;
  return false;
}
}  // namespace

float cameraClearDistance(World& world, const glm::vec3& pivot, const glm::vec3& direction, float wanted, float radius,
                          float clearance, float minDistance, unsigned layerMask, const GameObject* ignore) {
  // Also guarantees that the clamps below get a lower bound no greater than their upper one.
  if (wanted <= minDistance) return wanted;
  if (radius > 0.0f) {
    const auto hit = SphereCast(world, pivot, radius, direction, wanted, layerMask, ignore);
    if (!hit) return wanted;
    // A hit at 3.0 with a clearance of 0.2 gives 2.8.
    return std::clamp(hit->distance - clearance, minDistance, wanted);
  }
  // A ray: walk past hits on the ignored object itself (a few at most: its body and parts).
  glm::vec3 origin = pivot;
  float travelled = 0.0f;
  for (int i = 0; i < 4; ++i) {
    const auto hit = Raycast(world, origin, direction, wanted - travelled, layerMask);
    if (!hit) return wanted;
    if (isPartOf(hit->gameObject, ignore)) {
      // Restarting 0.01 beyond the hit keeps the next ray from striking the same surface point.
      // After four ignored hits the full distance is returned.
      const float skip = hit->distance + 0.01f;
      origin += direction * skip;
      travelled += skip;
      continue;
    }
    return std::clamp(travelled + hit->distance - clearance, minDistance, wanted);
  }
  return wanted;
}

}  // namespace ss
