#pragma once
// The engine's clocks for the current frame.
//
// Scaled ("game") time advances by the frame's real delta times the time scale;
// at time scale 0 it stops, and so do fixed steps and every wait on scaled time.
// Real time always advances. The clock is injected: the run loop (or a test)
// hands each frame its real delta.

#include <cstdint>

namespace ss {

struct Time {
  /// Scaled seconds of this frame (the fixed step inside fixed-step calls).
  float deltaTime = 0.0f;
  /// Real seconds of this frame.
  float unscaledDeltaTime = 0.0f;
  /// Scaled seconds since start (the game clock).
  double time = 0.0;
  /// Real seconds since start.
  double realtimeSinceStartup = 0.0;
  /// Multiplier of real time into game time; 0 pauses the game.
  float timeScale = 1.0f;
  /// Seconds of game time per fixed step.
  float fixedDeltaTime = 0.02f;
  /// Game time reached by fixed steps so far.
  double fixedTime = 0.0;
  /// Largest scaled delta one frame may take, so a long stall does not owe a flood of fixed steps.
  float maximumDeltaTime = 0.3333f;
  /// Frames started so far (the first frame is 1).
  std::int64_t frameCount = 0;
  /// True while fixed-step calls run.
  bool inFixedStep = false;
};

}  // namespace ss
