#pragma once
// Level selection screen (to be built): the five levels of the chosen mission.

#include "platform/core/Component.h"

class LevelSelection : public ss::Component {
 public:
  /// Global level number of the level being played; 0 until one is chosen in this run.
  static inline int LevelSelect = 0;
};
