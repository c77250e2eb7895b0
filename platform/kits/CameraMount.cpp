/*
 * Copies world position, then rotation, in LateUpdate; a missing camera object, or one that is
 * this very object, leaves every pose untouched.
 */
#include "platform/kits/CameraMount.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace ss {

void CameraMount::bind(TypeRegistry& r) {
  r.add<CameraMount>("CameraMount").field("cameraObject", &CameraMount::cameraObject);
}

void CameraMount::LateUpdate() {
  GameObject* camera = cameraObject.get();
  if (!camera || camera == &gameObject()) return;
  camera->transform().setPosition(transform().position());
  camera->transform().setRotation(transform().rotation());
}

}  // namespace ss
