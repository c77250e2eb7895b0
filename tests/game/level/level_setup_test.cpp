// Set-up of the gameplay scene from the level number, the first frame and the HUD loop.

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "game/level/GamePlay.h"
#include "game/level/GameSetup.h"
#include "game/menus/LevelSelection.h"
#include "game/state/Keys.h"
#include "game/state/Levels.h"
#include "game/player/RobotTransformation.h"
#include "tests/game/level/LevelTestHelpers.h"

using leveltest::setupOf;
using leveltest::shown;
using leveltest::startLevel;
using leveltest::textAt;
using ss::testing::GameWorld;
using ss::testing::LevelFixture;

namespace {

// Builds a small fixture world, or the game's own scene, starts a level by its number and compares
// what the first frames leave behind: positions, enabled enemies, texts, shown panels, sounds and
// analytics events. A test usually creates a GameWorld, calls startLevel, then steps time or
// presses buttons and reads the scene back. Some state, such as GameSetup's flags and timePassed,
// is static rather than part of the world, so the tests set or read it directly. The order counts:
// startLevel already runs a frame of the countdown, and play restarts it.
bool near(const glm::vec3& a, const glm::vec3& b) { return glm::all(glm::epsilonEqual(a, b, 1e-3f)); }

// Each active robot adds one, since the bool counts as 1. The result of find is dereferenced
// unchecked, so count must not exceed the number of robots the fixture holds.
int enabledEnemies(GameWorld& g, int count) {
  int n = 0;
  for (int i = 0; i < count; ++i) n += g.find("Enemy" + std::to_string(i))->activeSelf();
  return n;
}

}  // namespace

class EveryLevel : public ::testing::TestWithParam<int> {};

TEST_P(EveryLevel, StartsAtItsSpawnPointWithItsEnemiesAndTarget) {
  const int level = GetParam();
  // The position, not the level number, drives the expectations. With position 3 the player stands
  // on Spawn2 turned by 60 degrees, Enemy0 to Enemy2 are on, and the target reads "3".
  const int position = levels::positionOf(level);
  GameWorld g(LevelFixture{});
  startLevel(g, level);

  ss::GameObject* spawn = g.find("Spawn" + std::to_string(position - 1));
  ss::GameObject* player = g.find("Player");
  EXPECT_TRUE(near(player->transform().position(), spawn->transform().position()));
  EXPECT_NEAR(player->transform().eulerAngles().y, 30.0f * static_cast<float>(position - 1), 1e-3f);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(g.find("Enemy" + std::to_string(i))->activeSelf(), i < position) << "enemy " << i;
  // GamePlay and GameSetup each keep a target of their own, so both are checked.
  EXPECT_EQ(g.find("MainCamera")->getComponent<GamePlay>()->maxTarget, position);
  EXPECT_EQ(setupOf(g).maxTarget, position);
  EXPECT_EQ(textAt(g, "Canvas/HUD/TargetText"), std::to_string(position));
  EXPECT_EQ(textAt(g, "Canvas/MissionStatement/LevelNo"), "Level " + std::to_string(level));
  EXPECT_EQ(textAt(g, "Canvas/MissionStatement/Statement"), "Eliminate all the enmey robots from the city");
  EXPECT_TRUE(shown(g, "Canvas/MissionStatement"));
  // Stops the test here if nothing was sent, because front() on an empty vector is undefined.
  ASSERT_FALSE(g.analytics().events.empty());
  EXPECT_EQ(g.analytics().events.front(), "LevelProgression:" + std::to_string(level) + "_started");
}

// Range leaves out its end value, so this runs levels 1 to 30.
INSTANTIATE_TEST_SUITE_P(AllThirty, EveryLevel, ::testing::Range(1, 31));

TEST(LevelSetup, ANumberOutsideTheMissionsMovesAndEnablesNothing) {
  // The two numbers lie just outside either end of the valid range, 1 to 30.
  for (int level : {0, 31}) {
    GameWorld g(LevelFixture{});
    startLevel(g, level);
    // This is where the fixture puts the player, so being near it means no spawn point was
    // applied.
    EXPECT_TRUE(near(g.find("Player")->transform().position(), {-50, 0, -50})) << level;
    EXPECT_EQ(enabledEnemies(g, 5), 0) << level;
    EXPECT_EQ(g.find("MainCamera")->getComponent<GamePlay>()->maxTarget, 99) << "the scene value stays";
    // The label is written straight from the number, even when no mission matches it.
    EXPECT_EQ(textAt(g, "Canvas/MissionStatement/LevelNo"), "Level " + std::to_string(level));
  }
}

