// A level won the way a player wins it, headless with real physics, navigation and
// projectiles: press Play, face the enemy robot, fire until it falls, and the level's
// success follows with its cash and unlock.

#include <gtest/gtest.h>

#include <cmath>

#include "app/Program.h"
#include "game/level/GamePlay.h"
#include "game/level/GameSetup.h"
#include "game/level/HealthManager.h"
#include "game/player/RobotPlay.h"
#include "platform/kits/FreeLookOrbit.h"
#include "game/state/Keys.h"
#include "game/state/Statics.h"
#include "platform/prefs/PreferenceStore.h"
#include "tests/support/TempDir.h"

namespace {

TEST(LevelWin, ShootingLevelOnesEnemyRobotWinsTheLevel) {
  resetAllStatics();
  ss::testing::TempDir data;
  app::Options o;
  o.headless = true;
  o.scene = "levels";
  o.level = 1;
  o.dataDir = data.path().string();
  app::Program program(o, app::Settings{});
  ASSERT_TRUE(program.loadFirstScene());
  ss::World& world = program.world();
  world.log().setEcho(false);
  const float dt = 1.0f / 60.0f;
  world.step(dt);

  world.findByPath("MainCamera")->getComponent<GameSetup>()->btn_Play();
  ss::GameObject* player = world.findByPath("Player");
  ss::Ref<ss::GameObject> enemy = world.findByPath("Enemies/EnemyRobot0");  // replaced by its wreck when it falls
  ASSERT_TRUE(player && enemy && enemy->activeSelf());
  auto* gun = player->getComponent<RobotPlay>();
  ASSERT_NE(gun, nullptr);
  auto* look = world.findByPath("FreeLookCameraRig")->getComponent<ss::FreeLookOrbit>();
  ASSERT_NE(look, nullptr);

  int frames = 0;
  while (enemy && !enemy->getComponent<HealthManager>()->characterDead && frames < 60 * 40) {
    // Stand 12 m from the robot, out of its firing range, and look at it as a mouse drag
    // would: the view turns until the screen centre (seen over the player's shoulder) is on
    // the robot's body, the player turns with it and aims through the screen centre.
    const glm::vec3 at = enemy->transform().position();
    const glm::vec3 away(0, 0, 1);  // back along the street the robot stands on
    player->transform().setPosition(glm::vec3(at.x, player->transform().position().y, at.z) + away * 12.0f);
    const glm::vec3 toBody = at + glm::vec3(0, 1.25f, 0) - world.findByPath("MainCamera")->transform().position();
    look->yaw = glm::degrees(std::atan2(-toBody.x, -toBody.z));
    look->pitch = glm::degrees(std::asin(-toBody.y / glm::length(toBody)));
    if (frames % 30 == 0) gun->FireAction();
    world.step(dt);
    ++frames;
  }
  ASSERT_LT(frames, 60 * 40) << "the enemy robot should fall within 40 s of fire";
  EXPECT_EQ(GamePlay::targetCount, 1);

  for (int i = 0; i < 60 * 4; ++i) world.step(dt);  // the 3-second finish delay, then the check
  auto* prefs = world.service<ss::PreferenceStore>();
  EXPECT_TRUE(world.findByPath("Canvas/SuccessDialog")->activeSelf());
  EXPECT_EQ(prefs->getInt(keys::CashPref), 10 + 20) << "the robot's bounty and the win";
  EXPECT_EQ(prefs->getInt(keys::LevelOpen), 2);
  EXPECT_FALSE(GameSetup::gameOver);
}

}  // namespace
