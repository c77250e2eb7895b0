#pragma once
// Fire controls of the active player form: the HUD fire button (its press and release
// bindings call FirePressed / FireReleased), Space, a left click the UI did not take
// (mouse only, not on touch screens) and the gamepad's right trigger. While any of them
// is held it calls FireAction on the RobotPlay of the active object tagged "Player"
// every frame; the gun itself ignores presses while a shot is under way.
//
// The controls act only while the player is in play: while one of `controlSets` (the
// robot's and the bike's on-screen controls, which the level controller shows only in
// play) is shown. So Space does nothing under the mission statement, the pause dialog,
// an outcome dialog or during the change of form. With no sets given, always.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class PlayerFireInput : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  /// Trigger pull (0..1) from which the right trigger counts as held.
  static constexpr float kTriggerThreshold = 0.5f;

  /// Scene data: the control sets of which one is shown while the player is in play.
  std::vector<ss::Ref<ss::GameObject>> controlSets;

  /// The fire button went down.
  void FirePressed();
  /// The fire button went up.
  void FireReleased();

  void Update() override;
  void OnDisable() override;

  /// True while some fire control is held.
  bool firing() const { return firing_; }

 private:
  bool inPlay() const;
  void fire();
  bool buttonHeld_ = false;
  bool mouseHeld_ = false;
  bool firing_ = false;
};
