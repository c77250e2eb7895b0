#pragma once
// A caption of a menu that keeps to an object of the menu's 3D view, such as a gun
// shop's price under its gun: every frame it is placed where the camera shows the
// object (plus an offset), so it stays there on every screen shape and
// whether or not the banner strip below the screen's UI shows.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ss {
class Camera;
class GameObject;
class TypeRegistry;
}  // namespace ss

class WorldCaption : public ss::Component {
 public:
  static void bind(ss::TypeRegistry& registry);

  // --- scene data ---
  /// The object the caption goes with.
  ss::Ref<ss::GameObject> target;
  /// The camera that shows it (over the whole screen).
  ss::Ref<ss::Camera> camera;
  /// From the object's position to the caption's centre, in the object's own space (so it
  /// follows the object's scale when a row of them is fitted to the screen).
  glm::vec3 offset{0.0f};

  /// After the 3D view has settled for the frame, before the UI is drawn.
  void LateUpdate() override;
};
