// The promotional interstitial and exit panels filled from the two feeds of a
// real HTTP server, and their holder that shows and hides them.

#include <gtest/gtest.h>

#include "game/promo/JSON_Interstitials.h"
#include "game/promo/LocalInterstitialCall.h"
#include "game/promo/imageContainer.h"
#include "tests/game/promo/PromoTestWorld.h"

namespace {

using nlohmann::json;
using promo_test::PromoWorld;

// Gives the object form that scene fields use to point at another object by its path, for example
// {"ref": "Promo/Panels/InterstitialPanel/Bar"}.
json pathRef(const std::string& path) { return {{"ref", path}}; }

// Builds one exit button that starts hidden with a placeholder picture. A button the feed did not
// reach can therefore be told by both marks being unchanged.
json exitButton(int i) {
  return {{"name", "Exit" + std::to_string(i)},
          {"active", false},
          {"components", json::array({{{"type", "RectTransform"}},
                                      {{"type", "Image"}, {"sprite", "ui/placeholder.png"}},
                                      {{"type", "Button"}}})}};
}

/// The holder with its two panels, the exit panel's five buttons and the yes and no buttons, and the feeds' component.
json panelScene(int exitButtons = 5) {
  // Buttons and references are made in one loop so that entry i of ExitPanelBtns points at the
  // child named Exit i. Adding to one list without the other would shift the pairing the tests
  // count on.
  json exits = json::array();
  json exitRefs = json::array();
  for (int i = 0; i < exitButtons; ++i) {
    exits.push_back(exitButton(i));
    exitRefs.push_back(pathRef("Promo/Panels/ExitPanel/Exit" + std::to_string(i)));
  }
  // Both panels start inactive, so a panel found active was shown by a call. LocalInterstitialCall
  // sits on their parent, Panels, which is not switched off along with either of them.
  return json::array({
      {{"name", "Pictures"},
       {"components", json::array({{{"type", "imageContainer"}}, {{"type", "imageContainerExit"}}})}},
      {{"name", "Promo"},
       {"components", json::array({{{"type", "Canvas"}}, {{"type", "RectTransform"}}})},
       {"children",
        json::array(
            {{{"name", "Panels"},
              {"components", json::array({{{"type", "RectTransform"}}, {{"type", "LocalInterstitialCall"}}})},
              {"children",
               json::array({{{"name", "InterstitialPanel"},
                             {"active", false},
                             {"components", json::array({{{"type", "RectTransform"}}})},
                             {"children", json::array({{{"name", "Row"},
                                                        {"components", json::array({{{"type", "RectTransform"}},
                                                                                    {{"type", "PromoRowLayout"}}})}},
                                                       {{"name", "Bar"},
                                                        {"components", json::array({{{"type", "RectTransform"}},
                                                                                    {{"type", "Scrollbar"}}})}}})}},
                            {{"name", "ExitPanel"},
                             {"active", false},
                             {"components", json::array({{{"type", "RectTransform"}}})},
                             {"children", exits}}})}}})}},
      {{"name", "Feeds"},
       {"components",
        json::array({{{"type", "JSON_Interstitials"},
                      {"parentInterstitial", pathRef("Promo/Panels/InterstitialPanel/Row")},
                      {"prefabInterstitialButton", {{"template", "templates/promo_interstitial_button.json"}}},
                      {"ExitPanelBtns", exitRefs},
                      {"horizontalScrollbar2", pathRef("Promo/Panels/InterstitialPanel/Bar")}}})}},
  });
}

// SetUp puts pictures and feeds on the server but loads no scene. Each test loads its own, after
// changing a feed or the number of buttons if it needs to, because the feeds must be in place
// before the components ask for them.
class PanelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    p.servePictures();
    // The order of the entries matters: red becomes child 0 of the row and green child 1. The icon
    // strip's list is left empty because these tests look at the panels alone.
    p.serveJson(
        "/feed.json",
        {{"buttons", json::array()},
         {"interstitial",
          json::array({promo_test::entry(p.server(), "red.png", "/panel_red.jpg", "https://games.example/a"),
                       promo_test::entry(p.server(), "green.png", "/panel_green.jpg", "https://games.example/b")})}});
    serveExitFeed(3);
  }
  // Replaces whatever /exit.json served before, so a test may call it again before loading its
  // scene. Pictures repeat after three, but the paths stay distinct: entry 3 is red again under
  // /exit3.jpg.
  void serveExitFeed(int entries) {
    json list = json::array();
    const char* pictures[] = {"red.png", "green.png", "blue.png"};
    for (int i = 0; i < entries; ++i)
      list.push_back(promo_test::entry(p.server(), pictures[i % 3], "/exit" + std::to_string(i) + ".jpg",
                                       "https://games.example/exit" + std::to_string(i)));
    p.serveJson("/exit.json", {{"interstitial", list}});
  }
  // Runs the world until both static flags are up and passes on settle's verdict. A false result
  // means that at least one panel was still unfilled when settle gave up.
  bool bothFilled() {
    return p.settle(
        [] { return JSON_Interstitials::initializedInterstitials && JSON_Interstitials::exitInterstitialinitialized; });
  }
  ss::GameObject* find(const std::string& path) { return p.game().find(path); }
  // Looks the component up afresh on each call, so it follows a scene change. It needs a loaded
  // scene with the Feeds object, since the pointer is dereferenced without a check.
  JSON_Interstitials& feeds() { return *find("Feeds")->getComponent<JSON_Interstitials>(); }

  PromoWorld p;
};

