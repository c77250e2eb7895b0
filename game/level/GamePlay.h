#pragma once
// The target counter of the gameplay scene: when as many enemy robots have been
// destroyed as the level needs, it tells the level controller on "MainCamera" that
// the level is won (LevelFinish(3)), once. The test is for equality: a count that
// passes the target without meeting it never wins.

#include "platform/core/Component.h"

class GamePlay : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  /// Enemy robots destroyed in the current level.
  static inline int targetCount = 0;

  /// Targets needed to win; set by the level controller's set-up.
  int maxTarget = 1;
  /// True once the win has been reported (run time).
  bool once = false;

  /// Resets the count for this attempt.
  void Start() override;
  /// Reports the win when the count equals the target.
  void Update() override;
};
