#pragma once
// Health, health bar, smoke and death of a fighting body.

#include "platform/core/Component.h"

class HealthManager : public ss::Component {
 public:
  /// Player deaths since the last move to a next level.
  static inline int failcount = 0;
  /// The player's robot is dead.
  static inline bool playerDead = false;
};
