#pragma once
// A raycast vehicle (Bullet's btRaycastVehicle) on an existing dynamic body of a
// PhysicsWorld: wheels are rays cast down from points on the chassis, with spring
// suspension, engine force, brakes and steering per wheel. The chassis body stays an
// ordinary body of the world (collisions, ray casts and events as before).
//
// Spaces: wheel connection points are in the chassis body's local space, metres; the
// chassis's forward is its local -Z, right +X, up +Y. Forces are newtons, steering angles
// radians (positive turns toward the chassis's right).
//
// The vehicle checks every step that its chassis is still alive: when the body has been
// destroyed (or its handle went stale) it stops acting and never touches the body again.
// Destroy the vehicle before its PhysicsWorld.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/BodyId.h"

namespace ss::physics {

class PhysicsWorld;

/// Suspension, tyre and placement of one wheel.
struct WheelSettings {
  /// Where the suspension is fixed to the chassis, chassis space, metres.
  glm::vec3 connectionPoint{0.0f};
  float radius = 0.35f;
  /// Length of the unloaded spring, metres.
  float suspensionRestLength = 0.3f;
  /// Spring stiffness per unit of chassis mass (Bullet's convention; 20 to 50 is firm).
  float suspensionStiffness = 30.0f;
  float dampingCompression = 2.3f;
  float dampingRelaxation = 4.4f;
  /// Tyre grip: the friction slip limit (larger grips harder).
  float frictionSlip = 4.0f;
  /// How much side forces roll the chassis (0 none, 1 full).
  float rollInfluence = 0.0f;
  /// Steered wheels turn with setSteering().
  bool steered = false;
  /// Driven wheels take the engine force.
  bool driven = false;
};

class VehicleBody {
 public:
  /// Puts a vehicle on the dynamic body `chassis` of `world`. Throws std::invalid_argument
  /// when the body is not a live dynamic rigid body or no wheel is given.
  VehicleBody(PhysicsWorld& world, BodyId chassis, const std::vector<WheelSettings>& wheels);
  /// Takes the vehicle out of the world (the chassis body is left as it is).
  ~VehicleBody();
  VehicleBody(const VehicleBody&) = delete;
  VehicleBody& operator=(const VehicleBody&) = delete;

  /// The chassis body the vehicle acts on.
  BodyId chassis() const;
  /// True while the chassis body is alive (the vehicle acts at every step).
  bool chassisAlive() const;

  /// Total engine force for the coming steps, newtons, shared by the driven wheels;
  /// positive drives toward the chassis's forward (-Z), negative backward.
  void setEngineForce(float newtons);
  /// Brake force on every wheel (`wheel` < 0) or on one wheel, newtons (negative taken as 0);
  /// it holds until set again. A wheel index out of range is ignored.
  void setBrake(float newtons, int wheel = -1);
  /// Steering angle of the steered wheels, radians; positive turns right.
  void setSteering(float radians);

  /// Speed along the chassis's forward (-Z), m/s; negative when rolling backward.
  float forwardSpeed() const;
  std::size_t wheelCount() const;
  /// True when the wheel's ray touched ground in the last step.
  bool wheelOnGround(std::size_t wheel) const;
  /// World position of the wheel's centre after the last step.
  glm::vec3 wheelPosition(std::size_t wheel) const;

  /// The body of `world` created with user handle `userHandle`; an unset id when there is none.
  static BodyId findBodyByUserHandle(const PhysicsWorld& world, std::uint64_t userHandle);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace ss::physics
