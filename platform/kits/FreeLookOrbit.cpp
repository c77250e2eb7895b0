/*
 * Turns look input into yaw and pitch and places the rig from those two angles in each LateUpdate,
 * so the angles, not the rig's transform, are the lasting state. The rig's direction is read back
 * into them only when the component is enabled again after a placement. currentDistance_ carries
 * the camera's reach from one frame to the next for the eased return; a negative value means there
 * is no earlier reach to ease from.
 */
#include "platform/kits/FreeLookOrbit.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/InputState.h"
#include "platform/kits/CameraClearance.h"
#include "platform/ui/UiSystem.h"

namespace ss {

void FreeLookOrbit::bind(TypeRegistry& r) {
  r.add<FreeLookOrbit>("FreeLookOrbit")
      .field("target", &FreeLookOrbit::target)
      .field("pivotOffset", &FreeLookOrbit::pivotOffset)
      .field("distance", &FreeLookOrbit::distance)
      .field("mouseSpeed", &FreeLookOrbit::mouseSpeed)
      .field("touchSpeed", &FreeLookOrbit::touchSpeed)
      .field("stickSpeed", &FreeLookOrbit::stickSpeed)
      .field("minPitch", &FreeLookOrbit::minPitch)
      .field("maxPitch", &FreeLookOrbit::maxPitch)
      .field("pitch", &FreeLookOrbit::pitch)
      .field("yaw", &FreeLookOrbit::yaw)
      .field("shoulderOffset", &FreeLookOrbit::shoulderOffset)
      .field("collisionRadius", &FreeLookOrbit::collisionRadius)
      .field("minHeight", &FreeLookOrbit::minHeight)
      .field("returnSpeed", &FreeLookOrbit::returnSpeed)
      .field("startBehindTarget", &FreeLookOrbit::startBehindTarget);
}

glm::vec3 FreeLookOrbit::pivot() const {
  const GameObject* t = target.get();
  return (t ? t->transform().position() : transform().position()) + pivotOffset;
}

void FreeLookOrbit::look(float yawDegrees, float pitchDegrees) {
  // fmod keeps the sign, so yaw stays between -360 and 360: 350 + 20 becomes 10, and -350 - 20
  // becomes -10.
  yaw = std::fmod(yaw + yawDegrees, 360.0f);
  pitch = std::clamp(pitch + pitchDegrees, minPitch, maxPitch);
}

void FreeLookOrbit::adoptRigDirection() {
  const glm::vec3 d = transform().forward();
  // Forward (-Z) turned by yaw about +Y: (-sin yaw, 0, -cos yaw).
  if (d.x * d.x + d.z * d.z > 1e-8f) yaw = glm::degrees(std::atan2(-d.x, -d.z));
  // The inner clamp keeps a rounding error just past 1 from turning asin into NaN. The minus makes
  // looking down positive: d.y = -0.5 gives a pitch of 30.
  pitch = std::clamp(glm::degrees(std::asin(std::clamp(-d.y, -1.0f, 1.0f))), minPitch, maxPitch);
}

void FreeLookOrbit::OnEnable() {
  currentDistance_ = -1.0f;
  // The first time the scene's yaw and pitch hold; switched on again, it continues the view.
  if (target && placedBefore_) adoptRigDirection();
}

void FreeLookOrbit::Start() {
  const GameObject* t = target.get();
  if (!startBehindTarget || !t) return;
  const glm::vec3 forward = t->transform().forward();
  // A target facing straight up or down has no heading, so yaw keeps its scene value.
  if (forward.x * forward.x + forward.z * forward.z < 1e-8f) return;
  yaw = glm::degrees(std::atan2(-forward.x, -forward.z));
}

glm::vec2 FreeLookOrbit::lookInput() const {
  const auto* input = world().service<input::InputState>();
  if (!input) return glm::vec2(0.0f);
  const UiSystem* ui = world().system<UiSystem>();
  glm::vec2 degrees(0.0f);
  if (!(ui && ui->mouseConsumed())) degrees += input->pointerDragDelta() * mouseSpeed;
  for (const input::Touch& touch : input->touches()) {
    if (ui && ui->touchConsumed(touch.id)) continue;
    degrees += touch.delta * touchSpeed;
    break;  // one finger looks; the others drive the on-screen controls
  }
  const glm::vec2 stick = input->rightStick();
  // The stick is a held rate, so it alone is scaled by deltaTime: full stick at 120 for 0.02 s
  // turns 2.4 degrees.
  degrees += glm::vec2(stick.x, -stick.y) * stickSpeed * world().time().deltaTime;
  return degrees;
}

void FreeLookOrbit::place() {
  const glm::vec3 centre = pivot();
  // The right-hand factor acts first: pitch about the rig's own X axis, then yaw about world Y,
  // which keeps the horizon level.
  const glm::quat turn =
      glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)) * glm::angleAxis(glm::radians(-pitch), glm::vec3(1, 0, 0));
  const glm::vec3 forward = turn * glm::vec3(0, 0, -1);
  // The wanted camera position: back from the pivot, then beside and above it.
  const glm::vec3 side = turn * glm::vec3(shoulderOffset.x, shoulderOffset.y, 0.0f);
  glm::vec3 wanted = centre - forward * distance + side;
  // Raised before the arm is measured, so the sweep below tests the path to the raised position.
  if (const GameObject* t = target.get()) wanted.y = std::max(wanted.y, t->transform().position().y + minHeight);
  const glm::vec3 arm = wanted - centre;
  const float length = glm::length(arm);
  float reach = length;
  if (collisionRadius > 0.0f && length > 1e-4f) {
    // The smallest distance is capped at the arm's own length, so a short arm is never pushed out
    // to 0.3.
    const float clear = cameraClearDistance(world(), centre, arm / length, length, collisionRadius, 0.0f,
                                            std::min(length, 0.3f), ~0u, target.get());
    // In at once when a wall comes between; back out smoothly when it has gone.
    const float dt = world().time().deltaTime;
    // With returnSpeed 8 and dt 0.02, a camera at 2 m with 6 m clear moves to 2.16 m; if only 1.5
    // m is clear it jumps to 1.5.
    reach = currentDistance_ < 0.0f ? clear : std::min(clear, currentDistance_ + returnSpeed * dt);
  }
  currentDistance_ = reach;
  placedBefore_ = true;
  // Shortens the whole arm, shoulder offset included, so the camera slides along the line that was
  // swept.
  transform().setPosition(length > 1e-4f ? centre + arm * (reach / length) : wanted);
  transform().setRotation(turn);
}

void FreeLookOrbit::LateUpdate() {
  if (!target) return;
  const glm::vec2 input = lookInput();
  // Absolute values are added, so turning left and back right counts twice instead of cancelling.
  lookedAroundDegrees += std::abs(input.x) + std::abs(input.y);
  // Dragging right turns the view right (yaw decreases toward +X); dragging up looks up.
  look(-input.x, input.y);
  place();
}

}  // namespace ss
