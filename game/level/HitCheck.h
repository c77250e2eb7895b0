#pragma once
// Notes whether an enemy vehicle is inside its trigger volume.

#include "platform/core/Component.h"

class HitCheck : public ss::Component {
 public:
  /// An object tagged "EnemyCar" is inside the hit-check trigger.
  static inline bool hittingEnemy = false;
};