TEST_F(PanelsTest, BothPanelsAreFilledFromTheirFeeds) {
  p.loadScene(panelScene());
  ASSERT_TRUE(bothFilled());
  auto& row = find("Promo/Panels/InterstitialPanel/Row")->transform();
  ASSERT_EQ(row.children().size(), 2u);
  // The sprite is the cached file, named after the served path (panel_green.jpg) and not after the
  // source picture green.png.
  EXPECT_EQ(row.children()[1]->gameObject().getComponent<ss::Image>()->sprite,
            (p.world().dataDir() / "promo_cache" / "panel_green.jpg").string());
  EXPECT_EQ(row.children()[0]->gameObject().getComponentInChildren<ss::Text>(true)->text, "");
  // Three entries meet five buttons: Exit0 to Exit2 are switched on with their cached pictures,
  // while Exit3 and Exit4 stay hidden with the placeholder.
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    ss::GameObject* button = find("Promo/Panels/ExitPanel/Exit" + std::to_string(i));
    EXPECT_EQ(button->activeSelf(), i < 3);
    const std::string sprite = button->getComponent<ss::Image>()->sprite;
    EXPECT_EQ(sprite, i < 3 ? (p.world().dataDir() / "promo_cache" / ("exit" + std::to_string(i) + ".jpg")).string()
                            : "ui/placeholder.png");
  }
  LocalInterstitialCall::CallAd();
  LocalInterstitialCall::CallExitAd();
  // The third exit button is clicked before the first row button, so the opened links must come in
  // click order, exit2 and then a, which also shows that each button kept its own link.
  find("Promo/Panels/ExitPanel/Exit2")->getComponent<ss::Button>()->Click();
  row.children()[0]->gameObject().getComponent<ss::Button>()->Click();
  EXPECT_EQ(p.opener().opened, (std::vector<std::string>{"https://games.example/exit2", "https://games.example/a"}));
  EXPECT_EQ(feeds().someAdsClass.size(), 5u);
  EXPECT_TRUE(p.game().log().contains("Image Containder has reached2"));
  EXPECT_TRUE(p.game().log().contains("Interstitial Downloading from the web"));
  // One picture is kept for each feed entry, three here, however many buttons the panel has.
  EXPECT_EQ(imageContainerExit::instance->interstitials.size(), 3u);
}

TEST_F(PanelsTest, PanelsShowOnlyOnceFilledAndTheExitButtonsAct) {
  p.loadScene(panelScene());
  // A single frame lets the components start while the panels are still unfilled, which is the
  // state the next two calls are meant to meet.
  p.game().step(1.0f / 60.0f);
  ss::GameObject* interstitial = find("Promo/Panels/InterstitialPanel");
  ss::GameObject* exitPanel = find("Promo/Panels/ExitPanel");
  LocalInterstitialCall::CallAd();
  LocalInterstitialCall::CallExitAd();
  EXPECT_FALSE(interstitial->activeSelf());
  EXPECT_FALSE(exitPanel->activeSelf());
  // The log texts are matched to the letter, including their spelling and trailing spaces, so
  // tidying a message in the game breaks these checks.
  EXPECT_TRUE(p.game().log().contains("Local Intrerstitial has been called "));
  EXPECT_TRUE(p.game().log().contains("Local Intrerstitial not loadede "));

  ASSERT_TRUE(bothFilled());
  LocalInterstitialCall::CallAd();
  LocalInterstitialCall::CallExitAd();
  EXPECT_TRUE(interstitial->activeSelf());
  EXPECT_TRUE(exitPanel->activeSelf());
  auto* holder = find("Promo/Panels")->getComponent<LocalInterstitialCall>();
  // Yes asks for an interstitial at placement 0 on each press and leaves the panel open, so two
  // presses give two equal requests. No is what closes it.
  holder->yes_btn();
  holder->yes_btn();
  EXPECT_TRUE(exitPanel->activeSelf());
  EXPECT_EQ(p.game().ads().requests,
            (std::vector<ss::RecordingAdMediation::Request>{{"showInterstitial", 0}, {"showInterstitial", 0}}));
  holder->no_btn();
  EXPECT_FALSE(exitPanel->activeSelf());
}

