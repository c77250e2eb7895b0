#include "game/player/FallRecovery.h"

#include <cmath>
#include <cstdio>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/kits/BikeController.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace {
/// How far above the feet the ground probe starts, and how far below them it still finds ground.
constexpr float kProbeAbove = 0.5f;
constexpr float kProbeBelow = 0.6f;
/// Height above the safe place at which a form is put back, so it does not start in the ground.
constexpr float kPutBackAbove = 0.05f;
/// The ground is probed again once the form is this far from where it was last probed; nearer,
/// it stands on what it stood on then (a form standing still casts no ray at all).
constexpr float kReprobeDistance = 0.25f;

float yawOf(const glm::vec3& forward) { return glm::degrees(std::atan2(-forward.x, -forward.z)); }
}  // namespace

void FallRecovery::bind(ss::TypeRegistry& r) {
  r.add<FallRecovery>("FallRecovery")
      .field("groundTag", &FallRecovery::groundTag)
      .field("lowestY", &FallRecovery::lowestY)
      .field("stuckSeconds", &FallRecovery::stuckSeconds)
      .field("stuckLeanDegrees", &FallRecovery::stuckLeanDegrees);
}

void FallRecovery::Start() {
  // Until the form has stood on the ground, where it starts is the place to come back to.
  safePosition_ = transform().position();
  safeYaw_ = yawOf(transform().forward());
}

bool FallRecovery::groundBelow() const {
  const glm::vec3 origin = transform().position() + glm::vec3(0.0f, kProbeAbove, 0.0f);
  // Through the form's own colliders, down to what it stands on.
  const auto hit = ss::Raycast(world(), origin, glm::vec3(0, -1, 0), kProbeAbove + kProbeBelow, ~0u, &gameObject());
  return hit && hit->gameObject && hit->gameObject->tag() == groundTag;
}

bool FallRecovery::stuck() {
  const auto* bike = gameObject().getComponent<ss::BikeController>();
  if (!bike || !bike->simulated()) {
    stuckFor_ = 0.0f;
    return false;
  }
  const bool helpless = bike->wheelsOnGround() == 0 || bike->leanDegrees() > stuckLeanDegrees;
  stuckFor_ = helpless ? stuckFor_ + world().time().deltaTime : 0.0f;
  return stuckFor_ >= stuckSeconds;
}

void FallRecovery::bringBack() {
  stuckFor_ = 0.0f;
  probed_ = false;
  ++recoveries_;
  transform().setPosition(safePosition_ + glm::vec3(0.0f, kPutBackAbove, 0.0f));
  transform().setEulerAngles({0.0f, safeYaw_, 0.0f});
  if (auto* body = gameObject().getComponent<ss::Rigidbody>()) {
    body->setVelocity(glm::vec3(0.0f));
    body->setAngularVelocity(glm::vec3(0.0f));
  }
  char line[160];
  std::snprintf(line, sizeof line, "%s back on the ground at (%.1f, %.1f, %.1f)", gameObject().name().c_str(),
                static_cast<double>(safePosition_.x), static_cast<double>(safePosition_.y),
                static_cast<double>(safePosition_.z));
  log().info(line);
}

void FallRecovery::Update() {
  if (world().time().deltaTime <= 0.0f) return;  // paused: nothing moves
  if (transform().position().y < lowestY || stuck()) {
    bringBack();
    return;
  }
  if (transform().up().y < std::cos(glm::radians(20.0f))) return;  // not upright: not standing anywhere
  const glm::vec3 feet = transform().position();
  if (probed_ && glm::distance(feet, probedAt_) < kReprobeDistance) {
    if (probedSafe_) safeYaw_ = yawOf(transform().forward());
    return;
  }
  probed_ = true;
  probedAt_ = feet;
  probedSafe_ = groundBelow();
  if (probedSafe_) {
    safePosition_ = feet;
    safeYaw_ = yawOf(transform().forward());
  }
}
