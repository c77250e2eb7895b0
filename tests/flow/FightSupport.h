#pragma once
// Puts an enemy robot of the shipped level where the player's gun aims: on the main
// camera's line of view, a few metres past the player, facing the camera.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace flowtest {

/// Moves `enemy` so that the centre of the main camera's view (where shots go) passes
/// through the middle of its body, `beyond` metres past the player's robot.
inline void putUnderTheCrosshair(ss::World& world, ss::GameObject& enemy, float beyond = 4.0f) {
  const ss::Transform& camera = world.findByPath("MainCamera")->transform();
  const glm::vec3 eye = camera.position();
  const glm::vec3 forward = camera.forward();
  const float toPlayer = glm::distance(eye, world.findByPath("Player")->transform().position());
  const glm::vec3 at = eye + forward * (toPlayer + beyond);
  // The body's middle stands 1.2 m over its feet.
  enemy.transform().setPosition({at.x, at.y - 1.2f, at.z});
  glm::vec3 back = -forward;
  back.y = 0.0f;
  enemy.transform().setRotation(glm::quatLookAtRH(glm::normalize(back), glm::vec3(0, 1, 0)));
}

}  // namespace flowtest
