#pragma once
// The camera rig's "look around" hint: a prompt that another component shows (for
// example when play starts) and this one takes away again. The hint steps aside while a
// dialog covers the screen or the controls it belongs with are hidden, comes back when
// they are gone, and leaves for good once the player has turned the free-look view far
// enough or it has been on screen for `showSeconds` of game time.
//
// Sit it on an object that stays active: it shows and hides the hint object itself.
// Units: degrees, seconds of scaled time.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ss {

class LookAroundHint : public Component {
 public:
  /// Registers the type by name: fields for scene files, methods by name.
  static void bind(TypeRegistry& registry);

  // --- scene data ---
  /// The prompt; something else shows it, this component hides it.
  Ref<GameObject> hint;
  /// The object carrying the FreeLookOrbit whose turning counts as having looked around.
  Ref<GameObject> orbit;
  /// Turning of the view by the player that makes the hint go, degrees.
  float lookedAroundDegrees = 45.0f;
  /// Seconds on screen after which the hint goes by itself.
  float showSeconds = 8.0f;
  /// While any of these is shown, the hint is hidden (dialogs, panels).
  std::vector<Ref<GameObject>> hideWhileShown;
  /// The hint is shown only while all of these are (the controls it belongs with).
  std::vector<Ref<GameObject>> showOnlyWith;

  /// True once the hint has gone for good.
  bool dismissed() const { return dismissed_; }

  void Update() override;

 private:
  bool blocked() const;
  float lookedSoFar() const;
  void dismiss();

  bool dismissed_ = false;
  bool suppressed_ = false;  // hidden by this component for a while, to come back
  bool seen_ = false;
  float lookedAtShow_ = 0.0f;
  float shownFor_ = 0.0f;
};

}  // namespace ss
