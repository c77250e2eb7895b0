/*
 * Keeps a camera rig at a set horizontal distance from a target, easing its yaw and height and
 * turning it to face the target. The smoothing has no fields of its own: LateUpdate() reads the
 * rig's present yaw and height and moves them part of the way. cameraSwitch() swaps between two
 * framings and their targets, which the next LateUpdate() picks up.
 */
#include "game/cameras/CameraFollow.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

void CameraFollow::bind(ss::TypeRegistry& r) {
  using F = CameraFollow;
  r.add<F>("CameraFollow")
      .field("target", &F::target)
      .field("distance", &F::distance)
      .field("height", &F::height)
      .field("heightDamping", &F::heightDamping)
      .field("rotationDamping", &F::rotationDamping)
      .field("angle", &F::angle)
      .field("targetArray", &F::targetArray)
      .field("switchCount", &F::switchCount)
      .method("cameraSwitch", &F::cameraSwitch);
}

namespace {

/// Interpolates the angle `from` toward `to` (degrees) along the shorter arc by `t` (0..1).
float lerpAngle(float from, float to, float t) {
  // fmod keeps the sign and stays within 360 either way, so one correction is enough. From 350 to
  // 10, delta is -340, then 20, and t = 0.5 gives 360; the result is not wrapped.
  float delta = std::fmod(to - from, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  if (delta < -180.0f) delta += 360.0f;
  return from + delta * std::clamp(t, 0.0f, 1.0f);
}

}  // namespace

void CameraFollow::cameraSwitch() {
  switchCount = switchCount < 1 ? switchCount + 1 : 0;
  if (switchCount == 0) {
    distance = 10.0f;
    height = 2.52f;
  } else {
    distance = 6.71f;
    height = 1.15f;
  }
  // With too short a list the old target stays, but the count has already moved on, so the next
  // call tries the other entry.
  if (switchCount >= static_cast<int>(targetArray.size())) {
    log().error("CameraFollow on \"" + gameObject().name() + "\": targetArray has no entry " +
                std::to_string(switchCount));
    return;
  }
  target = targetArray[static_cast<std::size_t>(switchCount)];
}

void CameraFollow::LateUpdate() {
  ss::GameObject* followed = target.get();
  if (!followed) return;
  ss::Transform& rig = transform();
  const ss::Transform& t = followed->transform();
  const float dt = world().time().deltaTime;

  const float wantedYaw = t.eulerAngles().y + static_cast<float>(angle);
  const float wantedHeight = t.position().y + height;
  // Covers a share of the remaining angle: damping 3 at 1/60 s is 5%. The clamp in lerpAngle()
  // stops a long frame from overshooting.
  const float currentYaw = lerpAngle(rig.eulerAngles().y, wantedYaw, rotationDamping * dt);
  const float rigY = rig.position().y;
  const float currentHeight = rigY + (wantedHeight - rigY) * std::clamp(heightDamping * dt, 0.0f, 1.0f);

  // This offset follows the yawed -Z axis and is subtracted below: at yaw 0 and distance 10 the
  // rig stands at the target's z + 10.
  const glm::vec3 back = ss::quatFromEulerDegrees({0.0f, currentYaw, 0.0f}) * glm::vec3(0, 0, -1) * distance;
  glm::vec3 position = t.position() - back;
  // Only the height is eased here; the horizontal distance is met in full each frame.
  position.y = currentHeight;
  rig.setPosition(position);
  // Aims from the new position, so it has to follow setPosition().
  rig.lookAt(t.position());
}
