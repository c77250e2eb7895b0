#pragma once
// Fire controls of the active player form: the HUD fire button (its press and release
// bindings call FirePressed / FireReleased), Space and the gamepad's right trigger. While
// any of them is held it calls FireAction on the RobotPlay of the active object tagged
// "Player" every frame; the gun itself ignores presses while a shot is under way.
//
// A tap on the free screen fires one shot too: a left click, or a finger, that the UI did
// not take and that lifts again within kTapSeconds having moved less than kTapPixels. A
// press that moves farther is a drag to look and never fires. (The mouse counts only where
// there is no touch screen, whose fingers also arrive as mouse events.)
//
// The controls act only while the player is in play: while one of `controlSets` (the
// robot's and the bike's on-screen controls, which the level controller shows only in
// play) is shown. So Space does nothing under the mission statement, the pause dialog,
// an outcome dialog or during the change of form. With no sets given, always.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class PlayerFireInput : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  /// Trigger pull (0..1) from which the right trigger counts as held.
  static constexpr float kTriggerThreshold = 0.5f;
  /// Longest movement (window pixels, added up) and duration (real seconds) of a tap.
  static constexpr float kTapPixels = 12.0f;
  static constexpr float kTapSeconds = 0.35f;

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
  /// A press on the free screen that may still turn out to be a tap.
  struct Press {
    float moved = 0.0f;
    float seconds = 0.0f;
  };
  bool inPlay() const;
  void fire();
  /// Follows the mouse and the fingers; true when one of them finished a tap this frame.
  bool tapped();
  bool buttonHeld_ = false;
  bool firing_ = false;
  std::optional<Press> mousePress_;
  std::map<std::int64_t, Press> touchPresses_;
};
