#pragma once
// Faces the player's bike, or snaps to the robot reference pose.

#include "platform/core/Component.h"

class LookAt : public ss::Component {
 public:
  /// A snap to the robot reference pose is due.
  static inline bool lookAtRobot = false;
  /// Keep facing the player while in motorbike form.
  static inline bool lookAtVehicle = false;
};
