#pragma once
// The motorbike physics controller: a raycast vehicle (physics::VehicleBody) on the
// Rigidbody of its object, driven by five inputs — forward throttle, backward throttle,
// steering, hand brake and shift. The object needs an enabled, dynamic Rigidbody with a
// collider; keep the Rigidbody's freezeRotationXZ on so the two-wheeler stays upright
// (it still yaws, slides and is knocked about by what it hits).
//
// Frozen axes alone do not hold it: a hard knock against a wall or a kerb still leaves
// the chassis leaning (Bullet integrates the spin it gets from contacts), and a leaning
// two-wheeler rests on its frame with its wheels off the ground. So the controller rights
// the bike at every step: it takes the lean out at `uprightRate` (keeping the heading) and
// drops the spin about the horizontal axes. Leaning under `uprightToleranceDegrees` is
// snapped straight.
//
// Inputs hold until set again. Throttles are 0..1 and steering -1..1 (left..right);
// values outside are clamped. The backward throttle brakes while the bike rolls forward
// faster than `reverseBelowSpeed` and drives it backward below that. The hand brake locks
// the rear wheel. Shift engages the boost gear: more engine force and a higher top speed.
//
// Units: metres, seconds, kilograms, newtons; steering angle in degrees (scene data).
// The bike's forward is its object's -Z.

#include <memory>

#include "platform/core/Component.h"

namespace ss {

namespace physics {
class VehicleBody;
}

class BikeController : public Component {
 public:
  /// Registers the type by name: fields for scene files, methods by name.
  static void bind(TypeRegistry& registry);

  BikeController();
  ~BikeController() override;

  // --- scene data ---
  /// Top speed without the boost gear, m/s.
  float topSpeed = 25.0f;
  /// Top speed in the boost gear, m/s.
  float boostTopSpeed = 30.0f;
  /// Top speed backward, m/s.
  float reverseTopSpeed = 6.0f;
  /// Engine force at full throttle, newtons (multiplied by `boostForceFactor` when shifted).
  float engineForce = 3000.0f;
  float boostForceFactor = 1.5f;
  /// Brake force of the backward throttle at full pull, newtons per wheel ray (four rays).
  float brakeForce = 800.0f;
  /// Brake force of the hand brake on each rear wheel ray, newtons.
  float handBrakeForce = 1500.0f;
  /// Rolling resistance while no throttle is applied, newtons per wheel ray.
  float rollingBrakeForce = 60.0f;
  /// Below this forward speed the backward throttle reverses instead of braking, m/s.
  float reverseBelowSpeed = 1.0f;
  /// Front-wheel angle at full steering, degrees; it narrows to `highSpeedSteerAngle` at top speed.
  float maxSteerAngle = 25.0f;
  float highSpeedSteerAngle = 6.0f;
  /// Distance between the wheel axles and the wheels' height above the object's origin, metres.
  float wheelBase = 1.4f;
  float wheelRadius = 0.33f;
  /// Height of the suspension mounts above the object's origin, metres.
  float mountHeight = 0.6f;
  float suspensionRestLength = 0.35f;
  float suspensionStiffness = 40.0f;
  /// Half the sideways spread of each wheel's pair of rays (a two-wheeler needs both to stand).
  float trackHalfWidth = 0.12f;
  float tyreGrip = 3.0f;
  /// Share of the lean taken out per second (5 leaves under 1e-4 of it after 2 s).
  float uprightRate = 5.0f;
  /// Lean below this is snapped straight, degrees.
  float uprightToleranceDegrees = 0.5f;

  // --- the five inputs ---
  /// Forward throttle 0..1.
  void setForwardThrottle(float amount);
  /// Backward throttle 0..1 (brakes while rolling forward, then reverses).
  void setBackwardThrottle(float amount);
  /// Steering -1..1, negative left.
  void setSteering(float amount);
  /// Hand brake on or off.
  void setHandBrake(bool on);
  /// Boost gear on or off.
  void setShift(bool on);

  float forwardThrottle() const { return forward_; }
  float backwardThrottle() const { return backward_; }
  float steering() const { return steer_; }
  bool handBrake() const { return handBrake_; }
  bool shift() const { return shift_; }

  /// Speed along the bike's forward, m/s (negative backward); 0 while not simulated.
  float forwardSpeed() const;
  /// True while the bike's vehicle is in the simulation (physics installed, body present).
  bool simulated() const;
  /// Wheel contacts of the last step: how many of the wheel rays touch ground.
  int wheelsOnGround() const;
  /// Angle between the bike's up and the world's up, degrees; 0 while not simulated.
  float leanDegrees() const;

  /// Brings the vehicle up (or rebuilds it when its body was rebuilt) and hands it the inputs.
  void FixedUpdate() override;
  /// Takes the vehicle out of the simulation (the body goes with the hidden object).
  void OnDisable() override;

 private:
  bool ensureVehicle();
  void applyInputs();
  void keepUpright(float dt);

  std::unique_ptr<physics::VehicleBody> vehicle_;
  float forward_ = 0.0f;
  float backward_ = 0.0f;
  float steer_ = 0.0f;
  bool handBrake_ = false;
  bool shift_ = false;
};

}  // namespace ss
