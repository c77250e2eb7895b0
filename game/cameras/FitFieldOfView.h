#pragma once
// Keeps a perspective camera's view wide enough on screens narrower than the design
// screen. The scene's field of view is vertical, so on a 4:3 tablet or a phone held
// upright the same angle shows a narrow slice of the street and the player's robot fills
// a third of it. While the screen is narrower than DefaultScreenWidth x
// DefaultScreenHeight the vertical angle grows until the sideways angle is the design
// screen's again, never past maxFieldOfView; on the design screen and wider ones the
// scene's angle stays. Followed every frame, so a window resized in play fits too.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ss {
class Camera;
class TypeRegistry;
}  // namespace ss

class FitFieldOfView : public ss::Component {
 public:
  static void bind(ss::TypeRegistry& registry);

  // --- scene data ---
  /// The camera to fit; the one on this object when left empty.
  ss::Ref<ss::Camera> camera;
  /// The design resolution the scene's angle was chosen for, in pixels.
  int DefaultScreenWidth = 1280;
  int DefaultScreenHeight = 720;
  /// The widest vertical angle, degrees (beyond it the picture bends too much at the edges).
  float maxFieldOfView = 80.0f;

  // --- run time ---
  /// The scene's vertical angle, taken on the first frame.
  float designFieldOfView = 0.0f;

  void Start() override;
  void LateUpdate() override;

  /// The vertical angle, degrees, for `design` degrees on a screen of `width` x `height` pixels.
  float FieldOfViewFor(float design, int width, int height) const;
};
