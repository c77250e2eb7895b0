#pragma once
// The robot-to-bike transformation (to be built).

#include "platform/core/Component.h"

class RobotTransformation : public ss::Component {
 public:
  /// The player is in bike form.
  static inline bool isTransfromed = false;
};
