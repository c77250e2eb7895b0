#pragma once
// Puts the gun chosen on gun selection in the player's hand: every descendant named
// "GunLook<k>" (k from 0, guns 1 to 5) is shown when k is the stored "TankSelected"
// value and hidden otherwise; a value with no gun of its own shows the first gun. The
// choice only changes what the robot holds: every gun fires the same rounds.

#include "platform/core/Component.h"

class ChosenGunLook : public ss::Component {
 public:
  static void bind(ss::TypeRegistry& registry);

  /// Shows the chosen gun before the form's first frame is drawn.
  void Awake() override;

  /// The index of the gun shown.
  int gunShown() const { return shown_; }

 private:
  int shown_ = 0;
};
