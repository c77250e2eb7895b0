#pragma once
// Patrols a loop of waypoints with the navigation agent.

#include "platform/core/Component.h"

class NavMeshMovement : public ss::Component {
 public:
  /// While clear, no patroller sends its agent anywhere; shared by all.
  static inline bool canMove = false;
};
