#pragma once
// Feeds the robot's walking animation from the on-screen joystick named "LeftJoyStick":
// each move (and move-ended) event takes one damped step of the animator floats
// "horizontal" and "vertical" toward the stick's axes (x right, y forward). Events from
// other joysticks, and every event after the player's death, are ignored.
//
// While enabled it listens to every TouchJoystick of the scene (the kit raises its events
// per joystick; the name is read from the joystick that raised it).

#include <vector>

#include <glm/glm.hpp>

#include "platform/anim/AnimatorComponent.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/kits/TouchJoystick.h"

class JoystickEvent : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  /// The joystick whose events drive the walk.
  static inline const char* const kJoystickName = "LeftJoyStick";

  // --- run time ---
  /// The active object tagged "Player" on the first frame (the robot form).
  ss::Ref<ss::GameObject> Player;
  /// The animator on Player.
  ss::Ref<ss::Animator> playerController;
  // --- scene data ---
  /// Damping time, seconds, with which the parameters approach a new value.
  float animTransDamp = 0.1f;

  /// Subscribes to the move and move-ended events of the scene's joysticks.
  void OnEnable() override;
  /// Finds the player and its animator.
  void Start() override;
  /// Unsubscribes everything.
  void OnDisable() override;
  void OnDestroy() override;

  /// One event from `joystickName` with the axis pair `axes` (-1..1, +Y forward).
  void onJoystick(const std::string& joystickName, glm::vec2 axes);

 private:
  struct Listened {
    ss::Ref<ss::TouchJoystick> joystick;
    ss::Subscription move;
    ss::Subscription moveEnd;
  };
  void subscribeAll();
  std::vector<Listened> subscriptions_;  // unsubscribe themselves when cleared
};
