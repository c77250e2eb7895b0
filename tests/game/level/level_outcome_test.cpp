// Outcomes of a level under the one-shot latch, rewards and unlocks, pause and resume,
// and the end-of-level buttons.

#include <gtest/gtest.h>

#include "game/level/GameSetup.h"
#include "game/level/HealthManager.h"
#include "game/menus/LevelSelection.h"
#include "game/menus/MissionSelection.h"
#include "game/state/Keys.h"
#include "tests/game/level/LevelTestHelpers.h"

using leveltest::setupOf;
using leveltest::shown;
using leveltest::startLevel;
using leveltest::textAt;
using ss::RecordingAdMediation;
using ss::testing::GameWorld;
using ss::testing::LevelFixture;

namespace {

// Plays whole levels on the fixture level, and on the shipped scenes for the story test, to check
// how an attempt ends and what follows. A win or a death first starts a delay in game time, then a
// static flag goes up, and the frame after that handles the outcome once: dialog, cash, unlocks
// and an interstitial. GameSetup::adShow is the latch, true until an outcome has been handled.
// Most step counts are in half-second frames and follow from this delay plus one frame. Static
// state and preferences carry across scene loads, so tests set them around play() with care for
// the order.
HealthManager& playerHealth(GameWorld& g) { return *g.find("Player")->getComponent<HealthManager>(); }

/// Starts `level` and presses play.
void play(GameWorld& g, int level) {
  // Play can be pressed only once the scene exists and its first frame has run, which startLevel
  // sees to.
  startLevel(g, level);
  setupOf(g).btn_Play();
}

}  // namespace

// ---------------------------------------------------------------- failure and finish

TEST(Outcome, AWinPaysUnlocksShowsTheSuccessDialogAndAsksForAnInterstitial) {
  GameWorld g(LevelFixture{});
  MissionSelection::MissionSelect = 1;
  play(g, 2);
  // Set after play, so the expected 120 is exactly this 100 plus the 20 paid for a win.
  g.prefs().setInt(keys::CashPref, 100);
  setupOf(g).LevelFinish(3.0f);
  EXPECT_TRUE(g.log().contains("Finish"));
  EXPECT_FALSE(shown(g, "Canvas/HUD")) << "the HUD hides at once";
  // Six frames of 0.5 s use up the 3 s delay and raise the flag. The dialog is not up yet, since
  // the flag is acted on one frame later.
  g.step(0.5f, 6);
  EXPECT_TRUE(GameSetup::isLevelFinish);
  EXPECT_FALSE(shown(g, "Canvas/SuccessDialog")) << "handled on the frame after the flag";
  g.step(0.5f);
  EXPECT_TRUE(shown(g, "Canvas/SuccessDialog"));
  EXPECT_EQ(g.prefs().getInt(keys::CashPref), 120);
  // Winning level 2 opens level 3, while levelNo goes on naming the level that was played.
  EXPECT_EQ(g.prefs().getInt(keys::LevelOpen), 3);
  EXPECT_EQ(GameSetup::levelNo, 2);
  EXPECT_TRUE(GameSetup::pauseActive);
  // The latch has dropped: from here no second outcome can be handled in this attempt.
  EXPECT_FALSE(GameSetup::adShow);
  EXPECT_EQ(g.oneShots("levelComplete"), 1);
  EXPECT_EQ(g.ads().placements("showInterstitial"), std::vector<int>{2});
  EXPECT_EQ(g.analytics().count("LevelProgression:2_LevelComplete"), 1);
  // Two more seconds in the finished state. Without the latch, each of these frames would pay and
  // unlock again.
  g.step(0.5f, 4);
  EXPECT_EQ(g.prefs().getInt(keys::CashPref), 120) << "paid once";
  // pauseActive was set by the win, and the back key pauses only while it is false.
  g.pressBack();
  g.step(0.5f);
  EXPECT_FALSE(shown(g, "Canvas/PauseDialog")) << "after a win the back key does not pause";
}

