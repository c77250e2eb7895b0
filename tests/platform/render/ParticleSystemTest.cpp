/*
 * Drives a particle system by hand and reads back its live particles. Settings go in at
 * construction, particles come from the emission rate or from burst(), and time passes only
 * through update(). Steps of a fixed size make ages and counts predictable, so the tests can state
 * them as numbers.
 */
#include "platform/render/ParticleSystem.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

namespace ss::render {
namespace {

constexpr float kStep = 1.0f / 64.0f;  // Exactly representable, so emission counts are exact.

// Turns off steady emission and gravity, so each test adds back only what it measures. The other
// settings keep their defaults.
ParticleSystemSettings quietSettings() {
  ParticleSystemSettings s;
  s.emissionRate = 0.0f;
  s.gravity = glm::vec3(0.0f);
  return s;
}

void run(ParticleSystem& system, int steps) {
  for (int i = 0; i < steps; ++i) system.update(kStep);
}

TEST(ParticleSystem, EmitsAtItsRateCarryingFractionsAcrossFrames) {
  struct Case {
    float rate;
    int steps;
    std::size_t expected;
  };
  // Expected is rate * steps / 64, rounded down. At rate 8, four steps earn half a particle and
  // give none, while eight steps earn exactly one; dropping the fraction at each step would give
  // none at all.
  const Case cases[] = {{8.0f, 64, 8}, {8.0f, 4, 0}, {8.0f, 8, 1}, {100.0f, 32, 50}, {3.0f, 64, 3}};
  for (const Case& c : cases) {
    ParticleSystemSettings s = quietSettings();
    s.emissionRate = c.rate;
    // Far longer than the run, so that no particle dies and lowers the count.
    s.lifetime = 100.0f;
    ParticleSystem system(s);
    run(system, c.steps);
    EXPECT_EQ(system.liveCount(), c.expected) << "rate " << c.rate << " steps " << c.steps;
  }
}

TEST(ParticleSystem, KillsParticlesWhenTheyReachTheirLifetime) {
  ParticleSystemSettings s = quietSettings();
  s.lifetime = 0.5f;
  ParticleSystem system(s);
  system.burst(5);
  EXPECT_EQ(system.particles().size(), 5u);
  run(system, 31);  // 0.484 s
  EXPECT_EQ(system.liveCount(), 5u);
  // 32 steps of 1/64 make exactly 0.5, so a particle must go when its age equals its lifetime, not
  // only once it is past it.
  run(system, 1);  // 0.5 s
  EXPECT_EQ(system.liveCount(), 0u);
  EXPECT_TRUE(system.particles().empty());
}

TEST(ParticleSystem, SteadyStateHoldsRateTimesLifetime) {
  ParticleSystemSettings s = quietSettings();
  s.emissionRate = 32.0f;
  s.lifetime = 0.5f;
  ParticleSystem system(s);
  // Three seconds are six lifetimes, long enough for births and deaths to balance at 32 * 0.5 =
  // 16. The margin of one allows for either order of births and deaths within a step.
  run(system, 64 * 3);
  EXPECT_NEAR(static_cast<float>(system.liveCount()), 16.0f, 1.0f);
  system.setEmitting(false);
  // One full lifetime without births, after which even the youngest particle is gone.
  run(system, 32);
  EXPECT_EQ(system.liveCount(), 0u);
}

TEST(ParticleSystem, CapsLiveParticlesAtMaximum) {
  ParticleSystemSettings s = quietSettings();
  s.maxParticles = 7;
  ParticleSystem system(s);
  // The 13 particles over the limit are dropped; they are not kept for later.
  system.burst(20);
  EXPECT_EQ(system.liveCount(), 7u);
}

TEST(ParticleSystem, ZeroConeEmitsAlongTheRotatedDirection) {
  ParticleSystemSettings s = quietSettings();
  s.coneAngleDegrees = 0.0f;
  s.startSpeed = 4.0f;
  s.direction = {0, 0, -1};
  ParticleSystem system(s);
  // Turned 90 degrees about +Y, local -Z points to world -X.
  system.setEmitterPose({1, 2, 3}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  system.burst(3);
  // At speed 4 a quarter of a second covers one unit, so x goes from 1 to 0 while y and z stay at
  // the emitter's place.
  system.update(0.25f);
  for (const Particle& p : system.particles()) {
    EXPECT_NEAR(p.position.x, 0.0f, 1e-4f);
    EXPECT_NEAR(p.position.y, 2.0f, 1e-4f);
    EXPECT_NEAR(p.position.z, 3.0f, 1e-4f);
  }
}

TEST(ParticleSystem, ConeKeepsDirectionsWithinItsAngle) {
  ParticleSystemSettings s = quietSettings();
  s.coneAngleDegrees = 30.0f;
  s.startSpeed = 1.0f;
  ParticleSystem system(s);
  system.burst(200);
  // A fresh particle sits at the origin, where normalising its position would divide by zero.
  // After one step the position points along its direction of flight.
  system.update(kStep);
  float minCos = 1.0f;
  for (const Particle& p : system.particles()) minCos = std::min(minCos, glm::normalize(p.position).y);
  // The cosine shrinks as the angle grows, so the smallest one belongs to the particle farthest
  // from the +Y axis.
  EXPECT_GE(minCos, std::cos(glm::radians(30.0f)) - 1e-4f);
  EXPECT_LT(minCos, std::cos(glm::radians(20.0f)));  // and they really spread out
}

TEST(ParticleSystem, GravityPullsAndSizeAndColourFollowAge) {
  ParticleSystemSettings s = quietSettings();
  s.startSpeed = 0.0f;
  s.gravity = {0, -10, 0};
  s.lifetime = 1.0f;
  s.startSize = 1.0f;
  s.endSize = 0.0f;
  s.startColor = {1, 0, 0, 1};
  s.endColor = {0, 0, 1, 0};
  ParticleSystem system(s);
  system.burst(1);
  run(system, 32);  // half the lifetime
  ASSERT_EQ(system.particles().size(), 1u);
  // Taken after the last update, since updating may move or remove entries and leave the reference
  // dangling.
  const Particle& p = system.particles().front();
  // Free fall gives -1.25 after half a second. Adding it up in steps lands about 0.04 to one side,
  // depending on whether speed or position is moved first, and the margin covers both.
  EXPECT_NEAR(p.position.y, -0.5f * 10.0f * 0.25f, 0.1f);
  EXPECT_NEAR(p.size, 0.5f, 1e-5f);
  EXPECT_NEAR(p.color.r, 0.5f, 1e-5f);
  EXPECT_NEAR(p.color.b, 0.5f, 1e-5f);
  EXPECT_NEAR(p.color.a, 0.5f, 1e-5f);
}

TEST(ParticleSystem, SameSeedGivesSameParticles) {
  ParticleSystemSettings s;
  s.emissionRate = 50.0f;
  s.seed = 42;
  ParticleSystem a(s);
  ParticleSystem b(s);
  run(a, 20);
  run(b, 20);
  ASSERT_EQ(a.liveCount(), b.liveCount());
  // Compared exactly, since equal seeds and equal steps must repeat the same arithmetic. 50 * 20 /
  // 64 = 15.6 leaves 15 particles to compare.
  for (std::size_t i = 0; i < a.liveCount(); ++i) EXPECT_EQ(a.particles()[i].position, b.particles()[i].position);
}

TEST(ParticleSystem, NegativeStepChangesNothing) {
  ParticleSystemSettings s = quietSettings();
  s.emissionRate = 100.0f;
  ParticleSystem system(s);
  system.burst(1);
  // Taken as a forward step, this second would emit 100 particles and move the first one; neither
  // may happen.
  system.update(-1.0f);
  EXPECT_EQ(system.liveCount(), 1u);
  EXPECT_EQ(system.particles().front().position, glm::vec3(0.0f));
}

}  // namespace
}  // namespace ss::render
