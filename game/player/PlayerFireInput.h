#pragma once
// Fire controls of the active player form: the HUD fire button (its press and release
// bindings call FirePressed / FireReleased), Space, a left click the UI did not take
// (mouse only, not on touch screens) and the gamepad's right trigger. While any of them
// is held it calls FireAction on the RobotPlay of the active object tagged "Player"
// every frame; the gun itself ignores presses while a shot is under way.

#include "platform/core/Component.h"

class PlayerFireInput : public ss::Component {
 public:
  /// Trigger pull (0..1) from which the right trigger counts as held.
  static constexpr float kTriggerThreshold = 0.5f;

  /// The fire button went down.
  void FirePressed();
  /// The fire button went up.
  void FireReleased();

  void Update() override;
  void OnDisable() override;

  /// True while some fire control is held.
  bool firing() const { return firing_; }

 private:
  bool buttonHeld_ = false;
  bool mouseHeld_ = false;
  bool firing_ = false;
};
