#pragma once
// Starts a scene object's run, a path mover such as the convoy, in the levels listed:
// the object stays hidden in every other level, and in a listed level it is switched on
// once play has begun (the mission statement is no longer shown), so the run is not
// under way while the player still reads the statement.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/TypeRegistry.h"

class PathRunStart : public ss::Component {
 public:
  /// Global level numbers (1..30) in which the object runs.
  std::vector<int> levels;
  /// The object sent on its run; placed disabled in the scene.
  ss::Ref<ss::GameObject> runner;
  /// While this object is shown the run waits (the mission statement).
  ss::Ref<ss::GameObject> waitWhileShown;

  /// The run has been started in this scene (run time).
  bool started = false;

  /// Registers the fields for scene files.
  static void bind(ss::TypeRegistry& registry);

  /// True when `level` is one of `levels`.
  bool runsIn(int level) const;
  void Update() override;
};
