#pragma once
// Walks the robot on foot: the movement joystick's axis pair moves the character
// controller at walkSpeed, x to the right and y forward of the main camera's
// heading (the robot's own heading without a camera), with gravity when a physics
// system carries the controller. The joystick
// reads zero while switched off (during a shot), and nothing walks once the player is dead.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/kits/TouchJoystick.h"

class RobotLocomotion : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  // --- scene data ---
  /// The movement joystick.
  ss::Ref<ss::TouchJoystick> joyStick;
  /// Speed at full stick, metres per second.
  float walkSpeed = 6.0f;
  /// Downward acceleration while airborne, metres per second squared.
  float gravity = 20.0f;

  // --- run time ---
  /// Vertical speed, metres per second (+Y up).
  float verticalSpeed = 0.0f;

  /// World-space walking velocity (metres per second, Y = 0) for the axis pair `axes`
  /// (-1..1, +Y forward) given the heading's forward direction `forward` (any length, Y ignored).
  static glm::vec3 walkVelocity(glm::vec2 axes, glm::vec3 forward, float speed);

  void Update() override;
};
