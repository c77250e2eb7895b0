#pragma once
// A capsule that moves by Move() and slides along walls and up small steps,
// without a rigid body (the player's robot). Gravity is the caller's: add it to
// the motion. What it touches while moving reaches OnControllerColliderHit of
// the components on its object.

#include <cstdint>
#include <functional>
#include <utility>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace ss {

class CharacterController : public Component {
 public:
  // --- scene data ---
  float radius = 0.5f;
  float height = 2.0f;
  float stepOffset = 0.3f;
  /// Steepest walkable slope, degrees.
  float slopeLimit = 45.0f;
  glm::vec3 center{0.0f, 1.0f, 0.0f};

  /// Moves by `motion` (world metres) at once, sliding along what it hits.
  /// Carried out by the physics system; without one the object simply moves.
  void Move(const glm::vec3& motion) {
    if (mover)
      mover(*this, motion);
    else
      transform().setPosition(transform().position() + motion);
  }
  bool isGrounded() const { return grounded; }
  /// Velocity of the last move (metres per second).
  glm::vec3 velocity() const { return lastVelocity; }

  // --- for the physics system ---
  std::function<void(CharacterController&, const glm::vec3&)> mover;
  bool grounded = false;
  glm::vec3 lastVelocity{0.0f};
  std::uint64_t controllerHandle = 0;
};

}  // namespace ss