// Spawn points and enemies are matched separately, and only the spawn match sets the target. Level
// 3 needs index 2: with two spawn points the player and the 99 stay, yet three enemies come on.
// With two enemies the player moves and the target becomes 3, but neither robot is enabled.
TEST(LevelSetup, ShortArraysMatchNoIndexButTheSpawnStepStillSetsTheTarget) {
  struct Case {
    int spawnPoints, enemies, expectTarget, expectEnemies;
    bool playerMoved;
  } cases[] = {
      {2, 5, 99, 3, false},  // too few spawn points: robot stays, scene target kept
      {5, 2, 3, 0, true},    // too few enemy robots: none enabled, three targets asked
  };
  for (const auto& c : cases) {
    LevelFixture f;
    f.spawnPoints = c.spawnPoints;
    f.enemyRobots = c.enemies;
    GameWorld g(f);
    startLevel(g, 3);
    EXPECT_EQ(g.find("MainCamera")->getComponent<GamePlay>()->maxTarget, c.expectTarget);
    EXPECT_EQ(enabledEnemies(g, c.enemies), c.expectEnemies);
    EXPECT_EQ(!near(g.find("Player")->transform().position(), {-50, 0, -50}), c.playerMoved);
  }
}

TEST(LevelSetup, TheGameSceneSetsUpLevelOne) {
  GameWorld g;
  // The choice has to be in place before the scene loads and its first frame runs, as the set-up
  // depends on it.
  LevelSelection::LevelSelect = 1;
  g.loadLevels();
  g.step(0.02f);
  GameSetup& setup = setupOf(g);
  // The size checks come first as asserts because the lines below index element 0 of both arrays.
  ASSERT_EQ(setup.PlayerSpawnPoints.size(), 5u);
  ASSERT_GE(setup.enemyRobots.size(), 5u);
  EXPECT_TRUE(near(setup.player->transform().position(), setup.PlayerSpawnPoints[0]->transform().position()));
  EXPECT_TRUE(setup.enemyRobots[0]->activeSelf());
  // Runs over the whole array, so robots beyond the fifth must be off as well.
  for (std::size_t i = 1; i < setup.enemyRobots.size(); ++i) EXPECT_FALSE(setup.enemyRobots[i]->activeSelf()) << i;
  EXPECT_EQ(setup.maxTarget, 1);
  ASSERT_TRUE(setup.targetText);
  EXPECT_EQ(setup.targetText->text, "1");
  EXPECT_EQ(setup.maxTime, 180.0f);
  EXPECT_TRUE(setup.isTimeCount);
  EXPECT_EQ(setup.levelNoText->text, "Level 1");
  EXPECT_TRUE(setup.missionStatementDialogue->activeInHierarchy());
  // The single 0.02 s step has already been taken off the countdown when the text is written.
  EXPECT_EQ(setup.timeText->text, GameSetup::FormatCountdown(180.0f - 0.02f, 180.0f));
  // The dialog's play button is bound in the scene and opens play.
  for (ss::Transform* child : setup.missionStatementDialogue->transform().children())
    if (auto* b = child->gameObject().getComponent<ss::Button>();
        b && !b->onClick.empty() && b->onClick[0].method == "btn_Play")
      b->Click();
  EXPECT_FALSE(setup.missionStatementDialogue->activeSelf());
  EXPECT_FALSE(GameSetup::pauseActive);
  EXPECT_EQ(g.oneShots("button"), 1);
  EXPECT_TRUE(setup.audioSource && setup.audioSource->isPlaying()) << "the game music plays";
}

TEST(LevelStart, FirstFrameResetsTheLevelStateAndStartsTheMusic) {
  GameSetup::gameOver = GameSetup::isLevelFinish = GameSetup::isCrashed = true;
  GameWorld g(LevelFixture{});
  // Raised again after the world is built, so the cleared flags below can only come from starting
  // the level.
  GameSetup::gameOver = GameSetup::isLevelFinish = GameSetup::isCrashed = true;
  startLevel(g, 2);
  GameSetup& setup = setupOf(g);
  EXPECT_FALSE(GameSetup::gameOver);
  EXPECT_FALSE(GameSetup::isLevelFinish);
  EXPECT_FALSE(GameSetup::isCrashed);
  EXPECT_TRUE(GameSetup::adShow);
  EXPECT_TRUE(GameSetup::pauseActive);
  EXPECT_EQ(setup.rewardedCash, 20) << "the scene's 0 is replaced";
  EXPECT_TRUE(shown(g, "Canvas/HUD/TimeBar") || !shown(g, "Canvas/HUD")) << "time bar object set active";
  // Reads the bar's own flag, so the result does not depend on whether the HUD around it is
  // showing.
  EXPECT_TRUE(g.find("Canvas/HUD/TimeBar")->activeSelf());
  EXPECT_EQ(g.ads().placements("hideBanner"), std::vector<int>{0});
  // Without this, a missing clip on both sides would make the comparison below pass.
  ASSERT_TRUE(setup.levelComplete && setup.levelFail && setup.gamePlay && setup.buttonSound);
  EXPECT_EQ(setup.audioSource->clip(), setup.gamePlay);
  EXPECT_TRUE(setup.audioSource->isPlaying());
}