TEST(Outcome, ADeathShowsTheGameOverDialogTwoSecondsLater) {
  GameWorld g(LevelFixture{});
  play(g, 1);
  // The frame check takes this as a death on the next step, at 0.5 s. Game over is due 2 s later,
  // after four more frames, and its dialog one frame after that.
  playerHealth(g).currentHealth = 0.0f;
  g.step(0.5f);
  EXPECT_TRUE(g.log().contains("Fail"));
  EXPECT_EQ(HealthManager::failcount, 1);
  g.step(0.5f, 4);
  EXPECT_TRUE(GameSetup::gameOver);
  EXPECT_FALSE(shown(g, "Canvas/GameOverDialog"));
  g.step(0.5f);
  EXPECT_TRUE(shown(g, "Canvas/GameOverDialog"));
  EXPECT_FALSE(shown(g, "Canvas/TimeUpDialog"));
  EXPECT_FALSE(g.find("Canvas/HUD/PauseButton")->activeSelf());
  EXPECT_EQ(g.oneShots("levelFailed"), 1);
  EXPECT_EQ(g.ads().placements("showInterstitial"), std::vector<int>{2});
  EXPECT_EQ(g.analytics().count("LevelProgression:1_LevelFailed"), 1);
  // The opposite of a win: pauseActive stays false, so the pause dialog can still open after a
  // loss.
  EXPECT_FALSE(GameSetup::pauseActive) << "a failure leaves the back key working";
  g.pressBack();
  g.step(0.5f);
  EXPECT_TRUE(shown(g, "Canvas/PauseDialog"));
}

TEST(Outcome, OnlyOneDialogShowsByPrecedenceCrashThenGameOverThenTimeUp) {
  const struct {
    bool crashed, gameOver;
    float remaining;
    const char* dialog;
  } cases[] = {
      {true, true, -1.0f, "Canvas/CrashDialog"},
      {false, true, -1.0f, "Canvas/GameOverDialog"},
      {false, false, -1.0f, "Canvas/TimeUpDialog"},
  };
  for (const auto& c : cases) {
    GameWorld g(LevelFixture{});
    play(g, 1);
    GameSetup::isCrashed = c.crashed;
    GameSetup::gameOver = c.gameOver;
    // Despite its name timePassed holds the seconds left, so -1 means time is up. It is -1 in
    // every case: the first has all three failures at once, the second two, the third only this
    // one.
    GameSetup::timePassed = c.remaining;
    g.step(0.02f);
    // Checks all three dialogs, so that a second one opening behind the expected one is caught as
    // well.
    for (const char* d : {"Canvas/CrashDialog", "Canvas/GameOverDialog", "Canvas/TimeUpDialog"})
      EXPECT_EQ(shown(g, d), std::string(d) == c.dialog) << c.dialog << " case, " << d;
  }
}

// The last target falls at time 0 (finish due at 3 s); the robot dies at 0.5 s (game
// over due at 2.5 s: lost) or at 1.5 s (due at 3.5 s: the win at 3 s stands).
class FinishRace : public ::testing::TestWithParam<std::tuple<int, bool>> {};

// Both delays run side by side, and whichever ends first takes the latch. Both analytics events
// are still logged in either case, so they cannot be used to tell which outcome stood.
TEST_P(FinishRace, TheFirstOutcomeDueWinsAndTheLaterOneOnlyLogsItsEvent) {
  const auto [deathFrame, expectWin] = GetParam();
  GameWorld g(LevelFixture{});
  play(g, 1);
  g.prefs().setInt(keys::CashPref, 0);
  setupOf(g).LevelFinish(3.0f);
  // Twelve frames make 6 s, well past the later of the two due times, so the losing outcome has
  // had its chance to show.
  for (int frame = 1; frame <= 12; ++frame) {
    // Set before the step, so the death is handled in that frame: frame 1 is 0.5 s and frame 3 is
    // 1.5 s.
    if (frame == deathFrame) playerHealth(g).currentHealth = 0.0f;
    g.step(0.5f);
  }
  EXPECT_EQ(shown(g, "Canvas/SuccessDialog"), expectWin);
  EXPECT_EQ(shown(g, "Canvas/GameOverDialog"), !expectWin);
  EXPECT_EQ(g.prefs().getInt(keys::CashPref), expectWin ? 20 : 0);
  // The fixture stores no open level, so a loss reads back the default 0, while the win on level 1
  // writes 2.
  EXPECT_EQ(g.prefs().getInt(keys::LevelOpen), expectWin ? 2 : 0);
  EXPECT_EQ(g.ads().placements("showInterstitial"), std::vector<int>{2}) << "one outcome handled";
  EXPECT_EQ(g.analytics().count("LevelProgression:1_LevelComplete"), 1);
  EXPECT_EQ(g.analytics().count("LevelProgression:1_LevelFailed"), 1);
}

