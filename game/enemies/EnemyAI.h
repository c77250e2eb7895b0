#pragma once
// The enemy robot's fighting behaviour (sight, facing, firing). The alive flag is
// what the health component clears at the robot's death; the behaviour itself
// grows on top of it.

#include "platform/core/Component.h"

class EnemyAI : public ss::Component {
 public:
  /// False once the robot has died; a dead robot neither turns nor fires.
  bool isAlive = true;
};
