// The gameplay scene as shipped: what the level flow and the other systems rely on.

#include <gtest/gtest.h>

#include <cmath>

#include "game/enemies/EnemyAI.h"
#include "game/enemies/NavMeshMovement.h"
#include "game/level/CarDestruction.h"
#include "game/level/GameSetup.h"
#include "game/level/HealthManager.h"
#include "game/menus/HanddlingRewardedVideos.h"
#include "game/menus/LevelSelection.h"
#include "platform/anim/Animation.h"
#include "platform/anim/ClipFile.h"
#include "platform/anim/ClipLibrary.h"
#include "platform/audio/AudioSourceComponent.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/SceneComponents.h"
#include "tests/game/level/LevelTestHelpers.h"

using ss::testing::GameWorld;

namespace {

// Checks the shipped gameplay scene as data: the objects, tags, components and references that
// game code looks up are there, and each enemy gun lines up with a player in range. The fixture
// loads the scene afresh for each test, at level 5 because that level has all five robots enabled.
// One short frame then runs, so that start-up code has set the level up before anything is read.
// Play is not pressed, so the tests see the level while its mission statement is still open.
class CityScene : public ::testing::Test {
 protected:
  void SetUp() override {
    // The chosen level is a static that outlives scenes, so it has to be set before the load for
    // the first frame to see it.
    LevelSelection::LevelSelect = 5;
    g.loadLevels();
    g.step(0.02f);
  }
  GameSetup& setup() { return leveltest::setupOf(g); }
  GameWorld g;
};

}  // namespace

TEST_F(CityScene, LevelFiveEnablesEveryRobotAndEachCanPatrol) {
  ASSERT_EQ(setup().enemyRobots.size(), 5u);
  for (const auto& robot : setup().enemyRobots) {
    ASSERT_TRUE(robot) << "every enemy slot is assigned";
    EXPECT_TRUE(robot->activeSelf());
    EXPECT_EQ(robot->tag(), "EnemyRobot");
    auto* hm = robot->getComponent<HealthManager>();
    ASSERT_NE(hm, nullptr);
    EXPECT_EQ(hm->behaviour, HealthManager::BehaviourAction::enemy);
    EXPECT_EQ(hm->currentHealth, 100.0f);
    EXPECT_NE(robot->getComponent<ss::NavMeshAgent>(), nullptr);
    EXPECT_NE(robot->getComponent<ss::CapsuleCollider>(), nullptr);
    ASSERT_NE(robot->getComponent<ss::Rigidbody>(), nullptr);
    // The navigation agent moves the robot. A body that is not kinematic would also be driven by
    // gravity and contacts, and the two would fight over its position.
    EXPECT_TRUE(robot->getComponent<ss::Rigidbody>()->isKinematic);
    auto* patrol = robot->getComponent<NavMeshMovement>();
    ASSERT_NE(patrol, nullptr);
    // Patrolling needs both at least one point to choose from and the marker object checked on the
    // next line.
    EXPECT_GE(patrol->targertArray.size(), 1u);
    EXPECT_TRUE(patrol->agentDestination) << robot->name() << " has its ReferenceMovingPoint";
    EXPECT_EQ(robot->getComponent<ss::Animation>()->lastRequested, "walk");
    for (const char* part : {"Torso", "Head", "ArmLeft", "ArmRight", "LegLeft", "LegRight"})
      EXPECT_NE(robot->transform().find(part), nullptr) << robot->name() << " " << part;
  }
  // The number of targets to destroy equals the number of robots enabled at this level, five of
  // each.
  EXPECT_EQ(setup().maxTarget, 5);
}

TEST_F(CityScene, TheCityHasGroundBuildingsAndNavigationSettings) {
  ss::GameObject* ground = g.world().findWithTag("ground");
  ASSERT_NE(ground, nullptr);
  EXPECT_NE(ground->getComponent<ss::BoxCollider>(), nullptr);
  EXPECT_NE(ground->getComponent<ss::MeshRenderer>(), nullptr);
  EXPECT_GE(ground->transform().lossyScale().x, 280.0f);
  const auto buildings = g.world().findAllWithTag("building");
  // A lower bound rather than an exact count, so buildings can be added to the city without
  // touching this test.
  EXPECT_GE(buildings.size(), 50u);
  for (ss::GameObject* b : buildings) {
    EXPECT_NE(b->getComponent<ss::BoxCollider>(), nullptr);
    EXPECT_NE(b->getComponent<ss::MeshRenderer>(), nullptr);
    // World scale includes the parents, so a building grouped under a scaled object is still
    // judged by its final size.
    const float height = b->transform().lossyScale().y;
    EXPECT_GE(height, 8.0f);
    EXPECT_LE(height, 40.0f);
  }
  const auto& settings = g.world().sceneSettings();
  EXPECT_EQ(settings.at("navigation").at("agentRadius"), 0.6);
  EXPECT_TRUE(settings.at("render").contains("fog"));
  EXPECT_NE(g.world().findObjectOfType<ss::Light>(), nullptr);
  ss::GameObject* camera = g.world().findWithTag("MainCamera");
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->name(), "MainCamera");
  EXPECT_NE(camera->getComponent<ss::Camera>(), nullptr);
  EXPECT_NE(camera->getComponent<ss::AudioSource>(), nullptr);
}