INSTANTIATE_TEST_SUITE_P(DeathAtHalfOrOneAndAHalfSeconds, FinishRace,
                         ::testing::Values(std::make_tuple(1, false), std::make_tuple(3, true)));

TEST(Outcome, AFailureAndAWinDueInTheSameFrameEndAsAFailure) {
  GameWorld g(LevelFixture{});
  play(g, 1);
  // Both flags go up before a single frame, which makes the order of the checks decide. Failure is
  // looked at first, and the latch then shuts out the win.
  GameSetup::gameOver = true;
  GameSetup::isLevelFinish = true;
  g.step(0.02f);
  EXPECT_TRUE(shown(g, "Canvas/GameOverDialog"));
  EXPECT_FALSE(shown(g, "Canvas/SuccessDialog"));
}

// ---------------------------------------------------------------- unlock rule

TEST(UnlockRule, RaisesTheOpenLevelAndEveryFifthLevelTheMission) {
  // The open level becomes the larger of its old value and level + 1. The mission follows the same
  // rule with mission + 1, but only when the level is a multiple of 5. Level 10 in mission 2 would
  // open mission 3, yet 5 is already open and stays.
  const struct {
    int level, mission, levelOpen, missionOpen, expectLevelOpen, expectMissionOpen;
  } cases[] = {
      {5, 1, 5, 1, 6, 2},                           // end of a mission opens the next one
      {4, 1, 4, 1, 5, 1},                           // level 4 never touches the mission
      {4, 1, 4, 3, 5, 3},    {3, 1, 10, 3, 10, 3},  // replay: nothing lowered
      {30, 6, 30, 6, 31, 7},                        // not capped here
      {10, 2, 10, 5, 11, 5},                        // mission already further open
  };
  for (const auto& c : cases) {
    GameWorld g(LevelFixture{});
    // The mission is set apart from the level and nothing derives it here, so each row has to name
    // a matching pair.
    MissionSelection::MissionSelect = c.mission;
    g.prefs().setInt(keys::LevelOpen, c.levelOpen);
    g.prefs().setInt(keys::MissionOpen, c.missionOpen);
    g.prefs().setInt(keys::CashPref, 50);
    play(g, c.level);
    setupOf(g).LevelFinish(3.0f);
    // Four seconds: 3 s of delay, one frame to handle the win, and one to spare.
    g.step(0.5f, 8);
    EXPECT_EQ(g.prefs().getInt(keys::LevelOpen), c.expectLevelOpen) << "level " << c.level;
    EXPECT_EQ(g.prefs().getInt(keys::MissionOpen), c.expectMissionOpen) << "level " << c.level;
    EXPECT_EQ(g.prefs().getInt(keys::CashPref), 70) << "cash on every win, replays too";
  }
}

// ---------------------------------------------------------------- deaths and the next-level panel

