// Contact damage, the convoy and the street cameras on the shipped gameplay scene, run as
// the program runs it (headless, real physics, navigation and UI, the desktop services):
// the bike pays for crashing into a building and for touching an enemy robot, unless an
// enemy vehicle sits in the player's hit-check volume (one that goes there counts as
// having left); the convoy of its levels crosses the city once play has begun and wins
// the level when it gets through; the street cameras follow the bike and go back to rest
// when the robot stands up.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "game/enemies/EnemyAI.h"
#include "game/enemies/LookAt.h"
#include "game/enemies/MoveTowards.h"
#include "game/enemies/NavMeshMovement.h"
#include "game/level/GameSetup.h"
#include "game/level/HealthManager.h"
#include "game/level/HitCheck.h"
#include "game/level/PathRunStart.h"
#include "game/level/hittingBuildings.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"
#include "tests/flow/LevelProgram.h"

namespace {

using flowtest::LevelProgram;

constexpr int kChangeFrames = 60 * 5 + 30;  // the 5-second change into the bike, and a little more

/// Level 1 in play on the bike, the enemy vehicles off the streets.
void rideLevelOne(LevelProgram& level) {
  level.parkTheCars();
  level.play();
  level.tap("Canvas/RobotControls/Transform");
  level.frames(kChangeFrames);
  ASSERT_TRUE(level.shown("Bike"));
}

/// Stands the bike `metres` south of `at` (world +Z), facing it, and sends it north at `speed`.
void launchBikeAt(LevelProgram& level, const glm::vec3& at, float metres, float speed) {
  ss::GameObject* bike = level.find("Bike");
  bike->transform().setPosition({at.x, bike->transform().position().y, at.z + metres});
  bike->transform().setEulerAngles({0.0f, 0.0f, 0.0f});  // forward is -Z
  bike->getComponent<ss::Rigidbody>()->setVelocity({0.0f, 0.0f, -speed});
}

/// Runs frames until the bike's health changes (at most `limit`); the frames run.
int framesUntilHealthChanges(LevelProgram& level, HealthManager& health, int limit) {
  const float before = health.currentHealth;
  for (int n = 1; n <= limit; ++n) {
    level.frames(1);
    if (health.currentHealth != before) return n;
  }
  return -1;
}

/// An enemy robot that stands still where it is put: no patrol, no sight, no gun.
ss::GameObject* standingEnemy(LevelProgram& level, const glm::vec3& at) {
  ss::GameObject* enemy = level.find("Enemies/EnemyRobot0");
  enemy->getComponent<EnemyAI>()->setEnabled(false);
  enemy->getComponent<NavMeshMovement>()->setEnabled(false);
  enemy->getComponent<ss::NavMeshAgent>()->setEnabled(false);
  enemy->transform().setPosition(at);
  return enemy;
}

/// An enemy vehicle that stands still where it is put.
ss::GameObject* standingCar(LevelProgram& level, const glm::vec3& at) {
  level.find("EnemyCars")->setActive(true);
  ss::GameObject* car = level.find("EnemyCars/EnemyCar0");
  car->getComponent<NavMeshMovement>()->setEnabled(false);
  car->getComponent<ss::NavMeshAgent>()->setEnabled(false);
  car->transform().setPosition(at);
  return car;
}

}  // namespace

