#pragma once
// Holds the mini-map camera above the robot chosen on robot selection: at a fixed world
// height, over the target's x and z, optionally turned exactly as the target is.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class MiniMapCameraFollow : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  // --- scene data ---
  /// What the camera stays above; replaced on the first frame by the chosen robot.
  ss::Ref<ss::GameObject> target;
  /// Absolute world height of the camera, metres (not relative to the target).
  float height = 60.0f;
  /// When set, the camera also copies the target's Euler angles.
  bool rotataion = false;
  /// One entry per selectable robot, in the order of the robot-selection screen.
  std::vector<ss::Ref<ss::GameObject>> player;

  /// Follows entry PlayerSelection.SelectCount of `player`; keeps the scene's target when
  /// there is no such entry.
  void Start() override;
  /// Places the camera at (target x, height, target z), after the frame's movement; while
  /// the target is hidden (the player rides), above the active object tagged "Player".
  void LateUpdate() override;
};
