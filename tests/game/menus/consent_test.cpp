// The consent screen: asked once, the ad service started with the answer on every
// run, and the move on to the splash (at once after an earlier yes, after 2 s after
// an earlier no, 0.5 s after an answer).

#include <gtest/gtest.h>

#include "game/menus/UserConsentManager.h"
#include "game/state/Keys.h"
#include "tests/game/menus/MenuScenes.h"

using ss::testing::GameWorld;
using ss::testing::LevelFixture;

namespace {

// Runs the game's consent scene in a test world and reads the outcome from three places: stored
// preferences, the ad service's recorded starts and the active scene name. Earlier answers must be
// stored before open(), which loads the scene and runs its first frame. The name given to open()
// matters too: under "consent" the screen moves on to the splash, under another name it stays.
// Waits are counted in quarter-second steps after that first frame.
class ConsentTest : public ::testing::Test {
 protected:
  void open(const std::string& asName = "consent") {
    menus_test::loadGameScene(g, "consent", asName);
    g.step(0.25f);
  }
  bool shown(const std::string& path) { return g.find(path)->activeSelf(); }
  std::string scene() { return g.world().scenes().activeSceneName(); }
  // The consent value passed with each start, in order, so both the number of starts and their
  // answers can be checked.
  std::vector<int> starts() { return g.ads().placements("start"); }

  GameWorld g{LevelFixture{}};
};

TEST_F(ConsentTest, FirstRunShowsTheTermsAndWaitsForTheAnswer) {
  open();
  EXPECT_TRUE(shown("Canvas/TermsPanel"));
  EXPECT_TRUE(shown("Canvas/Background"));
  EXPECT_FALSE(shown("Canvas/PrivacyButton"));
  // Ten seconds, well past either timed move, so only an answer can end the wait.
  g.step(0.5f, 20);
  EXPECT_EQ(scene(), "consent");
  EXPECT_TRUE(starts().empty()) << "no ad service before the answer";
}

struct AnswerCase {
  const char* button;
  int consent;
};

// Each case pairs a button with the value it must store and pass to the service.
class ConsentAnswerTest : public ConsentTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ConsentAnswerTest, TheAnswerIsStoredStartsTheServiceAndTheSplashFollowsHalfASecondLater) {
  open();
  g.click(std::string("Canvas/TermsPanel/") + GetParam().button);
  EXPECT_EQ(g.prefs().getInt(keys::userConsent), GetParam().consent);
  EXPECT_EQ(g.prefs().getInt(keys::TermsShown), 1);
  EXPECT_EQ(starts(), std::vector<int>{GetParam().consent});
  EXPECT_FALSE(shown("Canvas/TermsPanel"));
  // Two quarter steps: still on the screen at 0.25 s, gone at 0.5 s.
  g.step(0.25f);
  EXPECT_EQ(scene(), "consent");
  g.step(0.25f);
  EXPECT_EQ(scene(), "SplashScreen");
  EXPECT_EQ(starts().size(), 1u) << "the service is started once";
}

INSTANTIATE_TEST_SUITE_P(YesAndNo, ConsentAnswerTest, ::testing::Values(AnswerCase{"Yes", 1}, AnswerCase{"No", 0}),
                         [](const auto& info) { return std::string(info.param.button); });

TEST_F(ConsentTest, AfterAnEarlierYesTheSplashLoadsAtOnceWithConsent) {
  g.prefs().setInt(keys::userConsent, 1);
  g.prefs().setInt(keys::TermsShown, 1);
  open();
  EXPECT_EQ(scene(), "SplashScreen");
  EXPECT_EQ(starts(), std::vector<int>{1});
}

TEST_F(ConsentTest, AfterAnEarlierNoTheScreenStaysTwoSecondsAndTheServiceStartsWithoutConsent) {
  g.prefs().setInt(keys::userConsent, 0);
  g.prefs().setInt(keys::TermsShown, 1);
  open();
  EXPECT_FALSE(shown("Canvas/TermsPanel"));
  // The service has started by the first frame; only the scene change waits.
  EXPECT_EQ(starts(), std::vector<int>{0});
  g.step(0.25f, 7);  // 1.75 s after the first frame
  EXPECT_EQ(scene(), "consent");
  g.step(0.25f);
  EXPECT_EQ(scene(), "SplashScreen");
}

TEST_F(ConsentTest, InAnotherSceneItOffersThePrivacyButtonAndAnswersWithoutMoving) {
  g.prefs().setInt(keys::userConsent, 1);
  g.prefs().setInt(keys::TermsShown, 1);
  open("main");
  EXPECT_FALSE(shown("Canvas/Background"));
  EXPECT_TRUE(shown("Canvas/PrivacyButton"));
  // Here an earlier yes starts nothing on load; the start comes with the new answer.
  EXPECT_TRUE(starts().empty());
  g.world().findObjectOfType<UserConsentManager>()->OnClickNo();
  EXPECT_EQ(g.prefs().getInt(keys::userConsent), 0);
  EXPECT_EQ(starts(), std::vector<int>{0});
  // Three seconds, longer than both the 0.5 s and the 2 s delay, so a move would have shown.
  g.step(0.25f, 12);
  EXPECT_EQ(scene(), "main");
}

}  // namespace
