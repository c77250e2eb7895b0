// The shipped city holds the player in, with real Bullet: the bike ridden at full speed
// toward each edge of the city ends stopped or brought back inside, and a form dropped
// below the world (or a bike stuck on its side) is back on the ground where it last stood,
// with the health it had; so is an enemy robot, which goes on patrolling and still counts
// toward the level's target.

#include <gtest/gtest.h>

#include <cmath>

#include "game/enemies/EnemyAI.h"
#include "game/level/GamePlay.h"
#include "game/level/GameSetup.h"
#include "game/level/HealthManager.h"
#include "game/player/BikeUIControls.h"
#include "game/player/FallRecovery.h"
#include "game/player/RobotTransformation.h"
#include "platform/kits/BikeController.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"
#include "tests/game/level/LevelTestHelpers.h"

using ss::testing::GameWorld;

namespace {

constexpr float kFrame = 0.02f;
// The walls at the city's edge stand at +-140 m; the ground ends at +-146 m.
constexpr float kInside = 140.0f;

class CityEdge : public ::testing::Test {
 protected:
  void SetUp() override { leveltest::playShippedLevel(g, 1, kFrame); }
  void seconds(float s) { g.step(kFrame, static_cast<int>(std::lround(s / kFrame))); }
  ss::GameObject* ride() {
    g.click("Canvas/RobotControls/Transform");
    seconds(5.25f);
    EXPECT_TRUE(RobotTransformation::isTransfromed);
    return g.find("Bike");
  }
  static bool inside(const glm::vec3& p) { return std::abs(p.x) < kInside && std::abs(p.z) < kInside; }

  GameWorld g;
};

struct Edge {
  const char* name;
  glm::vec3 start;    // on a street that runs out to the edge
  glm::vec3 heading;  // straight out
};

class RideOut : public CityEdge, public ::testing::WithParamInterface<Edge> {};

}  // namespace

TEST_P(RideOut, AtFullSpeedTowardTheEdgeTheBikeEndsStoppedOrBackInsideOnTheGround) {
  ss::GameObject* bike = ride();
  auto* controls = bike->getComponent<BikeUIControls>();
  auto* controller = bike->getComponent<ss::BikeController>();
  const Edge& e = GetParam();
  bike->transform().setPosition(e.start + glm::vec3(0, 0.05f, 0));
  bike->transform().setEulerAngles({0.0f, glm::degrees(std::atan2(-e.heading.x, -e.heading.z)), 0.0f});
  g.step(kFrame);
  controls->BikeShift(true);
  controls->BikeAccelForward(1.0f);
  bike->getComponent<ss::Rigidbody>()->setVelocity(e.heading * controller->boostTopSpeed);
  float fastest = 0.0f;
  float lowest = 1e9f;
  for (int i = 0; i < 300; ++i) {  // six seconds, throttle open all the way
    g.step(kFrame);
    fastest = std::max(fastest, controller->forwardSpeed());
    lowest = std::min(lowest, bike->transform().position().y);
    EXPECT_TRUE(inside(bike->transform().position())) << "frame " << i;
    if (!inside(bike->transform().position())) break;
  }
  EXPECT_GT(fastest, 25.0f) << "it rode at full speed";
  EXPECT_GT(lowest, -1.0f) << "it never dropped off the ground";
  const glm::vec3 end = bike->transform().position();
  EXPECT_TRUE(inside(end));
  EXPECT_NEAR(end.y, 0.0f, 0.5f) << "on the ground";
  EXPECT_GT(glm::dot(end - e.start, e.heading), 10.0f) << "it did ride out toward the edge";
}

