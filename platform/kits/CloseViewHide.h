#pragma once
// Keeps the camera from looking through the inside of the player's own model: when the
// camera rig has come closer to the target's pivot than `closerThan` (a wall behind the
// robot takes the camera in), the camera stops drawing the target's layer, and draws it
// again once the rig is back out. While the rig's orbit is off (another form drives the
// camera) the layer is always drawn. Put it after the components that place the rig; it
// looks at where they left the rig this frame.
//
// Units: metres.

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/SceneComponents.h"

namespace ss {

class CloseViewHide : public Component {
 public:
  /// Registers the type by name: fields for scene files.
  static void bind(TypeRegistry& registry);

  // --- scene data ---
  /// Whose pivot the camera looks at.
  Ref<GameObject> target;
  /// The pivot relative to the target's position, world axes, metres.
  glm::vec3 pivotOffset{0.0f, 1.6f, 0.0f};
  /// The camera that stops drawing the layer.
  Ref<Camera> camera;
  /// The layer of the target's model (0..31).
  int layer = 9;
  /// Closer to the pivot than this, the layer is not drawn, metres.
  float closerThan = 1.8f;

  /// True while the layer is hidden from the camera.
  bool hiding() const { return hiding_; }

  void LateUpdate() override;
  void OnDisable() override;

 private:
  void show(bool shown);
  bool hiding_ = false;
};

}  // namespace ss
