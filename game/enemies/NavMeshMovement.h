#pragma once
// Patrols a loop of waypoints with the navigation agent: the children of MovingPoints,
// in child order, visited 0, 1, ..., n-1, 0, ... forever. The agent is always sent to
// the object's own child "ReferenceMovingPoint", a marker that is moved onto the current
// waypoint every frame (so the agent heads for where the marker stood at the frame's start).

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/nav/NavMeshAgent.h"

class NavMeshMovement : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  /// While clear, no patroller sends its agent anywhere; shared by all.
  static inline bool canMove = false;

  // --- scene data ---
  /// Parent of the waypoints.
  ss::Ref<ss::GameObject> MovingPoints;
  /// Radius, metres, within which a waypoint counts as reached.
  float targetSwitchDistance = 5.0f;

  // --- run time ---
  ss::Ref<ss::NavMeshAgent> agent;
  /// The current waypoint.
  ss::Ref<ss::GameObject> destination;
  /// Index of the current waypoint.
  int pointCount = 0;
  /// Distance, metres, from the object to the current waypoint, measured every frame.
  float distance = 0.0f;
  /// The waypoints, copied from the children of MovingPoints on the first frame.
  std::vector<ss::Ref<ss::GameObject>> targertArray;
  /// The child "ReferenceMovingPoint" the agent is sent to.
  ss::Ref<ss::GameObject> agentDestination;

  void Start() override;
  void Update() override;

  /// Stops the agent and clears canMove.
  void PauseMovement();
  /// Resumes the agent and sets canMove.
  void ResumeMovement();
};