INSTANTIATE_TEST_SUITE_P(EachEdge, RideOut,
                         ::testing::Values(Edge{"North", {78, 0, -100}, {0, 0, -1}},
                                           Edge{"South", {-78, 0, 100}, {0, 0, 1}},
                                           Edge{"West", {-100, 0, 26}, {-1, 0, 0}},
                                           Edge{"East", {100, 0, -26}, {1, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CityEdge, ARobotDroppedBelowTheWorldIsBackOnTheGroundWhereItStoodWithItsHealth) {
  ss::GameObject* robot = g.find("Player");
  auto* health = robot->getComponent<HealthManager>();
  health->currentHealth = 63.0f;
  // Walk a little so the last safe place is not where the level began.
  for (int i = 0; i < 50; ++i) {
    g.input().pressKey(ss::input::Key::W);
    g.step(kFrame);
  }
  seconds(0.3f);
  const glm::vec3 stood = robot->transform().position();
  robot->transform().setPosition({stood.x + 300.0f, -40.0f, stood.z});  // out of the world
  seconds(0.5f);
  const glm::vec3 back = robot->transform().position();
  EXPECT_LT(glm::distance(glm::vec2(back.x, back.z), glm::vec2(stood.x, stood.z)), 0.5f) << "where it last stood";
  EXPECT_NEAR(back.y, 0.0f, 0.3f) << "on the ground";
  EXPECT_FLOAT_EQ(health->currentHealth, 63.0f) << "health kept";
  EXPECT_EQ(robot->getComponent<FallRecovery>()->recoveries(), 1);
  seconds(1.0f);
  EXPECT_NEAR(robot->transform().position().y, 0.0f, 0.3f) << "and it stays there";
}

TEST_F(CityEdge, ABikeBelowTheWorldOrStuckOnItsSideIsBackOnItsWheelsWithItsHealth) {
  ss::GameObject* bike = ride();
  auto* health = bike->getComponent<HealthManager>();
  auto* controller = bike->getComponent<ss::BikeController>();
  health->currentHealth = 41.0f;
  seconds(0.5f);
  const glm::vec3 stood = bike->transform().position();

  bike->transform().setPosition({stood.x, -30.0f, stood.z + 400.0f});
  bike->getComponent<ss::Rigidbody>()->setVelocity({0, -20, 0});
  seconds(1.0f);
  EXPECT_LT(glm::distance(bike->transform().position(), stood), 0.6f) << "below the world: back where it stood";
  EXPECT_EQ(controller->wheelsOnGround(), 4);

  // Wedged on its side on a roof: held there, it counts as stuck.
  ss::GameObject* building = g.find("City/Blocks/Block1_1/Building00");
  const glm::vec3 roof = building->transform().position() + glm::vec3(0, building->transform().lossyScale().y / 2, 0);
  int frames = 0;
  auto* recovery = bike->getComponent<FallRecovery>();
  for (; recovery->recoveries() < 2 && frames < 300; ++frames) {
    bike->transform().setPosition(roof + glm::vec3(0, 0.6f, 0));
    bike->transform().setEulerAngles({0.0f, 0.0f, 90.0f});
    g.step(kFrame);
  }
  EXPECT_GE(frames, 140) << "not before about three seconds stuck";
  EXPECT_LT(frames, 300) << "brought back";
  seconds(1.0f);
  EXPECT_LT(glm::distance(glm::vec2(bike->transform().position().x, bike->transform().position().z),
                          glm::vec2(stood.x, stood.z)),
            0.6f);
  EXPECT_LT(controller->leanDegrees(), 5.0f) << "upright";
  EXPECT_FLOAT_EQ(health->currentHealth, 41.0f) << "health kept";
}

TEST_F(CityEdge, AnEnemyRobotBelowTheWorldIsBackOnItsStreetPatrollingAndTheLevelCanStillBeWon) {
  ss::GameObject* enemy = g.find("Enemies/EnemyRobot0");
  ASSERT_TRUE(enemy->activeInHierarchy()) << "level 1 plays one enemy robot";
  auto* health = enemy->getComponent<HealthManager>();
  auto* agent = enemy->getComponent<ss::NavMeshAgent>();
  seconds(1.0f);
  const glm::vec3 stood = enemy->transform().position();
  health->currentHealth = 55.0f;

  // Far below and beside the city: no navigation mesh anywhere near to put it back on.
  enemy->transform().setPosition({stood.x + 200.0f, -40.0f, stood.z});
  seconds(0.1f);  // it walks on at once, 3.5 m/s
  const glm::vec3 back = enemy->transform().position();
  EXPECT_LT(glm::distance(glm::vec2(back.x, back.z), glm::vec2(stood.x, stood.z)), 1.0f) << "where it last stood";
  EXPECT_NEAR(back.y, stood.y, 0.3f) << "on the ground";
  EXPECT_TRUE(agent->onNavMesh) << "walking the streets again";
  EXPECT_FLOAT_EQ(health->currentHealth, 55.0f) << "health kept";
  seconds(2.0f);
  EXPECT_GT(glm::distance(enemy->transform().position(), back), 1.0f) << "and back on its patrol";

  health->ApplyDamage(1000.0f);
  seconds(4.0f);
  EXPECT_EQ(GamePlay::targetCount, 1);
  EXPECT_TRUE(GameSetup::isLevelFinish) << "its death still wins the level";
}