TEST(LevelContact, TheBikeLosesTenHealthForEachBuildingItCrashesInto) {
  const struct {
    float health;
    bool dies;
  } cases[] = {{100.0f, false}, {5.0f, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.health);
    LevelProgram level(1);
    rideLevelOne(level);
    // A building at the far corner of the city, well away from level 1's enemy robot.
    ss::GameObject* building = level.find("City/Blocks/Block4_4/Building01");
    ASSERT_NE(building, nullptr);
    ASSERT_EQ(building->tag(), "building");
    auto& health = *level.find("Bike")->getComponent<HealthManager>();
    ASSERT_NE(level.find("Bike")->getComponent<hittingBuildings>(), nullptr);
    health.currentHealth = c.health;
    const glm::vec3 wall = building->transform().position();
    launchBikeAt(level, wall, building->transform().lossyScale().z / 2.0f + 4.0f, 10.0f);
    ASSERT_GT(framesUntilHealthChanges(level, health, 60), 0) << "the bike reached the building";
    EXPECT_FLOAT_EQ(health.currentHealth, c.health - 10.0f);
    level.frames(1);
    EXPECT_EQ(health.characterDead, c.dies);
    EXPECT_EQ(HealthManager::playerDead, c.dies);
    EXPECT_EQ(HealthManager::failcount, c.dies ? 1 : 0);
    if (c.dies) {
      level.frames(60 * 2 + 10);
      EXPECT_TRUE(level.shown("Canvas/GameOverDialog")) << "a crash death ends the attempt like any other";
    } else {
      level.frames(60);
      EXPECT_FLOAT_EQ(health.currentHealth, 90.0f) << "one crash, one loss";
    }
  }
}

TEST(LevelContact, AnEnemyRobotHurtsTheBikeItTouchesUnlessAVehicleIsInTheHitCheck) {
  for (const bool carBeside : {false, true}) {
    SCOPED_TRACE(carBeside ? "an enemy car beside the bike" : "no car near");
    LevelProgram level(1);
    rideLevelOne(level);
    // An open street crossing far from the robot's patrol and the parked cars.
    const glm::vec3 crossing(130.0f, 0.0f, 130.0f);
    ss::GameObject* enemy = standingEnemy(level, crossing);
    if (carBeside) standingCar(level, crossing + glm::vec3(2.8f, 0.0f, 0.0f));
    auto& health = *level.find("Bike")->getComponent<HealthManager>();
    launchBikeAt(level, enemy->transform().position(), 4.0f, 6.0f);
    level.frames(90);
    EXPECT_LT(glm::distance(level.find("Bike")->transform().position(), crossing), 2.0f) << "the bike ran into it";
    EXPECT_EQ(HitCheck::hittingEnemy, carBeside);
    EXPECT_FLOAT_EQ(health.currentHealth, carBeside ? 100.0f : 90.0f);
  }
}

TEST(LevelContact, EachFormsHitCheckNotesAnEnemyVehicleInsideIt) {
  for (const bool onBike : {false, true}) {
    SCOPED_TRACE(onBike ? "bike" : "robot");
    LevelProgram level(1);
    level.parkTheCars();
    level.play();
    if (onBike) {
      level.tap("Canvas/RobotControls/Transform");
      level.frames(kChangeFrames);
    }
    ss::GameObject* form = level.find(onBike ? "Bike" : "Player");
    ASSERT_TRUE(form->activeInHierarchy());
    ASSERT_NE(level.find(onBike ? "Bike/HitCheck" : "Player/HitCheck"), nullptr);
    const glm::vec3 at = form->transform().position();
    ss::GameObject* car = standingCar(level, at + glm::vec3(3.0f, 0.0f, 0.0f));
    level.frames(3);
    EXPECT_TRUE(HitCheck::hittingEnemy) << "a car 3 m to the side is inside";
    car->transform().setPosition(at + glm::vec3(30.0f, 0.0f, 0.0f));
    level.frames(3);
    EXPECT_FALSE(HitCheck::hittingEnemy) << "and gone once it has left";
  }
}

TEST(LevelContact, AVehicleThatGoesInsideTheHitCheckCountsAsHavingLeft) {
  enum class Gone { destroyed, switchedOff, formSwitchedOff };
  for (const Gone gone : {Gone::destroyed, Gone::switchedOff, Gone::formSwitchedOff}) {
    SCOPED_TRACE(static_cast<int>(gone));
    LevelProgram level(1);
    level.parkTheCars();
    level.play();
    ss::GameObject* robot = level.find("Player");
    ss::GameObject* car = standingCar(level, robot->transform().position() + glm::vec3(3.0f, 0.0f, 0.0f));
    level.frames(3);
    ASSERT_TRUE(HitCheck::hittingEnemy);
    if (gone == Gone::destroyed) level.world().destroy(car);
    if (gone == Gone::switchedOff) car->setActive(false);
    if (gone == Gone::formSwitchedOff) robot->setActive(false);
    level.frames(2);
    EXPECT_FALSE(HitCheck::hittingEnemy) << "enemy contact damage is not held off for good";
  }
}