TEST(FailCount, TheThirdDeathAcrossRestartsOpensTheNextLevelPanelInstead) {
  GameWorld g(LevelFixture{});
  play(g, 3);
  // Two ordinary deaths first. Each takes six frames: one to notice the death, four of delay, and
  // one to open the dialog.
  for (int death = 1; death <= 2; ++death) {
    playerHealth(g).currentHealth = 0.0f;
    g.step(0.5f, 6);
    EXPECT_EQ(HealthManager::failcount, death);
    EXPECT_TRUE(shown(g, "Canvas/GameOverDialog")) << "death " << death;
    g.click("Canvas/GameOverDialog/Restart");
    g.step(0.5f, 2);  // the reload, then the new attempt's first frame
    // The reloaded scene opens at its mission statement again, so each attempt needs its own press
    // of Play.
    setupOf(g).btn_Play();
  }
  EXPECT_EQ(HealthManager::failcount, 2) << "a restart keeps the count";
  playerHealth(g).currentHealth = 0.0f;
  // On the third death a single frame is enough: the panel replaces the 2 s wait for game over.
  g.step(0.5f);
  EXPECT_EQ(HealthManager::failcount, 3);
  EXPECT_TRUE(shown(g, "Canvas/NextLevelPanel")) << "at once";
  EXPECT_EQ(g.world().time().timeScale, 0.0f);
  EXPECT_FALSE(shown(g, "Canvas/HUD"));
  // Ten frames at time scale 0 add no game time, so no game-over dialog may turn up behind the
  // panel.
  g.step(0.5f, 10);
  EXPECT_FALSE(shown(g, "Canvas/GameOverDialog"));
  EXPECT_TRUE(GameSetup::adShow) << "neither lost nor won while the panel is open";
}

TEST(FailCount, ThePanelsBackButtonEndsTheAttemptAsGameOverHalfASecondLater) {
  GameWorld g(LevelFixture{});
  // Stands in for two earlier deaths, so the one below is the third. It is set before play because
  // loading a level keeps the count.
  HealthManager::failcount = 2;
  play(g, 3);
  playerHealth(g).currentHealth = 0.0f;
  g.step(0.5f);
  ASSERT_TRUE(shown(g, "Canvas/NextLevelPanel"));
  g.click("Canvas/NextLevelPanel/Back");
  EXPECT_FALSE(shown(g, "Canvas/NextLevelPanel"));
  EXPECT_TRUE(shown(g, "Canvas/HUD")) << "visible for the half second";
  EXPECT_EQ(g.world().time().timeScale, 1.0f);
  // Two frames of 0.25 s reach the half second, and the dialog follows on the next frame, as with
  // the other outcomes.
  g.step(0.25f, 2);
  EXPECT_FALSE(shown(g, "Canvas/GameOverDialog"));
  g.step(0.25f);
  EXPECT_TRUE(shown(g, "Canvas/GameOverDialog"));
  EXPECT_FALSE(shown(g, "Canvas/HUD"));
}

TEST(FailCount, TheNextLevelRewardMovesOnAndOpensTheLevelAndMission) {
  // Level 12 opens 13 and leaves the mission unwritten, which reads as 0. Level 10 ends mission 2,
  // so it opens level 11 and mission 3.
  const struct { int level, mission, expectLevelOpen, expectMissionOpen; } cases[] = {{12, 3, 13, 0}, {10, 2, 11, 3}};
  for (const auto& c : cases) {
    GameWorld g(LevelFixture{});
    MissionSelection::MissionSelect = c.mission;
    HealthManager::failcount = 4;
    play(g, c.level);
    setupOf(g).next_level_rewardedVideo();
    // Called by hand in place of the ad service's reward callback. The count of 4 deaths has to
    // drop to 0 here, or the next level would begin with the panel already due.
    setupOf(g).RewardComplete_unlock_next_level();
    EXPECT_EQ(LevelSelection::LevelSelect, c.level + 1);
    EXPECT_EQ(GameSetup::levelNo, c.level);
    EXPECT_EQ(HealthManager::failcount, 0);
    EXPECT_EQ(g.prefs().getInt(keys::LevelOpen), c.expectLevelOpen);
    EXPECT_EQ(g.prefs().getInt(keys::MissionOpen), c.expectMissionOpen);
    EXPECT_EQ(g.analytics().count("RewardedVideo:NextLevelVideo:VideoComplete"), 1);
    EXPECT_EQ(g.world().time().timeScale, 1.0f);
    // The first frame ends with the scene change and the second is the new level's first, which
    // fills in the title.
    g.step(0.5f, 2);
    EXPECT_EQ(textAt(g, "Canvas/MissionStatement/LevelNo"), "Level " + std::to_string(c.level + 1));
  }
}

