#include "platform/kits/BikeController.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <glm/gtc/constants.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleBody.h"

namespace ss {

namespace {
// Wheel rays: front left and right (steered), rear left and right (driven, hand brake).
constexpr int kRearLeft = 2;
constexpr int kRearRight = 3;
}  // namespace

BikeController::BikeController() = default;
BikeController::~BikeController() = default;

void BikeController::setForwardThrottle(float amount) { forward_ = std::clamp(amount, 0.0f, 1.0f); }
void BikeController::setBackwardThrottle(float amount) { backward_ = std::clamp(amount, 0.0f, 1.0f); }
void BikeController::setSteering(float amount) { steer_ = std::clamp(amount, -1.0f, 1.0f); }
void BikeController::setHandBrake(bool on) { handBrake_ = on; }
void BikeController::setShift(bool on) { shift_ = on; }

float BikeController::forwardSpeed() const { return simulated() ? vehicle_->forwardSpeed() : 0.0f; }

bool BikeController::simulated() const { return vehicle_ && vehicle_->chassisAlive(); }

int BikeController::wheelsOnGround() const {
  if (!simulated()) return 0;
  int count = 0;
  for (std::size_t i = 0; i < vehicle_->wheelCount(); ++i) count += vehicle_->wheelOnGround(i) ? 1 : 0;
  return count;
}

bool BikeController::ensureVehicle() {
  PhysicsSystem* physics = PhysicsSystem::of(world());
  Rigidbody* body = gameObject().getComponent<Rigidbody>();
  if (!physics || !body || !body->enabled() || body->isKinematic) {
    vehicle_.reset();
    return false;
  }
  if (body->bodyHandle == 0) physics->refreshBodies();
  const physics::BodyId id = physics::VehicleBody::findBodyByUserHandle(physics->physicsWorld(), body->bodyHandle);
  if (vehicle_ && vehicle_->chassisAlive() && vehicle_->chassis() == id) return true;
  vehicle_.reset();
  if (!id.isSet()) return false;
  const float halfBase = wheelBase * 0.5f;
  std::vector<physics::WheelSettings> wheels;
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
  if (forward_ > 0.0f && top > 0.0f) drive += forward_ * force * std::clamp(1.0f - speed / top, 0.0f, 1.0f);
  float brake = (forward_ > 0.0f || backward_ > 0.0f) ? 0.0f : rollingBrakeForce;
  if (backward_ > 0.0f) {
    if (speed > reverseBelowSpeed) {
      brake = backward_ * brakeForce;
    } else if (reverseTopSpeed > 0.0f) {
      drive -= backward_ * engineForce * std::clamp(1.0f + speed / reverseTopSpeed, 0.0f, 1.0f);
    }
  }
  vehicle_->setEngineForce(drive);
  vehicle_->setBrake(brake);
  if (handBrake_) {
    vehicle_->setBrake(brake + handBrakeForce, kRearLeft);
    vehicle_->setBrake(brake + handBrakeForce, kRearRight);
    vehicle_->setEngineForce(0.0f);
  }

  const float speedFraction = top > 0.0f ? std::clamp(std::abs(speed) / top, 0.0f, 1.0f) : 0.0f;
  const float angle = maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * speedFraction;
  vehicle_->setSteering(glm::radians(angle) * steer_);
}

void BikeController::FixedUpdate() {
  if (!ensureVehicle()) return;
  applyInputs();
}

void BikeController::OnDisable() { vehicle_.reset(); }

}  // namespace ss
