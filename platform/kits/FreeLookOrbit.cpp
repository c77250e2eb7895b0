#include "platform/kits/FreeLookOrbit.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/InputState.h"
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
      .field("startBehindTarget", &FreeLookOrbit::startBehindTarget);
}

glm::vec3 FreeLookOrbit::pivot() const {
  const GameObject* t = target.get();
  return (t ? t->transform().position() : transform().position()) + pivotOffset;
}

void FreeLookOrbit::look(float yawDegrees, float pitchDegrees) {
  yaw = std::fmod(yaw + yawDegrees, 360.0f);
  pitch = std::clamp(pitch + pitchDegrees, minPitch, maxPitch);
}

void FreeLookOrbit::adoptRigDirection() {
  const glm::vec3 toPivot = pivot() - transform().position();
  if (glm::length(toPivot) < 1e-4f) return;
  const glm::vec3 d = glm::normalize(toPivot);
  // Forward (-Z) turned by yaw about +Y: (-sin yaw, 0, -cos yaw).
  yaw = glm::degrees(std::atan2(-d.x, -d.z));
  pitch = std::clamp(glm::degrees(std::asin(std::clamp(-d.y, -1.0f, 1.0f))), minPitch, maxPitch);
}

void FreeLookOrbit::OnEnable() {
  placed_ = false;
  if (target) adoptRigDirection();
}

void FreeLookOrbit::Start() {
  const GameObject* t = target.get();
  if (!startBehindTarget || !t) return;
  const glm::vec3 forward = t->transform().forward();
  if (forward.x * forward.x + forward.z * forward.z < 1e-8f) return;
  yaw = glm::degrees(std::atan2(-forward.x, -forward.z));
  placed_ = false;
}

glm::vec2 FreeLookOrbit::lookInput() const {
  const auto* input = world().service<input::InputState>();
  if (!input) return glm::vec2(0.0f);
  const UiSystem* ui = world().system<UiSystem>();
  glm::vec2 degrees(0.0f);
  if (input->pointerHeld() && !(ui && ui->mouseConsumed())) degrees += input->pointerDelta() * mouseSpeed;
  for (const input::Touch& touch : input->touches()) {
    if (ui && ui->touchConsumed(touch.id)) continue;
    degrees += touch.delta * touchSpeed;
    break;  // one finger looks; the others drive the on-screen controls
  }
  const glm::vec2 stick = input->rightStick();
  degrees += glm::vec2(stick.x, -stick.y) * stickSpeed * world().time().deltaTime;
  return degrees;
}

void FreeLookOrbit::place() {
  const glm::vec3 centre = pivot();
  const glm::quat turn =
      glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)) * glm::angleAxis(glm::radians(-pitch), glm::vec3(1, 0, 0));
  const glm::vec3 forward = turn * glm::vec3(0, 0, -1);
  transform().setPosition(centre - forward * distance);
  transform().setRotation(turn);
  lastPosition_ = transform().position();
  lastRotation_ = transform().rotation();
  placed_ = true;
}

void FreeLookOrbit::LateUpdate() {
  if (!target) return;
  const bool movedByOthers = placed_ && (glm::distance(transform().position(), lastPosition_) > 1e-4f ||
                                         glm::abs(glm::dot(transform().rotation(), lastRotation_)) < 0.99999f);
  if (movedByOthers) adoptRigDirection();
  const glm::vec2 input = lookInput();
  lookedAroundDegrees += std::abs(input.x) + std::abs(input.y);
  // Dragging right turns the view right (yaw decreases toward +X); dragging up looks up.
  look(-input.x, input.y);
  place();
}

}  // namespace ss
