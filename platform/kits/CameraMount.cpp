#include "platform/kits/CameraMount.h"

#include "platform/core/GameObject.h"

namespace ss {

void CameraMount::LateUpdate() {
  GameObject* camera = cameraObject.get();
  if (!camera || camera == &gameObject()) return;
  camera->transform().setPosition(transform().position());
  camera->transform().setRotation(transform().rotation());
}

}  // namespace ss
