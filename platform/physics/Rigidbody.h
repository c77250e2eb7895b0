#pragma once
// A rigid body on a scene object, simulated by the physics system (Bullet).
// Its colliders are the Collider components on the same object (and, for a
// dynamic body, its children). The object takes the body's pose after every
// fixed step; a kinematic body follows its object instead.
//
// Velocities are world space, metres (and radians) per second. Set values reach
// the simulation at the next fixed step.

#include <cstdint>
#include <functional>
#include <utility>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace ss {

enum class ForceMode {
  Force,           ///< newtons, applied over one fixed step (depends on mass)
  Impulse,         ///< newton-seconds, at once (depends on mass)
  VelocityChange,  ///< metres per second, at once (mass ignored)
  Acceleration,    ///< metres per second squared over one fixed step (mass ignored)
};

class Rigidbody : public Component {
 public:
  // --- scene data ---
  float mass = 1.0f;
  bool isKinematic = false;
  bool useGravity = true;
  /// Continuous collision detection, for fast small bodies (projectiles).
  bool continuousCollision = false;
  float drag = 0.0f;
  float angularDrag = 0.05f;
  /// Keeps the body upright (no rotation about X and Z), e.g. a vehicle that must not tip.
  bool freezeRotationXZ = false;

  glm::vec3 velocity() const { return velocity_; }
  void setVelocity(const glm::vec3& v) {
    velocity_ = v;
    velocityDirty_ = true;
  }
  glm::vec3 angularVelocity() const { return angularVelocity_; }
  void setAngularVelocity(const glm::vec3& w) {
    angularVelocity_ = w;
    angularVelocityDirty_ = true;
  }
  /// Adds a force or a change of velocity; see ForceMode.
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force) {
    switch (mode) {
      case ForceMode::Force:
        pendingForce_ += force;
        break;
      case ForceMode::Acceleration:
        pendingForce_ += force * mass;
        break;
      case ForceMode::Impulse:
        setVelocity(velocity_ + (mass > 0.0f ? force / mass : glm::vec3(0.0f)));
        break;
      case ForceMode::VelocityChange:
        setVelocity(velocity_ + force);
        break;
    }
  }
  /// Force waiting for the next fixed step (world newtons).
  glm::vec3 pendingForce() const { return pendingForce_; }

  // --- for the physics system ---
  /// The system's handle of this body (0 = not in the simulation yet).
  std::uint64_t bodyHandle = 0;
  void takeFromSimulation(const glm::vec3& v, const glm::vec3& w) {
    velocity_ = v;
    angularVelocity_ = w;
  }
  bool consumeVelocityChange() { return std::exchange(velocityDirty_, false); }
  bool consumeAngularVelocityChange() { return std::exchange(angularVelocityDirty_, false); }
  glm::vec3 consumeForce() { return std::exchange(pendingForce_, glm::vec3(0.0f)); }

 private:
  glm::vec3 velocity_{0.0f};
  glm::vec3 angularVelocity_{0.0f};
  glm::vec3 pendingForce_{0.0f};
  bool velocityDirty_ = false;
  bool angularVelocityDirty_ = false;
};

}  // namespace ss
