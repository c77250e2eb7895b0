#pragma once
// Puts a camera object at its own object's pose after every frame's updates: the camera
// rig's last step. The rig's movers (follow, orbit, wall clip) place the rig; the mount
// hands that pose to the camera, which may live anywhere in the scene. Place it after the
// rig's other components.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ss {

class CameraMount : public Component {
 public:
  /// Registers the type by name: fields for scene files, methods by name.
  static void bind(TypeRegistry& registry);

  /// The object that carries the camera.
  Ref<GameObject> cameraObject;

  /// Copies this object's world position and rotation to `cameraObject`.
  void LateUpdate() override;
};

}  // namespace ss