TEST_F(CityScene, VehiclesCarryTheirWreckEffectsAndPatrol) {
  const auto cars = g.world().findAllWithTag("EnemyCar");
  ASSERT_GE(cars.size(), 2u);
  for (ss::GameObject* car : cars) {
    auto* wreck = car->getComponent<CarDestruction>();
    ASSERT_NE(wreck, nullptr);
    EXPECT_TRUE(wreck->Fire && wreck->Explosion);
    EXPECT_NE(car->getComponent<ss::Rigidbody>(), nullptr);
    EXPECT_NE(car->getComponent<NavMeshMovement>(), nullptr);
  }
  // A set reference only shows that a template is assigned. Creating a copy shows that it can be
  // instantiated and really carries a particle system.
  ss::GameObject* fire = g.world().instantiate(cars[0]->getComponent<CarDestruction>()->Fire);
  ASSERT_NE(fire, nullptr);
  EXPECT_NE(fire->getComponent<ss::ParticleSystemComponent>(), nullptr);
}

TEST_F(CityScene, EveryDialogButtonReachesAMethodOfItsTarget) {
  int buttons = 0;
  for (const auto& object : g.world().objects()) {
    auto* button = object->getComponent<ss::Button>();
    if (!button) continue;
    for (const auto& binding : button->onClick) {
      // Counts bindings, not buttons: a button with two handlers adds two to the total checked
      // below.
      ++buttons;
      // Bindings are resolved by component and method name at run time, so renaming a method still
      // compiles and leaves a dead button. This lookup catches that.
      ss::Component* target = binding.target->getComponent(binding.component);
      ASSERT_NE(target, nullptr) << object->transform().path();
      EXPECT_FALSE(target->typeInfo()->findMethods(binding.method).empty())
          << object->transform().path() << " -> " << binding.method;
    }
  }
  EXPECT_GE(buttons, 16);
  EXPECT_NE(g.find("Canvas/NextLevelPanel")->getComponent<HanddlingRewardedVideos>(), nullptr);
}

TEST_F(CityScene, ThePlayerRobotAndTheEnemyClipsAreThere) {
  ss::GameObject* player = g.world().findWithTag("Player");
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->name(), "Player");
  ASSERT_NE(player->getComponent<HealthManager>(), nullptr);
  EXPECT_EQ(player->getComponent<HealthManager>()->behaviour, HealthManager::BehaviourAction::player);
  EXPECT_NE(player->getComponent<ss::CharacterController>(), nullptr) << "the robot walks with a character controller";

  ss::anim::ClipLibrary clips;
  // Read straight from the asset folder into a local library, so the result does not depend on
  // what the scene has loaded.
  ss::anim::loadClipFile(std::filesystem::path(STEELSHIFT_ASSET_DIR) / "animations" / "enemy.clips.json", clips);
  for (const char* name : {"walk", "idle", "death", "shoot"}) EXPECT_TRUE(clips.contains(name)) << name;
  EXPECT_NEAR(clips.find("shoot")->length(), 1.2f, 1e-6f);
}

TEST_F(CityScene, EveryEnemyRobotsRoundsPassThroughAPlayerStandingOneToSevenMetresAhead) {
  // The robot turns its body to the player and fires along its muzzle's axis: the line
  // of fire must cross a standing player's robot (0.5 m radius, 2.5 m tall) or bike (its
  // body 0.55 to 1.25 m high) wherever it stands within the firing range, and start clear
  // of the robot's own capsule.
  for (const auto& robot : setup().enemyRobots) {
    SCOPED_TRACE(robot->name());
    auto* ai = robot->getComponent<EnemyAI>();
    ASSERT_TRUE(ai && ai->bulletSpawn);
    const ss::Transform& body = robot->transform();
    const ss::Transform& muzzle = ai->bulletSpawn->transform();
    EXPECT_EQ(muzzle.parent(), &body) << "the muzzle turns with the robot";
    // Offset from the robot's origin in world axes. The dot products below turn it into distances
    // to the robot's side and ahead of it, so the checks hold whichever way the robot faces.
    const glm::vec3 start = muzzle.position() - body.position();
    const glm::vec3 along = muzzle.forward();
    const float side = glm::dot(start, body.right());
    const float ahead = glm::dot(start, body.forward());
    // Only the horizontal distance counts here; height is left out because the capsule stands
    // upright around the robot's origin.
    EXPECT_GT(std::hypot(side, ahead), 0.6f + 0.12f) << "the round starts outside the robot's capsule";
    // Allows the muzzle to point up to about 25 degrees off the body's forward. It also keeps the
    // divisor in the loop well away from zero.
    ASSERT_GT(glm::dot(along, body.forward()), 0.9f);
    // Half-metre samples from 1 m to the firing range; a range of 7 m gives 13 of them. The small
    // tolerance keeps the last sample when the range is a hair short of it.
    for (float metres = 1.0f; metres <= ai->attackRange + 1e-3f; metres += 0.5f) {
      // Distance to travel along the aim until the round is `metres` ahead of the robot. With the
      // muzzle 1 m ahead and aimed straight, 3 m gives t = 2; a slanted aim divides by less than 1
      // and gives a longer path.
      const float t = (metres - ahead) / glm::dot(along, body.forward());
      const glm::vec3 at = start + along * t;
      // Tighter than the robot form's 0.5 m radius, which leaves 0.1 m to spare on either side.
      EXPECT_LT(std::abs(glm::dot(at, body.right())), 0.4f) << "beside the player at " << metres << " m";
      const float height = glm::dot(at, body.up());
      // The band 0.7 to 1.15 m lies inside the bike's 0.55 to 1.25 m, the lower and narrower of
      // the two forms, so a round that fits it also hits the standing robot.
      EXPECT_GT(height, 0.7f) << metres << " m";
      EXPECT_LT(height, 1.15f) << metres << " m";
    }
  }
}