TEST(LevelStart, TheUniqueUserEventGoesOutOnTheFirstStartOfALevelOnly) {
  GameWorld g(LevelFixture{});
  startLevel(g, 7);
  EXPECT_EQ(g.analytics().events,
            (std::vector<std::string>{"LevelProgression:7_started", "Unique_User:Level.no: 7:started"}));
  EXPECT_EQ(g.prefs().getInt(keys::UniqueUser(7)), 1);
  // Emptied so that the counts below see only what the restart sends. The stored preference
  // survives the restart and holds back the second unique-user event, while the progression event
  // goes out again.
  g.analytics().events.clear();
  setupOf(g).btn_restart();
  g.step(0.5f, 2);
  EXPECT_EQ(g.analytics().count("Unique_User:Level.no: 7:started"), 0);
  EXPECT_EQ(g.analytics().count("LevelProgression:7_started"), 1);
}

TEST(LevelStart, WithTheCountdownOffTheTimeBarIsHiddenAndNoTimeUpComes) {
  LevelFixture f;
  f.isTimeCount = false;
  f.maxTime = 5.0f;
  GameWorld g(f);
  startLevel(g, 1);
  setupOf(g).btn_Play();
  const std::string before = textAt(g, "Canvas/HUD/TimeBar/TimeText");
  // Twenty steps of 0.5 s make 10 s, twice the limit of 5 s, so a running countdown would have
  // ended.
  g.step(0.5f, 20);
  EXPECT_FALSE(g.find("Canvas/HUD/TimeBar")->activeSelf());
  EXPECT_EQ(textAt(g, "Canvas/HUD/TimeBar/TimeText"), before) << "never refreshed";
  EXPECT_FALSE(shown(g, "Canvas/TimeUpDialog"));
  EXPECT_TRUE(GameSetup::adShow);
}

// ---------------------------------------------------------------- countdown text

