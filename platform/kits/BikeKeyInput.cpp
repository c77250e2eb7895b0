/*
 * Samples keys and gamepad once per update, merges them into one value per control and passes
 * these to the bike on the same object. Each group of inputs has a flag recording that this
 * component set it last. The flag allows a single reset when the group goes idle, after which
 * other callers of the setters are left undisturbed.
 */
#include "platform/kits/BikeKeyInput.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/InputState.h"
#include "platform/kits/BikeController.h"

namespace ss {

void BikeKeyInput::bind(TypeRegistry& r) { r.add<BikeKeyInput>("BikeKeyInput"); }

void BikeKeyInput::Update() {
  auto* bike = gameObject().getComponent<BikeController>();
  const auto* in = world().service<input::InputState>();
  if (!bike || !in) return;
  using input::Key;
  // A held key counts as a full 1 and the larger value wins, so a half-pulled trigger cannot
  // weaken a key.
  const float forward = std::max((in->keyHeld(Key::W) || in->keyHeld(Key::Up)) ? 1.0f : 0.0f, in->rightTrigger());
  const float backward = std::max((in->keyHeld(Key::S) || in->keyHeld(Key::Down)) ? 1.0f : 0.0f, in->leftTrigger());
  // Opposite keys cancel to 0, which leaves the stick free to steer. With one key held, the stick
  // would need a magnitude above 1 to replace it.
  float steer = 0.0f;
  if (in->keyHeld(Key::A) || in->keyHeld(Key::Left)) steer -= 1.0f;
  if (in->keyHeld(Key::D) || in->keyHeld(Key::Right)) steer += 1.0f;
  if (std::abs(in->leftStick().x) > std::abs(steer)) steer = in->leftStick().x;
  const bool handBrake = in->keyHeld(Key::Space) || in->gamepadButtonHeld(input::GamepadButton::South);
  const bool shift = in->keyHeld(Key::LeftShift) || in->gamepadButtonHeld(input::GamepadButton::RightShoulder);

  // Both throttles share one flag and are written together, so pressing only W also sets the
  // backward throttle to 0.
  if (forward > 0.0f || backward > 0.0f) {
    bike->setForwardThrottle(forward);
    bike->setBackwardThrottle(backward);
    drivingThrottle_ = true;
  } else if (drivingThrottle_) {
    bike->setForwardThrottle(0.0f);
    bike->setBackwardThrottle(0.0f);
    drivingThrottle_ = false;
  }
  if (steer != 0.0f) {
    bike->setSteering(steer);
    drivingSteering_ = true;
  } else if (drivingSteering_) {
    bike->setSteering(0.0f);
    drivingSteering_ = false;
  }
  if (handBrake) {
    bike->setHandBrake(true);
    drivingHandBrake_ = true;
  } else if (drivingHandBrake_) {
    bike->setHandBrake(false);
    drivingHandBrake_ = false;
  }
  if (shift) {
    bike->setShift(true);
    drivingShift_ = true;
  } else if (drivingShift_) {
    bike->setShift(false);
    drivingShift_ = false;
  }
}

// The controller holds its inputs until they are set again, so without this a key held at the
// moment of disabling would keep the bike driving. The flags are cleared even when no bike is
// found.
void BikeKeyInput::OnDisable() {
  auto* bike = gameObject().getComponent<BikeController>();
  if (bike) {
    if (drivingThrottle_) {
      bike->setForwardThrottle(0.0f);
      bike->setBackwardThrottle(0.0f);
    }
    if (drivingSteering_) bike->setSteering(0.0f);
    if (drivingHandBrake_) bike->setHandBrake(false);
    if (drivingShift_) bike->setShift(false);
  }
  drivingThrottle_ = drivingSteering_ = drivingHandBrake_ = drivingShift_ = false;
}

}  // namespace ss
