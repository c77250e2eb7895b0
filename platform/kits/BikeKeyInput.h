#pragma once
// Keyboard and gamepad driving of a BikeController on the same object: W or Up and the
// right trigger throttle forward, S or Down and the left trigger throttle backward, A/D or
// Left/Right and the left stick's X steer, Space or the gamepad's South button is the hand
// brake, Left Shift or the right shoulder the boost gear.
//
// It leaves the controller alone while its own keys and sticks are idle, so the on-screen
// controls (which set the same inputs through their handlers) are not overridden; when its
// keys are let go it sets the inputs it was driving back to rest once.

#include "platform/core/Component.h"

namespace ss {

class BikeKeyInput : public Component {
 public:
  /// Registers the type by name: fields for scene files, methods by name.
  static void bind(TypeRegistry& registry);

  /// Reads the frame's keys and gamepad and hands them to the controller.
  void Update() override;
  /// Lets go of whatever it was holding.
  void OnDisable() override;

 private:
  bool drivingThrottle_ = false;
  bool drivingSteering_ = false;
  bool drivingHandBrake_ = false;
  bool drivingShift_ = false;
};

}  // namespace ss