TEST(CountdownText, RoundsHalvesToEvenAndPadsToThreeDigits) {
  // The remaining time rounds halves to even: 58.5 gives 058 and 59.5 gives 060. The limit does
  // not, as 90.5 reads 091. The minus sign comes on top of the three digits, a value that rounds
  // to zero has no sign, and four digits are kept whole.
  const struct {
    float remaining, maxTime;
    const char* text;
  } cases[] = {
      {59.5f, 90.0f, "060/090"},       {58.5f, 90.0f, "058/090"},  {0.5f, 180.0f, "000/180"},
      {1.5f, 180.0f, "002/180"},       {2.5f, 180.0f, "002/180"},  {-3.2f, 180.0f, "-003/180"},
      {-2.5f, 180.0f, "-002/180"},     {-0.4f, 180.0f, "000/180"}, {179.99f, 180.0f, "180/180"},
      {1234.4f, 1500.0f, "1234/1500"}, {10.0f, 90.5f, "010/091"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GameSetup::FormatCountdown(c.remaining, c.maxTime), c.text) << c.remaining << " of " << c.maxTime;
}

TEST(CountdownText, TheHudCountsDownScaledTimeFromPlay) {
  LevelFixture f;
  f.maxTime = 90.0f;
  GameWorld g(f);
  startLevel(g, 1);
  setupOf(g).btn_Play();
  EXPECT_EQ(GameSetup::timePassed, 90.0f) << "play restarts the countdown";
  // 61 steps take 30.5 s off 90 and leave 59.5, shown as 060. Two more leave 58.5, shown as 058,
  // so the text drops by two in one second.
  g.step(0.5f, 61);
  EXPECT_EQ(textAt(g, "Canvas/HUD/TimeBar/TimeText"), "060/090");
  g.step(0.5f, 2);
  EXPECT_EQ(textAt(g, "Canvas/HUD/TimeBar/TimeText"), "058/090");
  // The HUD picks up a changed preference on its next frame, without any call to refresh it.
  g.prefs().setInt(keys::CashPref, 345);
  g.step(0.5f);
  EXPECT_EQ(textAt(g, "Canvas/HUD/CashText"), "345");
}

TEST(CountdownText, AMissionStatementLeftOpenForTheWholeTimeEndsAsTimeUp) {
  LevelFixture f;
  f.maxTime = 3.0f;
  GameWorld g(f);
  startLevel(g, 1);  // its first frame already counts 0.5 s
  // With the first frame this makes 2.5 s of 3, so half a second is left. The next step reaches
  // exactly zero, which is enough for time-up.
  g.step(0.5f, 4);
  EXPECT_FALSE(shown(g, "Canvas/TimeUpDialog"));
  g.step(0.5f);
  EXPECT_TRUE(shown(g, "Canvas/TimeUpDialog"));
  EXPECT_EQ(textAt(g, "Canvas/HUD/TimeBar/TimeText"), "000/003");
  // Comparing the whole list also proves that the ad was requested just once.
  EXPECT_EQ(g.ads().placements("showInterstitial"), std::vector<int>{2});
}

TEST(PlayAndHelp, PlayShowsTheInPlayInterfaceAndHelpStopsTheCountdown) {
  GameWorld g(LevelFixture{});
  startLevel(g, 1);
  g.pressBack();
  g.step(0.5f);
  EXPECT_FALSE(shown(g, "Canvas/PauseDialog")) << "the back key does nothing on the mission statement";

  g.click("Canvas/MissionStatement/Play");
  EXPECT_TRUE(shown(g, "Canvas/HUD"));
  EXPECT_TRUE(shown(g, "Canvas/RobotControls"));
  EXPECT_FALSE(shown(g, "Canvas/BikeControls"));
  EXPECT_TRUE(shown(g, "Canvas/SwipeHint"));
  EXPECT_FALSE(shown(g, "Canvas/MissionStatement"));

  setupOf(g).HowToPlay();
  EXPECT_TRUE(shown(g, "Canvas/HowToPlay"));
  EXPECT_EQ(g.world().time().timeScale, 0.0f);
  const float left = GameSetup::timePassed;
  g.step(0.5f, 4);
  EXPECT_EQ(GameSetup::timePassed, left);
  // Play puts timePassed back to maxTime but leaves the countdown switched off, so the four steps
  // after it change nothing.
  setupOf(g).btn_Play();
  g.step(0.5f, 4);
  EXPECT_EQ(GameSetup::timePassed, setupOf(g).maxTime) << "play does not switch the countdown back on";
  setupOf(g).Resume();
  // Resume continues from the current value: two steps of 0.5 s take off exactly 1. Halves are
  // exact in a float, so plain equality works.
  g.step(0.5f, 2);
  EXPECT_EQ(GameSetup::timePassed, setupOf(g).maxTime - 1.0f);
}

TEST(PlayAndHelp, TheHelpsBackButtonReturnsToTheMissionStatementWithTheCountdownOff) {
  GameWorld g(LevelFixture{});
  startLevel(g, 1);
  g.click("Canvas/MissionStatement/Help");
  ASSERT_TRUE(shown(g, "Canvas/HowToPlay"));
  g.click("Canvas/HowToPlay/Close");
  EXPECT_FALSE(shown(g, "Canvas/HowToPlay"));
  EXPECT_TRUE(shown(g, "Canvas/MissionStatement"));
  EXPECT_FALSE(shown(g, "Canvas/HUD")) << "play starts only from the statement's Play";
  EXPECT_EQ(g.world().time().timeScale, 1.0f) << "the statement's own time scale";
  EXPECT_TRUE(GameSetup::pauseActive);
  EXPECT_FALSE(setupOf(g).isTimeCount) << "the help switched the countdown off; only Resume turns it on";
  EXPECT_EQ(g.oneShots("button"), 2) << "a click for each button";
}

TEST(PlayAndHelp, ShowUiPicksTheControlSetOfTheCurrentForm) {
  GameWorld g(LevelFixture{});
  startLevel(g, 1);
  GameSetup& setup = setupOf(g);
  // Sets the static flag by hand, so ShowUI is tested without playing the change of form.
  RobotTransformation::isTransfromed = true;
  setup.ShowUI();
  EXPECT_TRUE(shown(g, "Canvas/BikeControls"));
  EXPECT_FALSE(shown(g, "Canvas/RobotControls"));
  EXPECT_TRUE(shown(g, "Canvas/HUD"));
  // Hiding does not look at the form: both control sets must be gone.
  setup.HideUI();
  EXPECT_FALSE(shown(g, "Canvas/BikeControls"));
  EXPECT_FALSE(shown(g, "Canvas/RobotControls"));
  EXPECT_FALSE(shown(g, "Canvas/HUD"));
}
