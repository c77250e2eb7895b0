/*
 * Turns hits and explosions into a fading jitter of the camera's pose. Shake and ShakeFrom look up
 * a CameraShake in the world and feed add(), which raises the shared strength; LateUpdate reads
 * that strength, moves and turns the camera object, then lowers it. The nudge goes on top of
 * whatever pose the camera has at that moment, so something must place the camera anew before each
 * LateUpdate.
 */
#include "game/cameras/CameraShake.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

void CameraShake::bind(ss::TypeRegistry& r) {
  using C = CameraShake;
  r.add<C>("CameraShake")
      .field("cameraObject", &C::cameraObject)
      .field("maxOffset", &C::maxOffset)
      .field("maxAngle", &C::maxAngle)
      .field("decay", &C::decay);
}

void CameraShake::Shake(ss::World& world, float amount) {
  if (auto* shake = world.findObjectOfType<CameraShake>()) shake->add(amount);
}

void CameraShake::ShakeFrom(ss::World& world, const glm::vec3& where, float amount, float near, float far) {
  auto* shake = world.findObjectOfType<CameraShake>();
  if (!shake || !shake->cameraObject) return;
  const float d = glm::distance(shake->cameraObject->transform().position(), where);
  if (d >= far) return;
  // The return above leaves d below far, so the fade stays above 0: with near 5, far 25 and d 10
  // it is 1 - 5 / 20 = 0.75.
  const float fade = d <= near || far <= near ? 1.0f : 1.0f - (d - near) / (far - near);
  shake->add(amount * fade);
}

// Negative amounts count as 0, so a call cannot weaken a running shake; 0.6 added to 0.6 stops at
// 1.
void CameraShake::add(float amount) { strength = std::clamp(strength + std::max(amount, 0.0f), 0.0f, 1.0f); }

void CameraShake::LateUpdate() {
  if (strength <= 0.0f || !cameraObject) return;
  const float dt = world().time().deltaTime;
  phase_ += dt;
  // Three unrelated sines per axis read as a shake, not a wobble, and repeat run to run.
  auto noise = [this](float a, float b) { return std::sin(phase_ * a) * 0.6f + std::sin(phase_ * b + 1.3f) * 0.4f; };
  // At strength 0.5 this is 0.25, so a maxOffset of 0.12 moves each axis by at most 0.03 m, the
  // sine weights 0.6 and 0.4 adding up to 1.
  const float k = strength * strength;
  ss::Transform& camera = cameraObject->transform();
  const glm::vec3 offset = glm::vec3(noise(47.0f, 71.0f), noise(53.0f, 89.0f), 0.0f) * (maxOffset * k);
  const glm::quat rotation = camera.rotation();
  camera.setPosition(camera.position() + rotation * offset);
  const glm::vec3 turn =
      glm::radians(glm::vec3(noise(61.0f, 97.0f), noise(43.0f, 79.0f), noise(37.0f, 83.0f)) * (maxAngle * k));
  // Multiplying on the right turns the camera about its own axes rather than the world's.
  camera.setRotation(rotation * glm::quat(turn));
  strength = std::max(0.0f, strength - decay * dt);
}
