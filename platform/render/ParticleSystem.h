#pragma once

#include "platform/render/DrawItem.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <random>
#include <vector>

namespace ss::render {

/// Settings of a CPU particle emitter. Directions are in the emitter's local space.
struct ParticleSystemSettings {
  float emissionRate = 10.0f;      ///< Particles per second while emitting.
  float lifetime = 1.0f;           ///< Seconds each particle lives.
  float startSpeed = 2.0f;         ///< Metres per second.
  glm::vec3 direction{0, 1, 0};    ///< Centre of the emission cone (local space).
  float coneAngleDegrees = 25.0f;  ///< Half-angle of the cone; 0 emits exactly along `direction`.
  float startSize = 0.2f;          ///< Metres, at birth.
  float endSize = 0.0f;            ///< Metres, at death; linear in between.
  glm::vec4 startColor{1.0f};
  glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
  glm::vec3 gravity{0.0f, -9.81f, 0.0f};  ///< World-space acceleration, m/s^2.
  float angularSpeed = 0.0f;              ///< Radians per second of quad rotation.
  std::size_t maxParticles = 1000;        ///< Emission stops at this many live particles.
  std::uint32_t seed = 1;                 ///< Same seed, same settings and same steps: same particles.
};

/// Simulates particles on the CPU and hands the renderer their draw list. Plain maths, no GL.
class ParticleSystem {
 public:
  explicit ParticleSystem(ParticleSystemSettings settings = {});

  /// Where new particles are born, in world space, and the rotation of the emission cone.
  void setEmitterPose(const glm::vec3& position, const glm::quat& rotation);
  /// Continuous emission on or off; live particles keep going either way.
  void setEmitting(bool emitting) { emitting_ = emitting; }
  [[nodiscard]] bool emitting() const { return emitting_; }

  /// Spawns `count` particles at once (still capped by maxParticles).
  void burst(std::size_t count);
  /// Advances by dt seconds: emits at the rate (fractions carry over), moves, ages and
  /// removes particles whose age reached their lifetime. Negative dt is treated as 0.
  void update(float dt);
  /// Removes every live particle.
  void clear();

  [[nodiscard]] std::size_t liveCount() const { return live_.size(); }
  /// The particles to draw, in world space, sizes and colours for their age.
  [[nodiscard]] const std::vector<Particle>& particles() const { return drawList_; }
  [[nodiscard]] const ParticleSystemSettings& settings() const { return settings_; }

 private:
  struct LiveParticle {
    glm::vec3 position;
    glm::vec3 velocity;
    float age;
    float rotation;
  };

  void spawn();
  void rebuildDrawList();

  ParticleSystemSettings settings_;
  glm::vec3 emitterPosition_{0.0f};
  glm::quat emitterRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  bool emitting_ = true;
  double emissionDebt_ = 0.0;  ///< Particles owed by the rate but not yet emitted (fraction carries over).
  std::mt19937 random_;
  std::vector<LiveParticle> live_;
  std::vector<Particle> drawList_;
};

}  // namespace ss::render
