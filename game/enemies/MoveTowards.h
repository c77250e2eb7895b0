#pragma once
// Walks an object once along a path of waypoints (the children of MovingPoints) at
// moveSpeed, turning toward each point; when it has worked through the path the
// level counts as finished (GameSetup::isLevelFinish). The distance is measured
// before the target is refreshed, so a point just reached is counted twice: the
// mover visits points 0, 2, 4, ... and finishes on the last even-numbered one.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class MoveTowards : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  // --- scene data ---
  /// Parent of the path's points.
  ss::Ref<ss::GameObject> MovingPoints;
  /// Metres per second.
  float moveSpeed = 5.0f;
  /// Turning rate, fraction per second.
  float damping = 6.0f;
  /// The object moves only while set; cleared on arrival.
  bool isMove = true;

  // --- run time ---
  /// The point being approached.
  ss::Ref<ss::GameObject> target;
  /// The path, copied from the children of MovingPoints on the first frame.
  std::vector<ss::Ref<ss::GameObject>> targertArray;
  /// Index of the current point.
  int pointCount = 0;
  /// Distance, metres, to target at the start of the frame.
  float distance = 0.0f;

  void Start() override;
  void Update() override;
};
