/*
 * Simulates particles in world space and derives from them the list the renderer draws. An update
 * moves and ages the live particles, removes the expired ones, emits those now due and then
 * rebuilds the draw list; burst and clear also leave that list matching the live set. Randomness
 * comes from one seeded generator, so the order of calls affects the result.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

namespace ss::render {

ParticleSystem::ParticleSystem(ParticleSystemSettings settings) : settings_(settings), random_(settings.seed) {}

void ParticleSystem::setEmitterPose(const glm::vec3& position, const glm::quat& rotation) {
  emitterPosition_ = position;
  emitterRotation_ = rotation;
}

void ParticleSystem::burst(std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) spawn();
  rebuildDrawList();
}

void ParticleSystem::clear() {
  live_.clear();
  drawList_.clear();
  emissionDebt_ = 0.0;
}

void ParticleSystem::spawn() {
  // Returning before the random draws means a refused particle does not advance the generator.
  if (live_.size() >= settings_.maxParticles) return;
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  // Uniform direction inside a cone around the configured direction (local z = along the axis).
  const float cosMax = std::cos(glm::radians(std::clamp(settings_.coneAngleDegrees, 0.0f, 180.0f)));
  // Picking the cosine evenly, not the angle, spreads directions evenly over the cone's solid
  // angle. With a half-angle of 60 degrees cosMax is 0.5, so a draw of 0.5 gives a cosine of 0.75.
  const float cosTheta = 1.0f - unit(random_) * (1.0f - cosMax);
  const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
  const float phi = unit(random_) * 6.28318530718f;
  const glm::vec3 local(sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta);
  const glm::vec3 axis =
      glm::length(settings_.direction) > 0.0f ? glm::normalize(settings_.direction) : glm::vec3(0, 1, 0);
  // The helper must not be parallel to the axis, or the cross product below would be zero and
  // could not be normalised.
  const glm::vec3 helper = std::abs(axis.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  const glm::vec3 tangent = glm::normalize(glm::cross(helper, axis));
  const glm::vec3 bitangent = glm::cross(axis, tangent);
  const glm::vec3 dir = emitterRotation_ * (tangent * local.x + bitangent * local.y + axis * local.z);
  live_.push_back({emitterPosition_, dir * settings_.startSpeed, 0.0f, 0.0f});
}

void ParticleSystem::update(float dt) {
  dt = std::max(dt, 0.0f);
  const float lifetime = std::max(settings_.lifetime, 1e-6f);
  for (LiveParticle& p : live_) {
    p.age += dt;
    // Velocity changes before position, so this step's gravity already affects the move.
    p.velocity += settings_.gravity * dt;
    p.position += p.velocity * dt;
    p.rotation += settings_.angularSpeed * dt;
  }
  // Expired particles go before emission, so their places under the cap are free for new ones.
  std::erase_if(live_, [lifetime](const LiveParticle& p) { return p.age >= lifetime; });
  if (emitting_ && settings_.emissionRate > 0.0f) {
    // At 10 per second and a dt of 0.25 the debt is 2.5: two spawn and 0.5 stays, so the next such
    // step spawns three. Particles refused by the cap are still paid off, so no backlog builds up.
    emissionDebt_ += static_cast<double>(settings_.emissionRate) * static_cast<double>(dt);
    // The small tolerance lets a sum that rounding left just under a whole number count as whole;
    // the next line keeps the debt from going negative because of it.
    const auto due = static_cast<std::size_t>(std::floor(emissionDebt_ + 1e-9));
    emissionDebt_ = std::max(0.0, emissionDebt_ - static_cast<double>(due));
    for (std::size_t i = 0; i < due; ++i) spawn();
  }
  rebuildDrawList();
}

void ParticleSystem::rebuildDrawList() {
  const float lifetime = std::max(settings_.lifetime, 1e-6f);
  drawList_.resize(live_.size());
  for (std::size_t i = 0; i < live_.size(); ++i) {
    const LiveParticle& p = live_[i];
    const float t = std::clamp(p.age / lifetime, 0.0f, 1.0f);
    drawList_[i] = {p.position, settings_.startSize + (settings_.endSize - settings_.startSize) * t,
                    glm::mix(settings_.startColor, settings_.endColor, t), p.rotation};
  }
}

}  // namespace ss::render
