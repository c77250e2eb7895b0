#pragma once
// Swaps the player's two forms, the robot on foot (`basicRobot`) and the motorbike
// (`bikeRobot`), through a 5-second transformation played on a third, animated model
// (`transformationRobot`). Transformation() hides the HUD and controls, turns the main
// camera off, hides the leaving form (copying its health to the other form) and plays the
// model where the leaving form stood; completeTransformation(), called by name 5 s of game
// time later, shows the other form at the pose its reference child gives, switches the
// camera rig, turns the main camera back on, shows the HUD and the new form's controls and
// flips isTransfromed.
//
// Children looked up by name: "TransformRobotRef" under the leaving form, "BikeRobotRef"
// under the robot, "BasicRobotRef" under the bike, "BodyMesh" under the model.

#include "platform/anim/AnimatorComponent.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class RobotTransformation : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  /// The player is in bike form (false: robot).
  static inline bool isTransfromed = false;

  // --- scene data ---
  /// The robot form (HealthManager, RobotPlay).
  ss::Ref<ss::GameObject> basicRobot;
  /// The motorbike form (HealthManager, RobotPlay, BikeUIControls, BikeController).
  ss::Ref<ss::GameObject> bikeRobot;
  /// The animated transformation model, with an Animator and a child "BodyMesh".
  ss::Ref<ss::GameObject> transformationRobot;
  /// The camera rig: CameraFollow, the free-look orbit and the wall-clip protection.
  ss::Ref<ss::GameObject> FreeLookCameraRig;

  // --- run time ---
  /// The object tagged "MainCamera" (level controller and engine camera), found on the first frame.
  ss::Ref<ss::GameObject> MainCamera;
  /// The model's animator, looked up on the first frame.
  ss::Ref<ss::Animator> transformAnim;

  /// Finds "MainCamera" and the model's animator; every level starts in robot form.
  void Start() override;

  /// Starts a sequence in the direction isTransfromed gives (bound to the transform button).
  void Transformation();
  /// Ends the sequence: the other form appears, the rig and the HUD switch, the flag flips.
  void completeTransformation();

 private:
  void SetShown(const ss::Ref<ss::GameObject>& object, bool shown);
  void CopyHealth(const ss::Ref<ss::GameObject>& from, const ss::Ref<ss::GameObject>& to);
  void SetMainCameraOn(bool on);
  /// Moves `object` to the world position and Euler angles of `reference`'s child `childName`.
  void PlaceAt(const ss::Ref<ss::GameObject>& object, const ss::Ref<ss::GameObject>& reference, const char* childName);
};
