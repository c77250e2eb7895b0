/*
 * Each physics step runs in a fixed order: make sure a vehicle exists on the object's current
 * body, turn the stored inputs into engine force, brakes and wheel angle, then take lean out of
 * the body's pose. The setters only store values, so an input takes effect at the next step and
 * survives a rebuild of the vehicle. The last two stages use the vehicle without checking it and
 * rely on the first having succeeded. Speed, force and steering fields are read anew at each step,
 * but wheel and suspension fields are read only when the vehicle is built.
 */
#include "platform/kits/BikeController.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleBody.h"

namespace ss {

// Scene files find the fields by these strings, so renaming one breaks scenes that use the old
// name.
void BikeController::bind(TypeRegistry& r) {
  r.add<BikeController>("BikeController")
      .field("topSpeed", &BikeController::topSpeed)
      .field("boostTopSpeed", &BikeController::boostTopSpeed)
      .field("reverseTopSpeed", &BikeController::reverseTopSpeed)
      .field("engineForce", &BikeController::engineForce)
      .field("boostForceFactor", &BikeController::boostForceFactor)
      .field("brakeForce", &BikeController::brakeForce)
      .field("handBrakeForce", &BikeController::handBrakeForce)
      .field("rollingBrakeForce", &BikeController::rollingBrakeForce)
      .field("reverseBelowSpeed", &BikeController::reverseBelowSpeed)
      .field("maxSteerAngle", &BikeController::maxSteerAngle)
      .field("highSpeedSteerAngle", &BikeController::highSpeedSteerAngle)
      .field("wheelBase", &BikeController::wheelBase)
      .field("wheelRadius", &BikeController::wheelRadius)
      .field("mountHeight", &BikeController::mountHeight)
      .field("suspensionRestLength", &BikeController::suspensionRestLength)
      .field("suspensionStiffness", &BikeController::suspensionStiffness)
      .field("trackHalfWidth", &BikeController::trackHalfWidth)
      .field("tyreGrip", &BikeController::tyreGrip)
      .field("uprightRate", &BikeController::uprightRate)
      .field("uprightToleranceDegrees", &BikeController::uprightToleranceDegrees);
}

namespace {
// Wheel rays: front left and right (steered), rear left and right (driven, hand brake).
constexpr int kRearLeft = 2;
// These indices must match the order in which ensureVehicle adds the wheels.
constexpr int kRearRight = 3;

// Gives 0 for upright, 90 for lying on a side and 180 for upside down, whatever the heading.
// Rounding can push up.y slightly past 1, where acos returns NaN, hence the clamp.
float leanOf(const glm::quat& rotation) {
  const glm::vec3 up = rotation * glm::vec3(0.0f, 1.0f, 0.0f);
  return glm::degrees(std::acos(std::clamp(up.y, -1.0f, 1.0f)));
}

/// The rotation about the world's up that keeps the heading of `rotation`: its forward
/// laid flat, or, when the nose points straight up or down, its roof laid flat.
glm::quat headingOf(const glm::quat& rotation) {
  glm::vec3 forward = rotation * glm::vec3(0.0f, 0.0f, -1.0f);
  forward.y = 0.0f;
  // The limit is on the squared length, so it applies when the flattened forward is shorter than
  // 0.01, too short to give a dependable heading.
  if (glm::dot(forward, forward) < 1e-4f) {
    const glm::vec3 up = rotation * glm::vec3(0.0f, 1.0f, 0.0f);
    forward = glm::vec3(up.x, 0.0f, up.z) * (up.y >= 0.0f ? 1.0f : -1.0f);
    if (glm::dot(forward, forward) < 1e-8f) forward = glm::vec3(0.0f, 0.0f, -1.0f);
  }
  // Forward (-Z) turned by yaw about +Y is (-sin yaw, 0, -cos yaw).
  return glm::angleAxis(std::atan2(-forward.x, -forward.z), glm::vec3(0.0f, 1.0f, 0.0f));
}
}  // namespace

// Defined here and not in the header because the unique_ptr member needs the complete VehicleBody
// type to destroy it.
BikeController::BikeController() = default;
BikeController::~BikeController() = default;

void BikeController::setForwardThrottle(float amount) { forward_ = std::clamp(amount, 0.0f, 1.0f); }
void BikeController::setBackwardThrottle(float amount) { backward_ = std::clamp(amount, 0.0f, 1.0f); }
void BikeController::setSteering(float amount) { steer_ = std::clamp(amount, -1.0f, 1.0f); }
void BikeController::setHandBrake(bool on) { handBrake_ = on; }
void BikeController::setShift(bool on) { shift_ = on; }

float BikeController::forwardSpeed() const { return simulated() ? vehicle_->forwardSpeed() : 0.0f; }

// The body can leave the simulation while the vehicle object still exists, so a non-null pointer
// alone is not enough.
bool BikeController::simulated() const { return vehicle_ && vehicle_->chassisAlive(); }

int BikeController::wheelsOnGround() const {
  if (!simulated()) return 0;
  int count = 0;
  for (std::size_t i = 0; i < vehicle_->wheelCount(); ++i) count += vehicle_->wheelOnGround(i) ? 1 : 0;
  return count;
}

// Reads the object's transform, while keepUpright works on the pose held by the physics world.
float BikeController::leanDegrees() const { return simulated() ? leanOf(gameObject().transform().rotation()) : 0.0f; }

// Returns true only when vehicle_ sits on the Rigidbody's current body. Otherwise vehicle_ is left
// empty and the step is skipped.
bool BikeController::ensureVehicle() {
  PhysicsSystem* physics = PhysicsSystem::of(world());
  Rigidbody* body = gameObject().getComponent<Rigidbody>();
  if (!physics || !body || !body->enabled() || body->isKinematic) {
    vehicle_.reset();
    return false;
  }
  // A handle of 0 is taken to mean that the body has not been created yet, so the physics system
  // is asked to catch up before the lookup.
  if (body->bodyHandle == 0) physics->refreshBodies();
  const physics::BodyId id = physics::VehicleBody::findBodyByUserHandle(physics->physicsWorld(), body->bodyHandle);
  // A rebuilt Rigidbody has a different body id, so the old vehicle is dropped and a new one is
  // built on the new body.
  if (vehicle_ && vehicle_->chassisAlive() && vehicle_->chassis() == id) return true;
  vehicle_.reset();
  if (!id.isSet()) return false;
  const float halfBase = wheelBase * 0.5f;
  std::vector<physics::WheelSettings> wheels;
  // Order is front left, front right, rear left, rear right. With the defaults the front pair sits
  // at z = -0.7 and the rear pair at +0.7, each 0.12 to either side.
  for (int i = 0; i < 4; ++i) {
    physics::WheelSettings w;
    const bool front = i < 2;
    const float side = (i % 2 == 0) ? -trackHalfWidth : trackHalfWidth;
    w.connectionPoint = {side, mountHeight, front ? -halfBase : halfBase};
    w.radius = wheelRadius;
    w.suspensionRestLength = suspensionRestLength;
    w.suspensionStiffness = suspensionStiffness;
    w.frictionSlip = tyreGrip;
    w.steered = front;
    w.driven = !front;
    wheels.push_back(w);
  }
  try {
    // If construction throws, vehicle_ stays empty after the reset above, so the next step tries
    // again and logs again.
    vehicle_ = std::make_unique<physics::VehicleBody>(physics->physicsWorld(), id, wheels);
  } catch (const std::exception& e) {
    log().error("BikeController on \"" + gameObject().name() + "\": " + e.what());
    return false;
  }
  return true;
}

void BikeController::applyInputs() {
  const float speed = vehicle_->forwardSpeed();
  const float top = shift_ ? boostTopSpeed : topSpeed;
  const float force = engineForce * (shift_ ? boostForceFactor : 1.0f);

  float drive = 0.0f;
  // Force fades linearly to zero at top speed: full throttle at 10 m/s with a top of 25 gives 3000
  // * (1 - 0.4) = 1800 N. While rolling backward the clamp holds the factor at 1.
  if (forward_ > 0.0f && top > 0.0f) drive += forward_ * force * std::clamp(1.0f - speed / top, 0.0f, 1.0f);
  float brake = (forward_ > 0.0f || backward_ > 0.0f) ? 0.0f : rollingBrakeForce;
  if (backward_ > 0.0f) {
    // Still rolling forward: the pull becomes brake force and adds no reverse drive.
    if (speed > reverseBelowSpeed) {
      brake = backward_ * brakeForce;
    } else if (reverseTopSpeed > 0.0f) {
      // Speed is negative in reverse, so adding it makes the force fade: at -3 m/s with a limit of
      // 6, half is left. This uses plain engineForce, so the boost gear does not affect reversing.
      drive -= backward_ * engineForce * std::clamp(1.0f + speed / reverseTopSpeed, 0.0f, 1.0f);
    }
  }
  vehicle_->setEngineForce(drive);
  vehicle_->setBrake(brake);
  // The rear brakes must be set after the general setBrake call, which would otherwise overwrite
  // them. Cutting the engine keeps the throttle from working against the locked wheels.
  if (handBrake_) {
    vehicle_->setBrake(brake + handBrakeForce, kRearLeft);
    vehicle_->setBrake(brake + handBrakeForce, kRearRight);
    vehicle_->setEngineForce(0.0f);
  }

  // Uses the magnitude, so steering narrows in reverse too. At 12.5 m/s with a top of 25 the
  // fraction is 0.5 and the angle 25 - 19 * 0.5 = 15.5 degrees. The boost gear raises the top,
  // which allows a wider angle at the same speed.
  const float speedFraction = top > 0.0f ? std::clamp(std::abs(speed) / top, 0.0f, 1.0f) : 0.0f;
  const float angle = maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * speedFraction;
  vehicle_->setSteering(glm::radians(angle) * steer_);
}

void BikeController::keepUpright(float dt) {
  PhysicsSystem* physics = PhysicsSystem::of(world());
  if (!physics) return;
  physics::PhysicsWorld& bodies = physics->physicsWorld();
  const physics::BodyId id = vehicle_->chassis();
  const physics::Pose pose = bodies.pose(id);
  const float lean = leanOf(pose.rotation);
  // An upright bike keeps its pose and spin untouched.
  if (lean <= 1e-3f) return;
  const glm::quat upright = headingOf(pose.rotation);
  // At 60 steps per second the share is 5 / 60, so a roll of 12 degrees drops to 11 in one step.
  // The clamp stops a long step from swinging past upright.
  glm::quat next = glm::slerp(pose.rotation, upright, std::clamp(uprightRate * dt, 0.0f, 1.0f));
  // Taking a share of what remains never quite reaches zero, so the last bit is removed at once.
  if (leanOf(next) < uprightToleranceDegrees) next = upright;
  bodies.setPose(id, pose.position, glm::normalize(next));
  // Only yaw spin is kept; spin about the other axes would tip the bike over again in the next
  // step.
  const glm::vec3 spin = bodies.angularVelocity(id);
  bodies.setAngularVelocity(id, {0.0f, spin.y, 0.0f});
}

void BikeController::FixedUpdate() {
  if (!ensureVehicle()) return;
  applyInputs();
  keepUpright(world().time().deltaTime);
}

// The stored inputs are kept, and the next FixedUpdate builds a new vehicle with them.
void BikeController::OnDisable() { vehicle_.reset(); }

}  // namespace ss
