/*
 * Measures in each LateUpdate how far the rig stands from the target's pivot and sets or clears
 * one bit of the camera's culling mask to match. Each outcome, disabling included, goes through
 * show(), which writes the bit outright instead of toggling it, so repeated calls are harmless.
 */
#include "platform/kits/CloseViewHide.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/kits/FreeLookOrbit.h"

namespace ss {

void CloseViewHide::bind(TypeRegistry& r) {
  r.add<CloseViewHide>("CloseViewHide")
      .field("target", &CloseViewHide::target)
      .field("pivotOffset", &CloseViewHide::pivotOffset)
      .field("camera", &CloseViewHide::camera)
      .field("layer", &CloseViewHide::layer)
      .field("closerThan", &CloseViewHide::closerThan);
}

void CloseViewHide::LateUpdate() {
  const GameObject* owner = target.get();
  const FreeLookOrbit* orbit = gameObject().getComponent<FreeLookOrbit>();
  if (!owner || (orbit && !orbit->enabled())) {
    show(true);
    return;
  }
  const glm::vec3 pivot = owner->transform().position() + pivotOffset;
  show(glm::length(transform().position() - pivot) >= closerThan);
}

void CloseViewHide::OnDisable() { show(true); }

void CloseViewHide::show(bool shown) {
  hiding_ = !shown;
  Camera* cam = camera.get();
  // Shifting a 32-bit value by a negative count or by 32 and more is undefined, so other layers
  // stop here.
  if (!cam || layer < 0 || layer > 31) return;
  const unsigned bit = 1u << static_cast<unsigned>(layer);
  cam->cullingMask = shown ? (cam->cullingMask | bit) : (cam->cullingMask & ~bit);
}

}  // namespace ss
