#pragma once
// Mission selection screen (to be built): the six missions with their locks.

#include "platform/core/Component.h"

class MissionSelection : public ss::Component {
 public:
  /// Mission chosen on the mission screen, 1..6; 0 until one is chosen in this run.
  static inline int MissionSelect = 0;
};
