#pragma once
// Robot selection screen (to be built).

#include "platform/core/Component.h"

class PlayerSelection : public ss::Component {
 public:
  /// Index of the robot shown and chosen on robot selection.
  static inline int SelectCount = 0;
};
