#pragma once
// A short shake of the player's camera when the player is hit or something explodes.
// Sits on the camera rig after the mount that places the camera: every late step,
// while a shake lasts, it nudges the camera object a little off the pose the mount
// has just given it (a few centimetres and a fraction of a degree, fading out), so
// the next late step starts again from the rig's own pose and nothing drifts.

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/TypeRegistry.h"

class CameraShake : public ss::Component {
 public:
  static void bind(ss::TypeRegistry& r);

  // --- scene data ---
  /// The object carrying the camera that shakes.
  ss::Ref<ss::GameObject> cameraObject;
  /// Offset, metres, and turn, degrees, at full strength.
  float maxOffset = 0.12f;
  float maxAngle = 1.2f;
  /// Strength lost per second of game time (a full shake lasts 1 / decay seconds).
  float decay = 3.0f;

  // --- run time ---
  /// Current strength, 0..1; the offset grows with its square, so small shakes stay small.
  float strength = 0.0f;

  /// Adds `amount` (0..1) to the shake of the scene's camera, capped at full strength;
  /// nothing when the scene has no camera shake.
  static void Shake(ss::World& world, float amount);
  /// The same, fading with the distance from the camera: full within `near` metres of it,
  /// nothing beyond `far`.
  static void ShakeFrom(ss::World& world, const glm::vec3& where, float amount, float near, float far);

  void add(float amount);
  void LateUpdate() override;

 private:
  float phase_ = 0.0f;
};
