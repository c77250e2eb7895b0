#pragma once
// The follow camera of the player's rig: after all per-frame updates it keeps the rig a
// set distance behind its target and a set height above it, turning toward the target's
// yaw and height at damped rates, and looking at the target. The transformation switches
// its target between the robot and the bike with cameraSwitch().
//
// Units: metres, degrees; damping values are fractions per second (times the frame's
// scaled delta, so a pause holds the rig).

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class CameraFollow : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  // --- scene data ---
  /// What the rig follows.
  ss::Ref<ss::GameObject> target;
  /// Horizontal distance behind the target, metres.
  float distance = 6.4f;
  /// Height above the target's position, metres.
  float height = 1.4f;
  /// Rate at which the rig's height approaches the wanted height, fraction per second.
  float heightDamping = 2.0f;
  /// Rate at which the rig's yaw approaches the wanted yaw, fraction per second.
  float rotationDamping = 3.0f;
  /// Offset added to the target's yaw, degrees.
  int angle = 0;
  /// Followed targets: index 0 in robot form, 1 in bike form.
  std::vector<ss::Ref<ss::GameObject>> targetArray;
  /// Index of the current entry of targetArray.
  int switchCount = 0;

  /// Alternates switchCount 0 -> 1 -> 0, sets the distance and height of that form and
  /// follows entry switchCount of targetArray (logged and left as it was when it has none).
  void cameraSwitch();

  /// Places the rig behind the target (see the class comment).
  void LateUpdate() override;
};
