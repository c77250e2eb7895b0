/*
 * Turns a rate in degrees per second into a step for the current frame, so the spin keeps its pace
 * whatever the frame rate.
 */
#include "game/enemies/ObjectRotation.h"

#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

void ObjectRotation::bind(ss::TypeRegistry& r) {
  r.add<ObjectRotation>("ObjectRotation")
      .field("speed", &ObjectRotation::speed)
      .field("x", &ObjectRotation::x)
      .field("y", &ObjectRotation::y)
      .field("z", &ObjectRotation::z)
      .field("canMove", &ObjectRotation::canMove);
}

void ObjectRotation::Update() {
  if (!canMove) return;
  const float degrees = speed * world().time().deltaTime;
  // Each turn uses the local axes as the turn before left them, so the order x, y, z matters.
  if (x) transform().rotate(glm::vec3(1.0f, 0.0f, 0.0f), degrees, ss::Space::Self);
  if (y) transform().rotate(glm::vec3(0.0f, 1.0f, 0.0f), degrees, ss::Space::Self);
  if (z) transform().rotate(glm::vec3(0.0f, 0.0f, 1.0f), degrees, ss::Space::Self);
}
