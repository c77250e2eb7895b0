// The main menu: first-run cash, banner and return interstitial, play, the links,
// the share button and the exit dialog with the back key.

#include <gtest/gtest.h>

#include "game/menus/MainMenu.h"
#include "game/state/Keys.h"
#include "game/state/GameLinks.h"
#include "platform/services/UrlOpener.h"
#include "tests/game/menus/MenuScenes.h"

using ss::testing::GameWorld;
using ss::testing::LevelFixture;

namespace {

// The fixture registers its own opener and links before a scene loads, so a click on a link is
// recorded in `opener` instead of leaving the game. gtest builds a new fixture for each test, so
// prefs, ad requests, events and log lines held by `g` start afresh, while a second `open()`
// within one test meets what the first visit stored.
class MainMenuTest : public ::testing::Test {
 protected:
  MainMenuTest() {
    g.world().setService<ss::UrlOpener>(&opener);
    g.world().setService<ss::GameLinks>(&links);
  }
  // Loads the scene and runs one frame, so what the menu does on its first frame is done before a
  // test looks. It can be called again in a test to act as a later visit.
  void open() {
    menus_test::loadGameScene(g, "main", "main");
    g.step(0.02f);
  }
  // Reads the object's own flag, not its parents'. The path must exist, since the result of the
  // lookup is dereferenced directly.
  bool shown(const std::string& path) { return g.find(path)->activeSelf(); }
  // The flags come back in the order of the list below, so one comparison with five equal values
  // checks the whole group. Privacy and Exit are not part of it.
  std::vector<bool> menuButtonsShown() {
    std::vector<bool> out;
    for (const char* b : {"Play", "Feedback", "MoreApps", "Facebook", "YouTube"})
      out.push_back(shown(std::string("Canvas/") + b));
    return out;
  }

  GameWorld g{LevelFixture{}};
  ss::RecordingUrlOpener opener;
  // All addresses differ, so a button wired to the wrong link fails its test.
  ss::GameLinks links{"store://game",   "store://maker",  "https://privacy",
                      "https://social", "https://videos", "BRM.mp4"};
};

TEST_F(MainMenuTest, AFreshInstallGetsTwoHundredCashOnceAndABannerWithoutInterstitial) {
  open();
  EXPECT_EQ(g.prefs().getInt(keys::CashPref), 200);
  EXPECT_EQ(g.prefs().getInt(keys::InitialState), 1);
  // The braces make a list holding the single value 0, meaning one banner request at placement 0;
  // it is not an empty list.
  EXPECT_EQ(g.ads().placements("showBanner"), std::vector<int>{0});
  EXPECT_TRUE(g.ads().placements("showInterstitial").empty());
  EXPECT_EQ(g.analytics().events, std::vector<std::string>{"UINavigation:MainMenuOpen:ScreenOpened"});

  g.prefs().setInt(keys::CashPref, 0);  // spent it all
  // The prefs live in `g` and outlast the reload. InitialState is already 1 on this visit, so a
  // balance of 0 must not be taken for a first run.
  open();
  EXPECT_EQ(g.prefs().getInt(keys::CashPref), 0) << "the grant never repeats";
}

TEST_F(MainMenuTest, PlayMovesToRobotSelectionAndEveryLaterVisitShowsTheReturnInterstitial) {
  open();
  g.click("Canvas/Play");
  // The flag and the log line are there as soon as the click returns; the scene itself changes
  // only in the step that follows.
  EXPECT_TRUE(MainMenu::isBackToMainMenu);
  EXPECT_TRUE(g.log().contains("PlayButton"));
  g.step(0.02f);
  EXPECT_EQ(g.world().scenes().activeSceneName(), "robotSelection");

  // Two visits, to show that the first return does not use the flag up.
  for (int visit = 0; visit < 2; ++visit) {
    // Forgets the earlier visit's requests, so the exact lists below describe this visit alone.
    g.ads().requests.clear();
    open();
    EXPECT_EQ(g.ads().placements("showBanner"), std::vector<int>{0});
    EXPECT_EQ(g.ads().placements("showInterstitial"), std::vector<int>{1}) << "visit " << visit;
  }
  // Three openings in all, and still one grant of 200.
  EXPECT_EQ(g.prefs().getInt(keys::CashPref), 200);
}

TEST_F(MainMenuTest, BeginGoesStraightToLevelSelection) {
  open();
  // Called directly instead of through a button. Unlike Play, it leaves the return flag unset.
  g.world().findObjectOfType<MainMenu>()->begin();
  g.step(0.02f);
  EXPECT_EQ(g.world().scenes().activeSceneName(), "levelSelection");
  EXPECT_FALSE(MainMenu::isBackToMainMenu);
}

TEST_F(MainMenuTest, TheBackKeyOpensTheExitDialogOnceAndNoRestoresTheMenu) {
  open();
  EXPECT_FALSE(shown("Canvas/ExitDialogue"));
  g.pressBack();
  g.step(0.02f);
  EXPECT_TRUE(shown("Canvas/ExitDialogue"));
  EXPECT_EQ(menuButtonsShown(), std::vector<bool>(5, false));
  // The dialog asks for placement 0; the interstitial on returning to the menu uses placement 1.
  EXPECT_EQ(g.ads().placements("showInterstitial"), std::vector<int>{0});

  g.pressBack();
  g.step(0.02f);
  EXPECT_TRUE(shown("Canvas/ExitDialogue")) << "the back key never closes the dialog";
  EXPECT_EQ(g.ads().count("showInterstitial"), 1);

  g.click("Canvas/ExitDialogue/No");
  EXPECT_FALSE(shown("Canvas/ExitDialogue"));
  EXPECT_EQ(menuButtonsShown(), std::vector<bool>(5, true));
  EXPECT_FALSE(g.world().quitRequested());

  // The Exit button is the second way to the dialog. No frame is stepped between the two clicks,
  // so the quit request has to follow from the clicks themselves.
  g.click("Canvas/Exit");
  g.click("Canvas/ExitDialogue/Yes");
  EXPECT_TRUE(g.world().quitRequested());
}

TEST_F(MainMenuTest, LinkButtonsOpenTheirAddressesAndTheSocialOnesSendEvents) {
  const struct {
    const char* button;
    const char* url;
    // Null means that the click must send no event at all.
    const char* event;
  } cases[] = {
      {"Feedback", "store://game", nullptr},
      {"MoreApps", "store://maker", nullptr},
      {"Privacy", "https://privacy", nullptr},
      {"Facebook", "https://social", "UINavigation:MainMenuScreen:Facebookbtn_clicked"},
      {"YouTube", "https://videos", "UINavigation:MainMenuScreen:Youtube_clicked"},
  };
  open();
  for (const auto& c : cases) {
    // Drops the previous row's records and, on the first pass, the event sent by opening the menu.
    opener.opened.clear();
    g.analytics().events.clear();
    g.click(std::string("Canvas/") + c.button);
    EXPECT_EQ(opener.opened, std::vector<std::string>{c.url}) << c.button;
    EXPECT_EQ(g.analytics().events, c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{})
        << c.button;
  }
}

TEST_F(MainMenuTest, AnUnsetAddressOpensNothingAndSaysSo) {
  // The world was given a pointer to `links`, so emptying the field here reaches the menu. It is
  // done before the scene loads, so it holds whenever the menu reads it.
  links.storePageUrl.clear();
  open();
  g.click("Canvas/Feedback");
  EXPECT_TRUE(opener.opened.empty());
  EXPECT_TRUE(g.log().containsFragment("no address set for the store page"));
}

}  // namespace
