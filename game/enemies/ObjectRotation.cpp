#include "game/enemies/ObjectRotation.h"

#include "platform/core/World.h"

void ObjectRotation::Update() {
  if (!canMove) return;
  const float degrees = speed * world().time().deltaTime;
  if (x) transform().rotate(glm::vec3(1.0f, 0.0f, 0.0f), degrees, ss::Space::Self);
  if (y) transform().rotate(glm::vec3(0.0f, 1.0f, 0.0f), degrees, ss::Space::Self);
  if (z) transform().rotate(glm::vec3(0.0f, 0.0f, 1.0f), degrees, ss::Space::Self);
}