// ---------------------------------------------------------------- pause and resume

TEST(PauseAndResume, TheBackKeyPausesTheCountdownAndResumeGoesOn) {
  GameWorld g(LevelFixture{});
  play(g, 1);
  g.step(0.5f, 2);
  // Frames of 0.5 s are exact in binary floating point, so these times can be compared for
  // equality.
  const float left = GameSetup::timePassed;
  g.pressBack();
  // The countdown runs before the back key is handled within the frame, so this one still costs
  // half a second.
  g.step(0.5f);
  const float atPause = GameSetup::timePassed;
  EXPECT_EQ(atPause, left - 0.5f) << "the pausing frame still counted";
  EXPECT_TRUE(shown(g, "Canvas/PauseDialog"));
  EXPECT_FALSE(shown(g, "Canvas/HUD"));
  EXPECT_EQ(g.world().time().timeScale, 0.0f);
  EXPECT_FALSE(setupOf(g).isTimeCount);
  EXPECT_TRUE(GameSetup::pauseActive);
  EXPECT_EQ(g.ads().placements("showInterstitial"), std::vector<int>{3});
  EXPECT_EQ(g.analytics().count("UINavigation:LevelPaused:pause_btn_clicked"), 1);
  // A second press while paused must do nothing. It would otherwise ask for another interstitial,
  // which the count below rules out.
  g.pressBack();
  g.step(0.5f, 10);
  EXPECT_EQ(GameSetup::timePassed, atPause) << "held while paused";
  EXPECT_EQ(g.ads().count("showInterstitial"), 1) << "the back key does not pause twice";

  g.click("Canvas/PauseDialog/Resume");
  EXPECT_TRUE(g.log().contains("Resume"));
  EXPECT_EQ(g.analytics().count("UINavigation:LevelResumed:resume_btn_clicked"), 1);
  EXPECT_FALSE(shown(g, "Canvas/PauseDialog"));
  EXPECT_TRUE(shown(g, "Canvas/HUD"));
  EXPECT_FALSE(GameSetup::pauseActive);
  g.step(0.5f, 2);
  EXPECT_EQ(GameSetup::timePassed, atPause - 1.0f);
  EXPECT_EQ(g.oneShots("button"), 3) << "play, pause and resume";
}

TEST(PauseAndResume, ResumeSwitchesOnACountdownTheSceneHadOff) {
  LevelFixture f;
  // Resume turns the countdown on whatever it was before the pause, so pausing and resuming starts
  // a clock that the level had switched off.
  f.isTimeCount = false;
  GameWorld g(f);
  play(g, 1);
  setupOf(g).Pause();
  setupOf(g).Resume();
  g.step(0.5f);
  EXPECT_TRUE(setupOf(g).isTimeCount);
  // Only the frame after Resume was counted. The frame run by play() cost nothing because the
  // countdown was still off.
  EXPECT_EQ(GameSetup::timePassed, f.maxTime - 0.5f);
}

TEST(PauseAndResume, APauseHoldsTheFinishDelay) {
  GameWorld g(LevelFixture{});
  play(g, 1);
  setupOf(g).LevelFinish(3.0f);
  // Uses 1 s of the 3 s delay. The 20 paused frames add nothing, three more reach 2.5 s and the
  // last one completes it.
  g.step(0.5f, 2);
  setupOf(g).Pause();
  g.step(0.5f, 20);
  EXPECT_FALSE(GameSetup::isLevelFinish);
  setupOf(g).Resume();
  g.step(0.5f, 3);
  EXPECT_FALSE(GameSetup::isLevelFinish) << "2.5 s of game time";
  g.step(0.5f);
  EXPECT_TRUE(GameSetup::isLevelFinish);
}

// ---------------------------------------------------------------- leaving the level

