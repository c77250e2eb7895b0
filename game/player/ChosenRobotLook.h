#pragma once
// Dresses a player form as the robot chosen on robot selection: every descendant named
// "Look<k>" (one per selectable robot, k from 0) is shown when k is the chosen robot's
// index, PlayerSelection.SelectCount, and hidden otherwise. An index with no look of
// its own shows "Look0". The robot, the bike's rider and the transformation model carry
// it, so all three forms show the robot the player picked.

#include <string>

#include "platform/core/Component.h"

namespace ss {
class Transform;
}

/// Shows the descendants of `root` named `prefix` + `chosen` and hides the other
/// `prefix` + number ones; when no descendant carries `chosen`, number 0 is shown.
/// Returns the number shown.
int showChosenLook(ss::Transform& root, const std::string& prefix, int chosen);

class ChosenRobotLook : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  /// Shows the chosen look before the form's first frame is drawn.
  void Awake() override;

  /// The index of the look shown (0 when the chosen robot has no look of its own).
  int lookShown() const { return shown_; }

 private:
  int shown_ = 0;
};
