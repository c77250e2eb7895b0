// The splash video and the main menu's first-visit loading panel.

#include <gtest/gtest.h>

#include "game/menus/LoadingFirstScene.h"
#include "game/menus/SplashScreen.h"
#include "game/promo/JSON_Interstitials.h"
#include "game/state/GameLinks.h"
#include "platform/ui/UiComponents.h"
#include "platform/video/VideoScreen.h"
#include "platform/video/VideoTypes.h"
#include "tests/game/menus/MenuScenes.h"

using ss::testing::GameWorld;
using ss::testing::LevelFixture;

namespace {

// ---------------------------------------------------------------- splash

class SplashTest : public ::testing::Test {
 protected:
  SplashTest() { ss::registerVideoTypes(g.world().registry()); }

  /// Steps 0.1 s frames (letting the decoder keep up) until the main menu is active,
  /// checking on every frame that the menu is asked for only once the video has ended;
  /// returns the frames stepped, or -1 when the menu never came.
  int runUntilMainMenu() {
    for (int frame = 0; frame < 100; ++frame) {
      if (g.world().scenes().activeSceneName() == "main") return frame;
      auto* video = g.world().findObjectOfType<ss::VideoScreen>();
      auto* splash = g.world().findObjectOfType<SplashScreen>();
      if (video && splash) {
        EXPECT_TRUE(!splash->sceneLoad() || video->finished()) << "frame " << frame;
        video->waitForDecoder();
      }
      g.world().scenes().waitForBackgroundReads();
      g.step(0.1f);
    }
    return -1;
  }

  GameWorld g;  // the game's own assets: the real splash video
};

TEST_F(SplashTest, PlaysTheVideoToItsEndAndThenLoadsTheMainMenu) {
  g.world().scenes().loadNow("SplashScreen");
  auto* splash = g.world().findObjectOfType<SplashScreen>();
  ASSERT_NE(splash, nullptr);
  EXPECT_EQ(splash->sceneToLoad, "main");
  EXPECT_EQ(g.world().findObjectOfType<ss::VideoScreen>()->file, "BRM.mp4");

  // Headless, the video is decoded to its end as fast as it goes, then the menu loads.
  EXPECT_GT(runUntilMainMenu(), 0);
  EXPECT_FALSE(g.log().containsFragment("SplashScreen:")) << "no error on the way";
  for (const auto& line : g.log().lines()) EXPECT_NE(line.level, ss::LogLevel::Error) << line.text;
}

TEST_F(SplashTest, TheVideoFileIsASettingAndAMissingFileGoesStraightOn) {
  g.world().ownService(std::make_unique<ss::GameLinks>(ss::GameLinks{.splashVideo = "absent.mp4"}));
  g.world().scenes().loadNow("SplashScreen");
  EXPECT_EQ(g.world().findObjectOfType<ss::VideoScreen>()->file, "absent.mp4");
  const int frames = runUntilMainMenu();
  EXPECT_GT(frames, 0);
  EXPECT_LE(frames, 3) << "no video: straight on";
}

// ---------------------------------------------------------------- loading panel

class LoadingPanelTest : public ::testing::Test {
 protected:
  /// Opens the main menu; `stripReady` is what the icon strip reports.
  void openMenu(bool stripReady = false) {
    menus_test::loadGameScene(g, "main", "main");
    loading = g.world().findObjectOfType<LoadingFirstScene>();
    ASSERT_NE(loading, nullptr);
    stripReady_ = stripReady;
    loading->iconStripReady = [this] { return stripReady_; };
  }
  float fill() {
    return g.find("Canvas/LoadingPanel/LoadingBarFrame/LoadingBar")->getComponent<ss::Image>()->fillAmount();
  }
  bool panelShown() { return g.find("Canvas/LoadingPanel")->activeSelf(); }
  bool iconsShown() { return g.find("Canvas/AdIconPanel")->activeSelf(); }
  /// Frames until the icon panel shows (bounded); -1 when it never did.
  int framesUntilIcons(int limit) {
    for (int frame = 1; frame <= limit; ++frame) {
      g.step(0.02f);
      if (iconsShown()) return frame;
    }
    return -1;
  }

  GameWorld g{LevelFixture{}};
  LoadingFirstScene* loading = nullptr;
  bool stripReady_ = false;
};

TEST_F(LoadingPanelTest, BothFeedsReadyFromTheStartFillTheBarOnTheFiftyFirstFrame) {
  JSON_Interstitials::initializedInterstitials = true;
  openMenu(true);
  EXPECT_TRUE(LoadingFirstScene::isFirstLoading);
  g.step(0.02f, 50);
  EXPECT_TRUE(panelShown());
  EXPECT_FALSE(iconsShown());
  EXPECT_LT(fill(), 1.0f);
  g.step(0.02f);
  EXPECT_EQ(fill(), 1.0f);
  EXPECT_TRUE(iconsShown());
  EXPECT_FALSE(panelShown());
}

TEST_F(LoadingPanelTest, OneReadyFeedIsNotEnoughAndTheBarStillFillsSlowlyWithoutNetwork) {
  const struct { bool strip, interstitials; } cases[] = {{false, false}, {true, false}, {false, true}};
  for (const auto& c : cases) {
    LoadingFirstScene::isFirstLoading = false;
    JSON_Interstitials::initializedInterstitials = c.interstitials;
    openMenu(c.strip);
    const int frames = framesUntilIcons(2100);
    EXPECT_GE(frames, 2000) << "strip " << c.strip << ", interstitials " << c.interstitials;
    EXPECT_LE(frames, 2001);
    EXPECT_FALSE(panelShown());
  }
}

TEST_F(LoadingPanelTest, FeedsReadyPartWayFinishTheRestAtTheFastStep) {
  openMenu(false);
  g.step(0.02f, 1000);
  EXPECT_NEAR(fill(), 0.5f, 0.001f);
  EXPECT_LT(fill(), 0.5f);
  EXPECT_TRUE(panelShown());
  stripReady_ = true;
  JSON_Interstitials::initializedInterstitials = true;
  g.step(0.02f, 25);
  EXPECT_FALSE(iconsShown());
  g.step(0.02f);
  EXPECT_TRUE(iconsShown());
  EXPECT_FALSE(panelShown());
}

TEST_F(LoadingPanelTest, ASecondVisitInTheSameRunHidesThePanelAtOnceAndTheHiddenBarStillFills) {
  JSON_Interstitials::initializedInterstitials = true;
  openMenu(true);
  g.step(0.02f, 60);
  ASSERT_TRUE(iconsShown());

  openMenu(true);
  EXPECT_FALSE(panelShown()) << "hidden before the first frame";
  EXPECT_FALSE(iconsShown());
  EXPECT_EQ(framesUntilIcons(100), 51);
  EXPECT_FALSE(panelShown());
}

}  // namespace
