/*
 * Keeps the line from the target's pivot to the camera clear, once per LateUpdate. Each pass
 * starts from wherever the rig stands now, asks cameraClearDistance how far out it may be, and
 * only ever shortens the distance, never the direction.
 */
#include "platform/kits/WallClipProtection.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/kits/CameraClearance.h"

namespace ss {

void WallClipProtection::bind(TypeRegistry& r) {
  r.add<WallClipProtection>("WallClipProtection")
      .field("target", &WallClipProtection::target)
      .field("pivotOffset", &WallClipProtection::pivotOffset)
      .field("radius", &WallClipProtection::radius)
      .field("clearance", &WallClipProtection::clearance)
      .field("minDistance", &WallClipProtection::minDistance)
      .field("layerMask", &WallClipProtection::layerMask);
}

void WallClipProtection::LateUpdate() {
  clipped_ = false;
  const GameObject* owner = target.get();
  if (!owner) return;
  const glm::vec3 pivot = owner->transform().position() + pivotOffset;
  const glm::vec3 toCamera = transform().position() - pivot;
  const float wanted = glm::length(toCamera);
  // Also keeps the division below from dividing by zero when the rig sits exactly on the pivot.
  if (wanted <= minDistance) return;
  const glm::vec3 direction = toCamera / wanted;
  const float allowed =
      cameraClearDistance(world(), pivot, direction, wanted, radius, clearance, minDistance, layerMask, owner);
  if (allowed >= wanted) return;
  // With wanted 5 and allowed 3.2, the rig lands 3.2 m from the pivot on the same line.
  transform().setPosition(pivot + direction * allowed);
  clipped_ = true;
}

}  // namespace ss