TEST_F(PanelsTest, ALaterComponentAfterBothAreFilledDownloadsNothingAndShowsTheSamePictures) {
  p.loadScene(panelScene());
  ASSERT_TRUE(bothFilled());
  // Taken once both panels are filled, so any later rise in the count can come only from the
  // second scene.
  const int requests = p.server().totalRequests();
  const std::string firstPicture = find("Promo/Panels/InterstitialPanel/Row")
                                       ->transform()
                                       .children()[0]
                                       ->gameObject()
                                       .getComponent<ss::Image>()
                                       ->sprite;
  // The static flags and pictures outlive the scene, which is what lets a new component fill new
  // panels without the server.
  p.loadScene(panelScene(), "again");
  p.game().step(1.0f / 60.0f);  // the new panels are rebuilt from the run's pictures in their first frame
  EXPECT_EQ(find("Promo/Panels/InterstitialPanel/Row")->transform().children().size(), 2u);
  EXPECT_EQ(find("Promo/Panels/InterstitialPanel/Row")
                ->transform()
                .children()[0]
                ->gameObject()
                .getComponent<ss::Image>()
                ->sprite,
            firstPicture);
  EXPECT_TRUE(find("Promo/Panels/ExitPanel/Exit0")->activeSelf());
  // The condition can never hold, so settle uses up its whole allowance and gives a stray download
  // the chance to show in the request count.
  p.settle([] { return false; }, 3);
  EXPECT_EQ(p.server().totalRequests(), requests);
}

TEST_F(PanelsTest, AnExitFeedLongerThanThePanelStopsAtTheFirstMissingButton) {
  serveExitFeed(4);
  // Three buttons against four entries: indices 0 to 2 find a button and index 3 does not. The
  // exit flag then stays down, which is why the test cannot wait with bothFilled.
  p.loadScene(panelScene(3));
  p.settle([] { return false; }, 12);
  EXPECT_TRUE(JSON_Interstitials::initializedInterstitials);
  EXPECT_FALSE(JSON_Interstitials::exitInterstitialinitialized);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(find("Promo/Panels/ExitPanel/Exit" + std::to_string(i))->activeSelf());
  EXPECT_EQ(imageContainerExit::instance->interstitials.size(), 4u);  // the fourth picture was obtained first
  EXPECT_TRUE(p.game().log().containsFragment("exit panel has no button 3"));
}

TEST_F(PanelsTest, FeedErrorsAreLoggedAndLeaveThePanelUnfilled) {
  p.server().serve("/exit.json", ss::testing::HttpRoute{404, "text/plain", "gone"});
  // The second kind of failure: the request succeeds and the text is valid JSON, but interstitial
  // is a number where a list is expected. Neither flag may rise from it.
  p.server().serve("/feed.json", ss::testing::HttpRoute{200, "application/json", "{\"interstitial\": 3}"});
  p.loadScene(panelScene());
  p.settle([] { return false; }, 6);
  EXPECT_TRUE(p.game().log().contains("ERROR: HTTP 404 Not Found"));
  EXPECT_FALSE(JSON_Interstitials::initializedInterstitials);
  EXPECT_FALSE(JSON_Interstitials::exitInterstitialinitialized);
}

TEST_F(PanelsTest, TheRowScrollsOnlyAfterItIsFilled) {
  p.loadScene(panelScene());
  auto* bar = find("Promo/Panels/InterstitialPanel/Bar")->getComponent<ss::Scrollbar>();
  p.game().step(1.0f / 60.0f, 2);
  EXPECT_EQ(bar->value(), 0.0f);
  ASSERT_TRUE(bothFilled());
  // Read after filling because settle has run frames of its own, so the bar may already have
  // moved. Four more frames add 0.002, or 0.0005 a frame on average.
  const float start = bar->value();
  p.game().step(1.0f / 60.0f, 4);
  EXPECT_NEAR(bar->value(), start + 0.002f, 1e-6);
}

}  // namespace
