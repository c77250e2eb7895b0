#pragma once
// The level controller of the gameplay scene (set-up, HUD, outcomes).

#include "platform/core/Component.h"

class GameSetup : public ss::Component {
 public:
  /// Remaining time of the current level, seconds.
  static inline float timePassed = 0.0f;
  /// The level is won and its result has not been shown yet.
  static inline bool isLevelFinish = false;
  /// The player has lost the level.
  static inline bool gameOver = false;
  /// While true, the back key does not open the pause dialog.
  static inline bool pauseActive = false;
  /// The level's outcome has not been handled yet (the one-shot latch).
  static inline bool adShow = false;
  /// Cleared at every level start; takes precedence in the failure check.
  static inline bool isCrashed = false;
  /// Global number of the level just played, for the unlock rule.
  static inline int levelNo = 0;
  /// The rewarded video asked for is the one that unlocks the next level; never cleared.
  static inline bool unlock_next_level_reward_bool = false;
};
