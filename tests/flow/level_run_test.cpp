// The gameplay scene run as the program runs it, headless: real physics,
// navigation and the level controller over many frames.

#include <gtest/gtest.h>

#include "app/Program.h"
#include "game/level/GamePlay.h"
#include "game/level/GameSetup.h"
#include "game/GameTypes.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavigationSystem.h"
#include "tests/support/TempDir.h"

namespace {

// Starts level 1 without a window and lets it run for 600 steps of 1/60 s, with no player input.
// The navigation mesh and the enabled enemy are checked before the run, since the patrol depends
// on both; afterwards the distance walked, the level's static counters and the log show whether
// the run went well.
app::Options headlessLevel(const std::string& dataDir, int level) {
  app::Options o;
  o.headless = true;
  o.scene = "levels";
  o.level = level;
  o.dataDir = dataDir;
  o.fixedDt = 1.0f / 60.0f;
  return o;
}

TEST(LevelRun, LevelOneSetsUpAndItsEnemyRobotPatrolsOnTheNavigationMesh) {
  resetAllStatics();
  ss::testing::TempDir data;
  app::Program program(headlessLevel(data.path().string(), 1), app::Settings{});
  ASSERT_TRUE(program.loadFirstScene());
  ss::World& world = program.world();
  world.log().setEcho(false);

  auto* nav = ss::NavigationSystem::of(world);
  ASSERT_NE(nav, nullptr);
  ASSERT_NE(nav->mesh(), nullptr) << "the city bakes a navigation mesh";

  ss::GameObject* enemy = world.findByPath("Enemies/EnemyRobot0");
  ASSERT_NE(enemy, nullptr);
  EXPECT_TRUE(enemy->activeSelf()) << "level 1 enables the first enemy robot";
  EXPECT_FALSE(world.findByPath("Enemies/EnemyRobot1")->activeSelf());

  const glm::vec3 start = enemy->transform().position();
  float travelled = 0.0f;
  glm::vec3 last = start;
  for (int i = 0; i < 600; ++i) {
    world.step(1.0f / 60.0f);
    const glm::vec3 now = enemy->transform().position();
    // Distance is added up frame by frame because the patrol is a loop: a robot back at its start
    // has moved 0 m in a straight line, however far it walked.
    travelled += glm::length(now - last);
    last = now;
  }
  auto* agent = enemy->getComponent<ss::NavMeshAgent>();
  ASSERT_NE(agent, nullptr);
  EXPECT_TRUE(agent->onNavMesh);
  EXPECT_GT(travelled, 10.0f) << "ten seconds of patrol move the robot along its loop";
  EXPECT_EQ(GamePlay::targetCount, 0);
  EXPECT_FALSE(GameSetup::gameOver);
  EXPECT_FALSE(world.log().containsFragment("failed:")) << "no component threw";
}

}  // namespace