TEST(LeavingTheLevel, RestartReloadsAfterTheFrameWithItsRequestsFirst) {
  GameWorld g(LevelFixture{});
  play(g, 4);
  HealthManager::failcount = 1;
  setupOf(g).Pause();
  // Kept only to compare addresses. Once the scene has been replaced this pointer must not be
  // followed.
  ss::GameObject* before = g.find("MainCamera");
  g.click("Canvas/PauseDialog/Restart");
  EXPECT_EQ(g.find("MainCamera"), before) << "the scene changes at the end of the frame";
  EXPECT_EQ(g.world().time().timeScale, 1.0f);
  // Placement 3 comes from the pause and 2 from the restart, in that order and before the scene
  // goes away.
  EXPECT_EQ(g.ads().placements("showInterstitial"), (std::vector<int>{3, 2}));
  EXPECT_EQ(g.analytics().events.back(), "UINavigation:Levelrestarted:restart_btn_clicked");
  g.step(0.5f);
  EXPECT_NE(g.find("MainCamera"), before);
  EXPECT_EQ(g.world().scenes().activeSceneName(), "levels");
  EXPECT_EQ(LevelSelection::LevelSelect, 4);
  EXPECT_EQ(HealthManager::failcount, 1) << "not reset by a restart";
}

TEST(LeavingTheLevel, NextGoesToTheFollowingLevelNumberAndForgetsTheDeaths) {
  GameWorld g(LevelFixture{});
  MissionSelection::MissionSelect = 6;
  HealthManager::failcount = 2;
  play(g, 30);
  // With no delay, the first frame raises the flag and the second opens the dialog that holds the
  // Next button.
  setupOf(g).LevelFinish(0.0f);
  g.step(0.5f, 2);
  // Stops time so that the check below proves Next itself sets the scale back to 1.
  g.world().setTimeScale(0.0f);
  g.click("Canvas/SuccessDialog/Next");
  // Level 30 is followed by 31: the number simply goes up, and the selected mission stays at 6.
  EXPECT_EQ(LevelSelection::LevelSelect, 31);
  EXPECT_EQ(HealthManager::failcount, 0);
  EXPECT_EQ(MissionSelection::MissionSelect, 6);
  EXPECT_EQ(g.world().time().timeScale, 1.0f);
  g.step(0.5f, 2);
  EXPECT_EQ(textAt(g, "Canvas/MissionStatement/LevelNo"), "Level 31");
  EXPECT_EQ(g.world().scenes().activeSceneName(), "levels");
}

TEST(LeavingTheLevel, NextPassesThroughTheFollowingLevelsStoryWhenTheGameShipsOne) {
  // On the game's own scenes: level 5 leads into mission 2, whose story comes first;
  // level 6 leads straight into level 7, which has none.
  const struct {
    int level;
    const char* next;
  } cases[] = {{5, "story6"}, {6, "levels"}};
  for (const auto& c : cases) {
    // No fixture is passed, so this world runs the game's own scenes, the ones that include
    // stories.
    GameWorld g;
    // Five levels to a mission, rounded up by integer division: level 5 gives 9 / 5 = 1 and level
    // 6 gives 10 / 5 = 2.
    MissionSelection::MissionSelect = (c.level + 4) / 5;
    play(g, c.level);
    setupOf(g).LevelFinish(0.0f);
    g.step(0.5f, 2);
    g.click("Canvas/SuccessDialog/Next");
    // Scene files may still be loading on another thread. Waiting here keeps the result from
    // depending on how fast the disk is.
    g.world().scenes().waitForBackgroundReads();
    g.step(0.5f, 2);
    EXPECT_EQ(LevelSelection::LevelSelect, c.level + 1);
    EXPECT_EQ(g.world().scenes().activeSceneName(), c.next) << "after level " << c.level;
  }
}

TEST(LeavingTheLevel, MainMenuAndChangeSceneLoadTheirBuildIndexAndKeepTheTimeScale) {
  const struct {
    const char* what;
    int expectIndex;
  } cases[] = {{"main", 2}, {"change", 5}};
  for (const auto& c : cases) {
    GameWorld g(LevelFixture{});
    play(g, 1);
    // The pause sets the time scale to 0. Neither way out touches it, unlike Restart and Next, so
    // the next scene starts with time stopped.
    setupOf(g).Pause();
    if (std::string(c.what) == "main")
      g.click("Canvas/PauseDialog/Main");
    else
      setupOf(g).ChangeScene(5);
    g.step(0.5f);
    EXPECT_EQ(g.world().scenes().activeSceneIndex(), c.expectIndex) << c.what;
    EXPECT_EQ(g.world().time().timeScale, 0.0f) << c.what;
  }
}

