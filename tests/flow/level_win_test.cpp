// A level won the way a player wins it, headless with real physics, navigation and
// projectiles: press Play, face the enemy robot, fire until it falls, and the level's
// success follows with its cash and unlock.

#include <memory>

#include <gtest/gtest.h>

#include <cmath>

#include "app/Program.h"
#include "game/level/GamePlay.h"
#include "game/level/GameSetup.h"
#include "game/level/HealthManager.h"
#include "game/player/RobotPlay.h"
#include "platform/kits/FreeLookOrbit.h"
#include "game/state/Keys.h"
#include "game/GameTypes.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/HouseAdMediation.h"
#include "platform/ui/UiComponents.h"
#include "tests/support/TempDir.h"

namespace {

/// The shipped gameplay scene at `level`, headless, with the real desktop services and
/// a fresh store in `data`.
std::unique_ptr<app::Program> startLevel(int level, const ss::testing::TempDir& data) {
  resetAllStatics();
  app::Options o;
  o.headless = true;
  o.scene = "levels";
  o.level = level;
  o.dataDir = data.path().string();
  auto program = std::make_unique<app::Program>(o, app::Settings{});
  if (!program->loadFirstScene()) return nullptr;
  program->world().log().setEcho(false);
  return program;
}

/// The success dialog's earnings lines, top to bottom.
std::vector<std::string> dialogLines(ss::World& world) {
  std::vector<std::string> lines;
  for (const char* name : {"Kills", "Win", "Total", "Cash"}) {
    ss::GameObject* o = world.findByPath(std::string("Canvas/SuccessDialog/") + name);
    const auto* t = o ? o->getComponent<ss::Text>() : nullptr;
    lines.push_back(t ? t->text : std::string("(no ") + name + ")");
  }
  return lines;
}

TEST(LevelWin, ShootingLevelOnesEnemyRobotWinsTheLevel) {
  ss::testing::TempDir data;
  auto program = startLevel(1, data);
  ASSERT_TRUE(program);
  ss::World& world = program->world();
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
  EXPECT_EQ(dialogLines(world),
            (std::vector<std::string>{"Robots destroyed   1 x 10 = 10", "Level won   20", "Earned   30", "Cash   30"}));
}

TEST(LevelWin, TheWinDialogShowsWhatTheLevelPaidAndAgreesWithTheSavedCash) {
  // Levels 1 to 5 of a mission field 1 to 5 robots; each robot destroyed pays its bounty
  // as it falls and the win pays once more. The dialog's sum is what the store gained.
  const struct {
    int level;
    int cashBefore;
  } cases[] = {{3, 200}, {5, 0}, {9, 1234}};
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    ss::testing::TempDir data;
    auto program = startLevel(c.level, data);
    ASSERT_TRUE(program);
    ss::World& world = program->world();
    auto* prefs = world.service<ss::PreferenceStore>();
    prefs->setInt(keys::CashPref, c.cashBefore);
    const float dt = 1.0f / 60.0f;
    world.step(dt);
    world.findByPath("MainCamera")->getComponent<GameSetup>()->btn_Play();
    world.step(dt);

    // Every enabled enemy robot takes a fatal hit, through the same damage call a shot makes.
    int robots = 0;
    for (int i = 0; i < 5; ++i) {
      ss::GameObject* enemy = world.findByPath("Enemies/EnemyRobot" + std::to_string(i));
      if (!enemy || !enemy->activeInHierarchy()) continue;
      enemy->getComponent<HealthManager>()->ApplyDamage(1000.0f);
      ++robots;
    }
    const int expectedRobots = (c.level - 1) % 5 + 1;
    ASSERT_EQ(robots, expectedRobots);
    for (int i = 0; i < 60 * 4; ++i) world.step(dt);

    ASSERT_TRUE(world.findByPath("Canvas/SuccessDialog")->activeSelf());
    const int earned = robots * HealthManager::kEnemyBounty + 20;
    EXPECT_EQ(prefs->getInt(keys::CashPref), c.cashBefore + earned);
    const std::string n = std::to_string(robots);
    EXPECT_EQ(dialogLines(world),
              (std::vector<std::string>{"Robots destroyed   " + n + " x 10 = " + std::to_string(robots * 10),
                                        "Level won   20", "Earned   " + std::to_string(earned),
                                        "Cash   " + std::to_string(c.cashBefore + earned)}));
    for (const char* b : {"Next", "Restart", "Main"})
      EXPECT_TRUE(world.findByPath(std::string("Canvas/SuccessDialog/") + b)->activeInHierarchy()) << b;
  }
}

TEST(AdPacing, TheDesktopHouseAdsShowAtMostOneInterstitialPer90Seconds) {
  // The level asks for an interstitial on pause, win and restart as it always does; the
  // real desktop service shows the first and drops the rest until 90 s of real time
  // have passed since it. A dropped card never holds the game's input.
  ss::testing::TempDir data;
  auto program = startLevel(1, data);
  ASSERT_TRUE(program);
  ss::World& world = program->world();
  auto* house = world.service<ss::HouseAdMediation>();
  ASSERT_NE(house, nullptr);
  const float dt = 1.0f / 64.0f;  // exact in binary: 64 frames are one second
  double clock = 0.0;
  auto run = [&](double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 64.0); ++i) {
      world.step(dt);
      clock += dt;
    }
  };
  auto setup = [&] { return world.findByPath("MainCamera")->getComponent<GameSetup>(); };
  using Card = ss::HouseAdMediation::Card;
  run(1.0 / 64.0);
  setup()->btn_Play();

  setup()->Pause();  // the first card of the run shows
  EXPECT_EQ(house->state().card, Card::Interstitial);
  EXPECT_EQ(house->state().placement, 3);
  run(2.0);
  ASSERT_TRUE(house->requestClose());
  setup()->Resume();
  run(8.0);

  setup()->Pause();  // 10 s on: dropped, the pause dialog is there to use
  EXPECT_EQ(house->state().card, Card::None);
  EXPECT_FALSE(house->blocksInput());
  EXPECT_TRUE(world.findByPath("Canvas/PauseDialog")->activeSelf());
  setup()->Resume();

  world.findByPath("Enemies/EnemyRobot0")->getComponent<HealthManager>()->ApplyDamage(1000.0f);
  run(4.0);  // the finish delay: the win's card is dropped too
  ASSERT_TRUE(world.findByPath("Canvas/SuccessDialog")->activeSelf());
  EXPECT_EQ(house->state().card, Card::None);
  EXPECT_EQ(house->state().interstitialsCapped, 2);

  run(88.0 - clock);
  setup()->btn_restart();  // 88 s after the first card: still dropped
  run(1.0);
  EXPECT_EQ(house->state().card, Card::None);
  EXPECT_EQ(house->state().interstitialsCapped, 3);

  run(91.0 - clock);
  setup()->Pause();  // past 90 s: the next card shows
  EXPECT_EQ(house->state().card, Card::Interstitial);
  EXPECT_EQ(house->state().placement, 3);
}

}  // namespace
