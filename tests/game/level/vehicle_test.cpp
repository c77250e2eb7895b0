// Destructible enemy vehicles: push, fire, explosion and removal on scaled time.

#include <gtest/gtest.h>

#include "game/enemies/NavMeshMovement.h"
#include "game/level/CarDestruction.h"
#include "game/level/GamePlay.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"
#include "tests/game/level/LevelTestHelpers.h"

using leveltest::setupOf;
using leveltest::startLevel;
using leveltest::textAt;
using ss::testing::GameWorld;
using ss::testing::LevelFixture;

namespace {

class Vehicle : public ::testing::Test {
 protected:
  void SetUp() override {
    startLevel(g, 2);
    setupOf(g).btn_Play();
    g.find("Player")->transform().setEulerAngles({0.0f, 90.0f, 0.0f});
  }
  ss::GameObject* car() { return g.find("Car0"); }
  CarDestruction& wreck() { return *car()->getComponent<CarDestruction>(); }

  GameWorld g{LevelFixture{}};
};

}  // namespace

TEST_F(Vehicle, AHitPushesAndBurnsAtOnceExplodesAtThreeAndIsGoneAtEight) {
  EXPECT_FALSE(wreck().isDestroyed);
  ss::GameObject* player = g.find("Player");
  wreck().Destroy(player);
  EXPECT_TRUE(wreck().isDestroyed);
  EXPECT_FALSE(car()->getComponent<NavMeshMovement>()->enabled());
  EXPECT_FALSE(car()->getComponent<ss::NavMeshAgent>()->enabled());
  const glm::vec3 push = car()->getComponent<ss::Rigidbody>()->pendingForce();
  EXPECT_NEAR(glm::distance(push, player->transform().forward() * 1000.0f), 0.0f, 1e-3f);
  ASSERT_NE(g.find("Car0/Fire"), nullptr) << "the fire rides on the car";
  EXPECT_EQ(g.find("Car0/Explosion"), nullptr);

  g.step(0.5f, 5);
  EXPECT_EQ(g.find("Car0/Explosion"), nullptr) << "2.5 s";
  g.step(0.5f);
  EXPECT_NE(g.find("Car0/Explosion"), nullptr) << "3 s";
  g.step(0.5f, 9);
  EXPECT_NE(car(), nullptr) << "7.5 s";
  g.step(0.5f);
  EXPECT_EQ(car(), nullptr) << "8 s: the car with its fire and explosion";
  EXPECT_EQ(g.find("Fire"), nullptr);
  EXPECT_EQ(textAt(g, "Canvas/HUD/TargetText"), "2") << "a car is no target";
  EXPECT_EQ(GamePlay::targetCount, 0);
}

TEST_F(Vehicle, APauseHoldsTheTimeline) {
  wreck().Destroy(g.find("Player"));
  g.step(0.5f, 2);
  setupOf(g).Pause();
  g.step(0.5f, 30);
  EXPECT_EQ(g.find("Car0/Explosion"), nullptr);
  setupOf(g).Resume();
  g.step(0.5f, 3);
  EXPECT_EQ(g.find("Car0/Explosion"), nullptr) << "2.5 s of game time";
  g.step(0.5f);
  EXPECT_NE(g.find("Car0/Explosion"), nullptr);
  g.step(0.5f, 9);
  EXPECT_NE(car(), nullptr);
  setupOf(g).Pause();
  g.step(0.5f, 10);
  EXPECT_NE(car(), nullptr);
  setupOf(g).Resume();
  g.step(0.5f);
  EXPECT_EQ(car(), nullptr);
}

TEST_F(Vehicle, ACarWithoutAPatrolBurnsTheSameWayAndKeepsItsAgent) {
  g.world().destroy(car()->getComponent<NavMeshMovement>());
  g.step(0.5f);
  ASSERT_EQ(car()->getComponent<NavMeshMovement>(), nullptr);
  wreck().Destroy(g.find("Player"));
  EXPECT_TRUE(car()->getComponent<ss::NavMeshAgent>()->enabled());
  EXPECT_NE(g.find("Car0/Fire"), nullptr);
  g.step(0.5f, 6);
  EXPECT_NE(g.find("Car0/Explosion"), nullptr);
  g.step(0.5f, 10);
  EXPECT_EQ(car(), nullptr);
}

TEST_F(Vehicle, ASecondCallRepeatsEveryStep) {
  wreck().Destroy(g.find("Player"));
  g.step(0.5f, 2);
  wreck().Destroy(g.find("Player"));
  int fires = 0;
  for (ss::Transform* child : car()->transform().children()) fires += child->gameObject().name() == "Fire";
  EXPECT_EQ(fires, 2);
  g.step(0.5f, 6);
  int explosions = 0;
  for (ss::Transform* child : car()->transform().children()) explosions += child->gameObject().name() == "Explosion";
  EXPECT_EQ(explosions, 2);
}
