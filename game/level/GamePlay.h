#pragma once
// The target counter of the gameplay scene.

#include "platform/core/Component.h"

class GamePlay : public ss::Component {
 public:
  /// Enemy robots destroyed in the current level.
  static inline int targetCount = 0;
};
