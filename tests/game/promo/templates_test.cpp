// The promotion templates a menu includes: the persistent holder, the icon strip
// and the two panels, loaded into one screen and filled from the test server.

#include <gtest/gtest.h>

#include "game/promo/FacebookScript.h"
#include "game/promo/JSON_D.h"
#include "game/promo/JSON_Interstitials.h"
#include "game/promo/LocalInterstitialCall.h"
#include "game/promo/imageContainer.h"
#include "tests/game/promo/PromoTestWorld.h"

namespace {

using nlohmann::json;

TEST(PromoTemplates, AMenuWithTheTemplatesFillsTheStripAndBothPanels) {
  promo_test::PromoWorld p;
  p.servePictures();
  // One entry for each of the three places, each with its own link, so a count of one and the
  // opened address tell which feed filled what.
  p.serveJson(
      "/feed.json",
      {{"buttons", json::array({promo_test::entry(p.server(), "red.png", "/t_red.jpg", "https://games.example/red")})},
       {"interstitial",
        json::array({promo_test::entry(p.server(), "green.png", "/t_green.jpg", "https://games.example/green")})}});
  p.serveJson("/exit.json", {{"interstitial", json::array({promo_test::entry(p.server(), "blue.png", "/t_blue.jpg",
                                                                             "https://games.example/blue")})}});
  // The holder stands at the root, apart from the canvas, while the strip and the panels are
  // children of the canvas because they are drawn there.
  p.loadScene(json::array({
                  {{"name", "Promo"}, {"template", "templates/promo_persistent.json"}},
                  {{"name", "Canvas"},
                   {"components", json::array({{{"type", "Canvas"}}, {{"type", "RectTransform"}}})},
                   {"children", json::array({{{"name", "Strip"}, {"template", "templates/promo_icon_strip.json"}},
                                             {{"name", "Panels"}, {"template", "templates/promo_panels.json"}}})}},
              }),
              "main");
  auto* strip = p.game().find("Canvas/Strip")->getComponent<JSON_D>();
  // The game's own feeds fill all three at once; the served feeds then take their place.
  p.game().step(1.0f / 60.0f);
  // The first frame starts the work, this call waits for it to end, and the second frame lets the
  // components take up the results. Without the wait, the flags checked next would depend on
  // timing.
  promo::waitForBackgroundWork();
  p.game().step(1.0f / 60.0f);
  EXPECT_TRUE(strip->initialized && JSON_Interstitials::initializedInterstitials &&
              JSON_Interstitials::exitInterstitialinitialized);
  // The filled flags are already up from the bundled feeds, so waiting on them would return at
  // once. The downloaded marks tell that the served feeds have arrived.
  ASSERT_TRUE(p.settle([&] {
    return imageContainer::jsonDownloaded && JSON_Interstitials::usedPromoFeed.downloaded &&
           JSON_Interstitials::usedExitFeed.downloaded;
  }));
  EXPECT_NE(imageContainer::instance, nullptr);
  EXPECT_NE(imageContainerExit::instance, nullptr);
  EXPECT_NE(FacebookScript::instance.get(), nullptr);
  EXPECT_EQ(strip->url, p.settings().promoFeedUrl);  // filled from the settings
  // Exactly one child, the served entry, shows that the downloaded feed replaced the earlier icons
  // and was not added to them.
  EXPECT_EQ(p.game().find("Canvas/Strip/Content")->transform().children().size(), 1u);
  EXPECT_EQ(p.game().find("Canvas/Panels/InterstitialPanel/Row/Content")->transform().children().size(), 1u);
  EXPECT_TRUE(p.game().find("Canvas/Panels/ExitPanel/ExitGame0")->activeSelf());
  EXPECT_FALSE(p.game().find("Canvas/Panels/ExitPanel/ExitGame1")->activeSelf());

  LocalInterstitialCall::CallExitAd();
  p.game().click("Canvas/Panels/ExitPanel/ExitGame0");
  // Yes asks for an ad and opens no link: the opened list holds just the address of ExitGame0, and
  // there is one ad request.
  p.game().click("Canvas/Panels/ExitPanel/Yes");
  EXPECT_EQ(p.opener().opened, std::vector<std::string>{"https://games.example/blue"});
  EXPECT_EQ(p.game().ads().requests, (std::vector<ss::RecordingAdMediation::Request>{{"showInterstitial", 0}}));
  p.game().click("Canvas/Panels/ExitPanel/No");
  EXPECT_FALSE(p.game().find("Canvas/Panels/ExitPanel")->activeSelf());

  LocalInterstitialCall::CallAd();
  EXPECT_TRUE(p.game().find("Canvas/Panels/InterstitialPanel")->activeSelf());
  // Each panel is closed by its own button, No for the exit panel and Close for this one.
  p.game().click("Canvas/Panels/InterstitialPanel/Close");
  EXPECT_FALSE(p.game().find("Canvas/Panels/InterstitialPanel")->activeSelf());
}

}  // namespace
