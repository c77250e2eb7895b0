// The next-level panel's rewarded video.

#include <gtest/gtest.h>

#include "game/level/GameSetup.h"
#include "game/level/HealthManager.h"
#include "game/menus/HanddlingRewardedVideos.h"
#include "game/menus/LevelSelection.h"
#include "game/state/Keys.h"
#include "platform/ui/UiComponents.h"
#include "tests/support/GameWorld.h"

using ss::RecordingAdMediation;
using ss::testing::GameWorld;
using ss::testing::LevelFixture;

namespace {

// The reward depends on three things that the tests vary: the static flag on GameSetup, whether
// the panel is open, and a shown video at placement 4. A video arrives either through the panel's
// button, with the recording ads raising the event during the show call, or straight from
// `raiseShown`, with no request made.
class NextLevelPanel : public ::testing::Test {
 protected:
  /// Level 12 with the panel open, as after a third death.
  void SetUp() override {
    // The statics are set before the levels load, so the scene comes up with level 12 and three
    // failures already in place.
    HealthManager::failcount = 3;
    LevelSelection::LevelSelect = 12;
    g.loadLevels();
    g.step(0.5f);
    setup().btn_Play();
    setup().next_level_rewardedVideo();
    // A fatal failure here makes gtest skip the test body, so no test runs against a closed panel.
    ASSERT_TRUE(g.find("Canvas/NextLevelPanel")->activeInHierarchy());
    // Removes what loading the level and opening the panel asked for, so request lists in the
    // tests begin at the click.
    g.ads().requests.clear();
  }
  // Looked up on each call and not kept, so a test that moves on to another level never holds a
  // component of the earlier scene.
  GameSetup& setup() { return *g.find("MainCamera")->getComponent<GameSetup>(); }
  std::string caption() { return g.find("Canvas/MissionStatement/LevelNo")->getComponent<ss::Text>()->text; }

  GameWorld g{LevelFixture{}};
};

}  // namespace

TEST_F(NextLevelPanel, AShownVideoMovesOnToTheNextLevel) {
  g.ads().videoAvailable = true;
  g.ads().onShow = RecordingAdMediation::OnShow::RaiseShown;
  g.click("Canvas/NextLevelPanel/Video");
  EXPECT_TRUE(GameSetup::unlock_next_level_reward_bool);
  using R = RecordingAdMediation::Request;
  // The order matters as well as the content: load, ask, show, all at placement 4. The last query
  // comes after the show call.
  EXPECT_EQ(g.ads().requests, (std::vector<R>{{"loadRewardedVideo", 4},
                                              {"isRewardedVideoAvailable", 4},
                                              {"showRewardedVideo", 4},
                                              {"isRewardedVideoAvailable", 4}}));
  // 12 + 1 = 13, already set when the click returns. The failure count, 3 from SetUp, is cleared
  // in the same pass.
  EXPECT_EQ(LevelSelection::LevelSelect, 13);
  EXPECT_EQ(HealthManager::failcount, 0);
  EXPECT_GE(g.prefs().getInt(keys::LevelOpen), 13);
  EXPECT_EQ(g.analytics().count("RewardedVideo:NextLevelVideo:VideoComplete"), 1);
  EXPECT_EQ(g.analytics().count("UINavigation:After_2_fails_panel:WatchVideo_btnClicked"), 1);
  // The caption belongs to the scene, so it is read only after two more frames. A time scale of 1
  // shows that play is not left paused behind the panel.
  g.step(0.5f, 2);
  EXPECT_EQ(caption(), "Level 13");
  EXPECT_EQ(g.world().time().timeScale, 1.0f);
}

TEST_F(NextLevelPanel, WithoutAVideoAnInterstitialAndNothingUnlocked) {
  g.click("Canvas/NextLevelPanel/Video");
  // This test leaves `videoAvailable` at its default, so the click falls back to the interstitial
  // at placement 2 and no show request follows.
  EXPECT_EQ(g.ads().placements("showInterstitial"), std::vector<int>{2});
  EXPECT_EQ(g.ads().count("showRewardedVideo"), 0);
  EXPECT_EQ(g.analytics().count("UINavigation:After_2_fails_panel:WatchVideo_btnClicked"), 1);
  EXPECT_EQ(LevelSelection::LevelSelect, 12);
  EXPECT_EQ(g.prefs().getInt(keys::LevelOpen), 0);
  g.step(0.5f, 2);
  EXPECT_TRUE(g.find("Canvas/NextLevelPanel")->activeInHierarchy()) << "the panel stays up";
  EXPECT_EQ(caption(), "Level 12");
}

TEST_F(NextLevelPanel, WithTheFlagLeftSetAnyShownVideoWhileThePanelIsOpenMovesOn) {
  GameSetup::unlock_next_level_reward_bool = true;
  // Nothing was requested here. The flag together with the open panel is enough, whoever asked for
  // the video.
  g.ads().raiseShown(4);  // a video another control asked for
  EXPECT_EQ(LevelSelection::LevelSelect, 13);
  g.step(0.5f, 2);
  EXPECT_EQ(caption(), "Level 13");
}

TEST_F(NextLevelPanel, WithThePanelClosedAShownVideoOnlyRestarts) {
  GameSetup::unlock_next_level_reward_bool = true;
  g.click("Canvas/NextLevelPanel/Back");
  // Back closes the panel but the flag stays set, so this test separates the two conditions: with
  // the flag alone the level stays 12, and the event counted is the level-fail one.
  ASSERT_FALSE(g.find("Canvas/NextLevelPanel")->activeInHierarchy());
  g.ads().raiseShown(4);
  EXPECT_EQ(LevelSelection::LevelSelect, 12);
  EXPECT_EQ(g.analytics().count("RewardedVideo:LevelFailRewardedVido:VideoComplete"), 1);
}

TEST_F(NextLevelPanel, WithoutTheFlagAShownVideoGrantsNothing) {
  // The flag is static, so its starting value is checked first; otherwise the result below would
  // prove nothing.
  ASSERT_FALSE(GameSetup::unlock_next_level_reward_bool);
  g.ads().raiseShown(4);
  EXPECT_EQ(LevelSelection::LevelSelect, 12);
  EXPECT_EQ(g.analytics().count("RewardedVideo:NextLevelVideo:VideoComplete"), 0);
}
