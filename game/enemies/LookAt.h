#pragma once
// An object that follows the player's form: in motorbike form it keeps facing the
// active "Player"; at level start and after each return to the robot form it snaps
// once to the pose of its sibling "RobotLookAtRef".

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class LookAt : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  /// A snap to the robot reference pose is due.
  static inline bool lookAtRobot = false;
  /// Keep facing the player while in motorbike form.
  static inline bool lookAtVehicle = false;

  /// The player object while in motorbike form (run time).
  ss::Ref<ss::GameObject> target;

  /// A snap is due, no facing.
  void Start() override;
  void Update() override;
};
