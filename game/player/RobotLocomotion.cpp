/*
 * Turns the stick's axes into a single CharacterController move per frame. Update chooses the axes
 * and the heading, walkVelocity makes a horizontal velocity of them, and the vertical speed kept
 * between frames is added before the move. Death zeroes the axes but not the fall.
 */
#include "game/player/RobotLocomotion.h"

#include "game/level/HealthManager.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/physics/CharacterController.h"

void RobotLocomotion::bind(ss::TypeRegistry& r) {
  r.add<RobotLocomotion>("RobotLocomotion")
      .field("joyStick", &RobotLocomotion::joyStick)
      .field("walkSpeed", &RobotLocomotion::walkSpeed)
      .field("gravity", &RobotLocomotion::gravity);
}

glm::vec3 RobotLocomotion::walkVelocity(glm::vec2 axes, glm::vec3 forward, float speed) {
  forward.y = 0.0f;
  // A heading straight up or down has no length left once Y is dropped; -Z stands in, as
  // normalising zero would give no usable direction.
  if (glm::dot(forward, forward) < 1e-8f) forward = glm::vec3(0.0f, 0.0f, -1.0f);
  forward = glm::normalize(forward);
  // For example, forward (0, 0, -1) gives right (1, 0, 0).
  const glm::vec3 right(-forward.z, 0.0f, forward.x);  // forward turned 90 degrees clockwise seen from above
  // Pairs longer than 1 are cut, so (1, 1) becomes about (0.71, 0.71) and a diagonal is no faster;
  // shorter ones keep their partial speed.
  if (glm::dot(axes, axes) > 1.0f) axes = glm::normalize(axes);
  return (right * axes.x + forward * axes.y) * speed;
}

void RobotLocomotion::Update() {
  auto* controller = gameObject().getComponent<ss::CharacterController>();
  if (!controller) return;
  const float dt = world().time().deltaTime;
  if (dt <= 0.0f) return;
  glm::vec2 axes(0.0f);
  auto* health = gameObject().getComponent<HealthManager>();
  const bool dead = HealthManager::playerDead || (health && health->characterDead);
  if (joyStick && joyStick->active && !dead) axes = joyStick->value();
  ss::GameObject* camera = world().findWithTag("MainCamera");
  const glm::vec3 heading = camera ? camera->transform().forward() : transform().forward();
  glm::vec3 motion = walkVelocity(axes, heading, walkSpeed) * dt;
  // Without a physics simulation there is no ground to land on: the robot only walks.
  if (controller->mover) {
    // On the ground the speed is held at -1, so no fall speed builds up; leaving an edge with
    // gravity 20 and a 0.02 s frame makes it -1.4.
    verticalSpeed = controller->isGrounded() ? -1.0f : verticalSpeed - gravity * dt;
    motion.y = verticalSpeed * dt;
  }
  controller->Move(motion);
}