TEST(LeavingTheLevel, ButtonCheckOnlyLogs) {
  GameWorld g(LevelFixture{});
  play(g, 1);
  setupOf(g).ButtonCheck();
  EXPECT_TRUE(g.log().contains("Button Pressed"));
}

// ---------------------------------------------------------------- continue video and cash

TEST(ContinueVideo, AShownVideoRestartsTheLevelThroughTheShownEvent) {
  GameWorld g(LevelFixture{});
  g.ads().videoAvailable = true;
  // The fake raises its shown event from within the show call, so the whole chain from video to
  // restart runs inside the click.
  g.ads().onShow = RecordingAdMediation::OnShow::RaiseShown;
  play(g, 2);
  playerHealth(g).currentHealth = 0.0f;
  g.step(0.5f, 6);
  // Forgets the interstitial and the failure event from the death, so the lists below hold only
  // what the click causes.
  g.ads().requests.clear();
  g.analytics().events.clear();
  g.click("Canvas/GameOverDialog/Video");
  using R = RecordingAdMediation::Request;
  EXPECT_EQ(g.ads().requests, (std::vector<R>{{"loadRewardedVideo", 4},
                                              {"isRewardedVideoAvailable", 4},
                                              {"showRewardedVideo", 4},
                                              {"isRewardedVideoAvailable", 4}}));
  // The video's event comes before the button's because the shown event fires before the click
  // handler gets to its own logging.
  EXPECT_EQ(g.analytics().events, (std::vector<std::string>{"RewardedVideo:LevelFailRewardedVido:VideoComplete",
                                                            "UINavigation:FailPanel:WatchVideo_btnClicked"}));
  ss::GameObject* before = g.find("MainCamera");
  g.step(0.5f);
  EXPECT_NE(g.find("MainCamera"), before) << "a fresh attempt";
  EXPECT_EQ(LevelSelection::LevelSelect, 2);
}

TEST(ContinueVideo, WithoutAVideoAnInterstitialAndTheRestartComeAtOnce) {
  GameWorld g(LevelFixture{});
  play(g, 2);
  // Runs the time out to reach the time-up dialog, which has its own video button with the same
  // behaviour as the game-over one.
  GameSetup::timePassed = -1.0f;
  g.step(0.5f);
  ASSERT_TRUE(shown(g, "Canvas/TimeUpDialog"));
  g.ads().requests.clear();
  // Set to 0 so that the later check shows the restart path putting it back to 1.
  g.world().setTimeScale(0.0f);
  g.click("Canvas/TimeUpDialog/Video");
  EXPECT_EQ(g.ads().count("showRewardedVideo"), 0);
  EXPECT_EQ(g.ads().placements("showInterstitial"), std::vector<int>{2});
  EXPECT_EQ(g.analytics().count("RewardedVideo:LevelFailRewardedVido:VideoComplete"), 1);
  EXPECT_EQ(g.world().time().timeScale, 1.0f);
  ss::GameObject* before = g.find("MainCamera");
  g.step(0.5f);
  EXPECT_NE(g.find("MainCamera"), before);
}

TEST(Cash, CoinsDeductionHasNoLowerBound) {
  GameWorld g(LevelFixture{});
  play(g, 1);
  g.prefs().setInt(keys::CashPref, 5);
  setupOf(g).CoinsDeduction(20);
  // 5 - 20 is stored as -15, and the HUD shows the minus sign. A caller that must not overdraw has
  // to check the balance first.
  EXPECT_EQ(g.prefs().getInt(keys::CashPref), -15);
  g.step(0.5f);
  EXPECT_EQ(textAt(g, "Canvas/HUD/CashText"), "-15");
}
