#include "platform/kits/WallClipProtection.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"

namespace ss {

void WallClipProtection::bind(TypeRegistry& r) {
  r.add<WallClipProtection>("WallClipProtection")
      .field("target", &WallClipProtection::target)
      .field("pivotOffset", &WallClipProtection::pivotOffset)
      .field("clearance", &WallClipProtection::clearance)
      .field("minDistance", &WallClipProtection::minDistance)
      .field("layerMask", &WallClipProtection::layerMask);
}

namespace {
bool isPartOf(const GameObject* hit, const GameObject& root) {
  for (const Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
    if (&t->gameObject() == &root) return true;
  return false;
}
}  // namespace

void WallClipProtection::LateUpdate() {
  clipped_ = false;
  const GameObject* owner = target.get();
  if (!owner) return;
  const glm::vec3 pivot = owner->transform().position() + pivotOffset;
  const glm::vec3 toCamera = transform().position() - pivot;
  const float wanted = glm::length(toCamera);
  if (wanted <= minDistance) return;
  const glm::vec3 direction = toCamera / wanted;
  // Walk past hits on the target itself (a few at most: its body and parts).
  glm::vec3 origin = pivot;
  float travelled = 0.0f;
  for (int i = 0; i < 4; ++i) {
    const auto hit = Raycast(world(), origin, direction, wanted - travelled, layerMask);
    if (!hit) return;
    if (isPartOf(hit->gameObject, *owner)) {
      const float skip = hit->distance + 0.01f;
      origin += direction * skip;
      travelled += skip;
      continue;
    }
    const float allowed = std::max(minDistance, travelled + hit->distance - clearance);
    if (allowed >= wanted) return;
    transform().setPosition(pivot + direction * allowed);
    clipped_ = true;
    return;
  }
}

}  // namespace ss