TEST(LevelContact, TheConvoyWaitsForPlayCrossesTheCityAndWinsItsLevel) {
  LevelProgram level(3);
  ss::GameObject* convoy = level.find("Convoy");
  ASSERT_NE(convoy, nullptr);
  auto& runs = *level.find("ConvoyStart")->getComponent<PathRunStart>();
  ASSERT_TRUE(runs.runsIn(3));
  level.frames(120);
  EXPECT_FALSE(convoy->activeSelf()) << "no run while the mission statement is up";

  level.parkTheCars();
  level.play();
  level.frames(1);
  ASSERT_TRUE(convoy->activeSelf());
  auto& mover = *convoy->getComponent<MoveTowards>();
  ASSERT_EQ(mover.targertArray.size(), 5u);
  // The run as shipped takes over two minutes; faster, it takes the same route.
  mover.moveSpeed = 40.0f;
  std::vector<int> landedOn;
  if (convoy->transform().position() == mover.targertArray[0]->transform().position()) landedOn.push_back(0);
  for (int n = 0; n < 60 * 20 && !GameSetup::isLevelFinish; ++n) {
    level.frames(1);
    for (std::size_t i = 0; i < mover.targertArray.size(); ++i)
      if (convoy->transform().position() == mover.targertArray[i]->transform().position() &&
          (landedOn.empty() || landedOn.back() != static_cast<int>(i)))
        landedOn.push_back(static_cast<int>(i));
  }
  ASSERT_TRUE(GameSetup::isLevelFinish) << "the convoy got through";
  EXPECT_EQ(landedOn, (std::vector<int>{0, 2, 4})) << "every second point, ending on the last";
  EXPECT_FALSE(mover.isMove);
  level.frames(3);
  EXPECT_TRUE(level.shown("Canvas/SuccessDialog"));
}

TEST(LevelContact, TheConvoyStaysAwayFromEveryOtherLevel) {
  LevelProgram level(1);
  level.play();
  level.frames(60);
  EXPECT_FALSE(level.find("Convoy")->activeSelf());
  EXPECT_FALSE(GameSetup::isLevelFinish);
}

TEST(LevelContact, StreetCamerasFollowTheBikeAndGoBackToRestForTheRobot) {
  LevelProgram level(1);
  level.parkTheCars();
  level.play();
  level.frames(2);
  ss::GameObject* head = level.find("StreetCameras/StreetCamera0/Head");
  ss::GameObject* rest = level.find("StreetCameras/StreetCamera0/RobotLookAtRef");
  ASSERT_TRUE(head && rest && head->getComponent<LookAt>());
  const auto atRest = [&] {
    return glm::distance(head->transform().position(), rest->transform().position()) < 1e-4f &&
           glm::dot(head->transform().forward(), rest->transform().forward()) > 0.9999f;
  };
  EXPECT_TRUE(atRest());

  level.tap("Canvas/RobotControls/Transform");
  level.frames(kChangeFrames);
  ss::GameObject* bike = level.find("Bike");
  ASSERT_TRUE(bike->activeSelf());
  for (const glm::vec3 offset : {glm::vec3(0.0f), glm::vec3(-20.0f, 0.0f, 15.0f)}) {
    bike->transform().setPosition(bike->transform().position() + offset);
    level.frames(1);
    const glm::vec3 toBike = glm::normalize(bike->transform().position() - head->transform().position());
    EXPECT_GT(glm::dot(head->transform().forward(), toBike), 0.999f) << "the camera faces the bike";
  }
  EXPECT_FALSE(atRest());

  level.tap("Canvas/BikeControls/Transform");
  level.frames(kChangeFrames);
  ASSERT_TRUE(level.find("Player")->activeSelf());
  EXPECT_TRUE(atRest()) << "back to rest once the robot stands again";
}
