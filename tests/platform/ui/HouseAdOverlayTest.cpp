// The house ads' overlay: what each card draws, closing only once closable (by a
// click or tap on X, the back key or the gamepad), and the game UI held meanwhile.

#include <gtest/gtest.h>

#include "platform/render/FontLibrary.h"
#include "platform/services/DesktopShareBridge.h"
#include "platform/services/DesktopShareOverlay.h"
#include "platform/services/HouseAdMediation.h"
#include "platform/services/HouseAdOverlay.h"
#include "platform/services/UrlOpener.h"
#include "tests/platform/ui/UiTestScene.h"

namespace ss::uitest {
namespace {

// Keeps the drawing order and skips the other kinds of command, for which get_if gives null.
std::vector<std::string> textsOf(const std::vector<render::OverlayCommand>& commands) {
  std::vector<std::string> out;
  for (const auto& c : commands)
    if (const auto* t = std::get_if<render::OverlayText>(&c)) out.push_back(t->text);
  return out;
}

// Compares whole strings, so a line that merely contains the text does not count.
bool has(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class HouseAds : public ::testing::Test {
 protected:
  HouseAds() : ads({true, 3.0f, 2.0f}) {
    m.world().setService<HouseAdMediation>(&ads);  // the overlay draws the house card
    m.world().setService<AdMediation>(&ads);       // the UI asks any ad service
    // The world takes ownership of the overlay; the pointer kept here only lets the tests call it
    // directly.
    overlay = m.world().addSystem(std::make_unique<HouseAdOverlay>(std::vector<std::string>{"Alpha", "Beta"}));
  }
  std::vector<std::string> drawnTexts() {
    std::vector<render::OverlayCommand> out;
    overlay->appendOverlay(m.world(), {1280, 720}, out);
    return textsOf(out);
  }
  // Rectangles are left, top, width and height, so half the size is added to reach the middle.
  glm::vec2 closeButton() const {
    const glm::vec4 r = HouseAdOverlay::closeButtonRect({1280, 720});
    return {r.x + r.z * 0.5f, r.y + r.w * 0.5f};
  }
  /// Real time passes frame by frame (the overlay advances the card).
  void wait(float seconds) {
    // Adding 0.5 rounds to the nearest frame. 2.1 s is 105 frames of 0.02 s, and a product just
    // under 105 would otherwise be cut to 104.
    for (int i = 0; i < static_cast<int>(seconds * 50.0f + 0.5f); ++i) {
      m.world().step(0.02f);
      m.input.beginFrame();
    }
  }

  MenuWorld m;
  HouseAdMediation ads;
  HouseAdOverlay* overlay = nullptr;
};

TEST_F(HouseAds, TheInterstitialPromotesAGameAndShowsCloseOnlyOnceClosable) {
  // The number also picks the promoted game: 1 brings up Beta, the second name given to the
  // overlay, and 0 brings up Alpha.
  ads.showInterstitial(1);
  auto texts = drawnTexts();
  EXPECT_TRUE(has(texts, "Steelshift Studio presents"));
  EXPECT_TRUE(has(texts, "Beta"));
  EXPECT_FALSE(has(texts, "X"));
  wait(2.1f);
  EXPECT_TRUE(has(drawnTexts(), "X"));
}

// The card reads as an ad of the studio's own: nearly the whole screen, the promoted
// game's picture in its shape (loaded once), its name and line, and a call to action;
// without a picture, the card's own art fills the picture's room.
TEST_F(HouseAds, TheInterstitialFillsTheScreenWithThePromotedGamesPictureNameAndCallToAction) {
  overlay->setPromoted(
      std::vector<HouseAdOverlay::PromotedGame>{{"Alpha", "Race the night", "promo/alpha.jpg"}, {"Beta", "", ""}});
  std::vector<std::string> asked;
  // The loader hands back texture 7 at 420x360. That number is how the poster is found among the
  // drawn quads further down, and the size is what its proportions are checked against.
  overlay->setPictureLoader([&asked](const std::string& file) {
    asked.push_back(file);
    return HouseAdOverlay::Picture{{7}, {420, 360}};
  });
  const glm::ivec2 screen{1280, 720};
  const glm::vec4 card = HouseAdOverlay::cardRect(screen);
  EXPECT_GE(card.z * card.w, 0.8f * 1280.0f * 720.0f) << "a full-screen card, not a box in the middle";

  ads.showInterstitial(0);
  std::vector<render::OverlayCommand> out;
  for (int frame = 0; frame < 3; ++frame) {
    // appendOverlay only adds to the list, so it is emptied each frame to leave just the last
    // frame's drawing.
    out.clear();
    overlay->appendOverlay(m.world(), screen, out);
  }
  EXPECT_EQ(asked, std::vector<std::string>{"promo/alpha.jpg"}) << "loaded once";
  const auto texts = textsOf(out);
  for (const char* line : {"Steelshift Studio presents", "Alpha", "Race the night", HouseAdOverlay::kCallToAction})
    EXPECT_TRUE(has(texts, line)) << line;
  const render::OverlayQuad* poster = nullptr;
  for (const auto& c : out)
    if (const auto* q = std::get_if<render::OverlayQuad>(&c); q && q->texture.value == 7) poster = q;
  ASSERT_NE(poster, nullptr) << "the promoted game's picture is on the card";
  const glm::vec4 room = HouseAdOverlay::pictureRect(screen);
  EXPECT_NEAR(poster->rect.width / poster->rect.height, 420.0f / 360.0f, 0.01f) << "its shape kept";
  // The height is what limits the picture on this screen: it fills the room from top to bottom,
  // and the next checks see that the resulting width still fits.
  EXPECT_NEAR(poster->rect.height, room.w, 0.5f) << "as large as its room allows";
  EXPECT_GE(poster->rect.x, room.x);
  EXPECT_LE(poster->rect.x + poster->rect.width, room.x + room.z);
  const glm::vec4 action = HouseAdOverlay::callToActionRect(screen);
  EXPECT_GT(action.y, room.y + room.w) << "the call to action sits under the picture";
  EXPECT_LE(action.y + action.w, card.y + card.w);

  // A game without a picture: the card's art (plain quads) fills the room; nothing is loaded.
  ads.requestClose();
  // The request just above comes at 0 s and is refused. After 2.1 s, past the 2 s minimum, the
  // next one closes the card.
  wait(2.1f);
  ads.requestClose();
  // A new service has no earlier card on record, so its first interstitial is sure to show.
  HouseAdMediation other({true, 3.0f, 2.0f});
  m.world().setService<HouseAdMediation>(&other);
  other.showInterstitial(1);
  out.clear();
  overlay->appendOverlay(m.world(), screen, out);
  EXPECT_EQ(asked.size(), 1u);
  // Counts quads without a texture that lie wholly inside the picture's room, with half a pixel of
  // tolerance at the right and bottom edges.
  int inRoom = 0;
  for (const auto& c : out)
    if (const auto* q = std::get_if<render::OverlayQuad>(&c))
      if (!q->texture.valid() && q->rect.x >= room.x && q->rect.y >= room.y &&
          q->rect.x + q->rect.width <= room.x + room.z + 0.5f && q->rect.y + q->rect.height <= room.y + room.w + 0.5f)
        ++inRoom;
  EXPECT_GE(inRoom, 5) << "the card's own art";
  EXPECT_TRUE(has(textsOf(out), "Beta"));
  // The other service is a local about to be destroyed, so the world has to point back at the
  // fixture's before the test ends.
  m.world().setService<HouseAdMediation>(&ads);
}

// The call to action opens the promoted game's page at once (before the card can be
// closed), the card staying up; when no browser took the page the card says so.
TEST_F(HouseAds, TheCallToActionOpensThePromotedGamesPageAndSaysSoWhenNoBrowserTookIt) {
  overlay->setPromoted(std::vector<HouseAdOverlay::PromotedGame>{{"Alpha", "Race the night", "", "https://a.test/"},
                                                                 {"Beta", "Fly", "", "https://b.test/"}});
  std::vector<std::string> opened;
  std::function<void(bool)> answer;
  // Stands in for the browser: it notes the link and stores the callback, so the test decides when
  // the answer comes and what it is.
  overlay->setPageOpener([&](const std::string& link, std::function<void(bool)> done) {
    opened.push_back(link);
    answer = std::move(done);
  });
  const glm::vec4 action = HouseAdOverlay::callToActionRect({1280, 720});
  const glm::vec2 middle{action.x + action.z * 0.5f, action.y + action.w * 0.5f};
  // An interval of 0 lifts the cap, since the loop shows two interstitials only seconds apart.
  HouseAdMediation uncapped({true, 3.0f, 2.0f, 0.0f});
  m.world().setService<HouseAdMediation>(&uncapped);
  m.world().setService<AdMediation>(&uncapped);
  // The failing round comes first, so the second one also proves that the message does not carry
  // over to the next card.
  for (const bool handedOver : {false, true}) {
    SCOPED_TRACE(handedOver ? "a browser took it" : "no browser");
    uncapped.showInterstitial(1);
    // Far below the 2 s minimum, so the button must work while the card still refuses to close.
    wait(0.2f);
    m.click(middle);
    ASSERT_EQ(opened, std::vector<std::string>{"https://b.test/"});
    EXPECT_TRUE(uncapped.blocksInput()) << "the card stays";
    EXPECT_TRUE(m.probe->calls.empty()) << "the click does not reach the game";
    answer(handedOver);
    const auto texts = drawnTexts();
    // The message takes the place of the game's own line: when the page did not open, "Fly" is
    // gone, and otherwise it is still there.
    EXPECT_EQ(has(texts, HouseAdOverlay::kPageNotOpened), !handedOver);
    EXPECT_EQ(has(texts, "Fly"), handedOver);
    opened.clear();
    // Closed, and the next card shown in the same frame: it starts afresh.
    wait(2.0f);
    // 0.2 s and 2 s of waiting exceed the minimum, so the request must succeed. The assertion
    // stops the test if it does not, because the next round needs a new card.
    ASSERT_TRUE(uncapped.requestClose());
  }
  m.world().setService<HouseAdMediation>(&ads);
  m.world().setService<AdMediation>(&ads);
}

// One way of asking the card to close. act is a plain function pointer, to which the lambdas below
// convert because they capture nothing; what they need comes in as arguments.
struct CloseWay {
  const char* name;
  void (*act)(HouseAds&, MenuWorld&, glm::vec2 closeButton);
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second Test base
// beside the one HouseAds already has.
class HouseAdsClose : public HouseAds, public ::testing::WithParamInterface<CloseWay> {};

TEST_P(HouseAdsClose, ClosesOnlyAfterTheMinimumTime) {
  ads.showInterstitial(0);
  // The same action is tried at about 1 s and again after 1.1 s more, on either side of the 2 s
  // minimum. The early try must change nothing, and neither may reach a game button.
  wait(1.0f);
  GetParam().act(*this, m, closeButton());
  EXPECT_TRUE(ads.blocksInput()) << "too early to close";
  wait(1.1f);
  GetParam().act(*this, m, closeButton());
  EXPECT_FALSE(ads.blocksInput());
  EXPECT_TRUE(m.probe->calls.empty()) << "closing the card reaches no game button (Back is on Escape)";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, HouseAdsClose,
    ::testing::Values(CloseWay{"ClickOnX", [](HouseAds&, MenuWorld& m, glm::vec2 x) { m.click(x); }},
                      CloseWay{"TapOnX",
                               [](HouseAds&, MenuWorld& m, glm::vec2 x) {
                                 // The touch begins and ends in separate frames, so the UI gets to
                                 // see the finger down before it lifts.
                                 m.input.touchBegin(3, x);
                                 m.frame();
                                 m.input.touchEnd(3, x);
                                 m.frame();
                               }},
                      CloseWay{"BackKey", [](HouseAds&, MenuWorld& m, glm::vec2) { m.tapKey(input::Key::Escape); }},
                      CloseWay{"GamepadEast",
                               [](HouseAds&, MenuWorld& m, glm::vec2) {
                                 // Pressed for one frame and released in the next, so the button
                                 // is not left held after the action.
                                 m.input.setGamepadButton(input::GamepadButton::East, true);
                                 m.frame();
                                 m.input.setGamepadButton(input::GamepadButton::East, false);
                                 m.frame();
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HouseAds, AClickElsewhereNeitherClosesTheCardNorReachesTheGame) {
  ads.showInterstitial(0);
  // The card could be closed by now, so only the place of the click keeps it up.
  wait(2.5f);
  m.click({640, 260});  // over Play, under the card
  EXPECT_TRUE(ads.blocksInput());
  EXPECT_TRUE(m.probe->calls.empty());
  EXPECT_TRUE(m.ui->pointerOverUi({100, 400})) << "the whole screen belongs to the card";
}

TEST_F(HouseAds, TheRewardedVideoCountsDownAndTheBannerSitsAtTheBottom) {
  ads.showRewardedVideo(2);
  EXPECT_TRUE(has(drawnTexts(), "Reward in 3 s"));
  // 1.5 s are left, and the countdown rounds up to 2, so it does not promise the reward early.
  wait(1.5f);
  EXPECT_TRUE(has(drawnTexts(), "Reward in 2 s"));
  // 1.5 + 1.6 = 3.1 s is past the video's end, and the card goes away without a close request.
  wait(1.6f);
  EXPECT_FALSE(ads.blocksInput());

  ads.showBanner(0);
  std::vector<render::OverlayCommand> out;
  overlay->appendOverlay(m.world(), {1280, 720}, out);
  ASSERT_FALSE(out.empty());
  // The strip has to come first in the list, behind its text. std::get throws if the first command
  // is of another kind, which fails the test.
  const auto& strip = std::get<render::OverlayQuad>(out.front());
  EXPECT_EQ(strip.rect.y + strip.rect.height, 720.0f);
  EXPECT_EQ(strip.rect.width, 1280.0f);
  EXPECT_EQ(overlay->overlayOrder(), 100);
}

// Measured with the game's own font: on every screen shape (a phone held upright too)
// each line of the banner and of the cards stays inside its strip or card.
TEST_F(HouseAds, EveryLineFitsItsStripOrCardOnEveryScreenShape) {
  // Long names make the fit hard, above all on the narrow 480x800 and 720x1280 screens.
  overlay->setPromotedGames({"Steelshift: Scrapyard Showdown", "Steelshift: Tower Siege Extreme"});
  render::FontLibrary fonts;
  const glm::ivec2 screens[] = {{1280, 720}, {720, 1280}, {1024, 768}, {1280, 576}, {2400, 1080}, {480, 800}};
  for (const glm::ivec2 screen : screens) {
    // 0 is the banner, 1 the interstitial and 2 the rewarded video. Each gets a new service, so
    // neither a card still up nor the frequency cap affects the next one.
    for (int card = 0; card < 3; ++card) {
      HouseAdMediation fresh({true, 3.0f, 2.0f});
      m.world().setService<HouseAdMediation>(&fresh);
      glm::vec4 room;
      if (card == 0) {
        fresh.showBanner(0);
        room = HouseAdOverlay::bannerRect(screen);
      } else {
        card == 1 ? fresh.showInterstitial(1) : fresh.showRewardedVideo(1);
        room = HouseAdOverlay::cardRect(screen);
      }
      std::vector<render::OverlayCommand> out;
      overlay->appendOverlay(m.world(), screen, out);
      for (const auto& c : out) {
        const auto* t = std::get_if<render::OverlayText>(&c);
        if (!t || t->text == "X") continue;
        // Measured with the style and size the command itself carries, so the result matches what
        // would be drawn.
        const glm::ivec2 size = fonts.measure(t->text, t->style, t->pixelSize);
        const std::string where = std::to_string(screen.x) + "x" + std::to_string(screen.y) + " \"" + t->text + "\"";
        EXPECT_GE(t->position.x - size.x * 0.5f, room.x) << where << " runs off the left";
        EXPECT_LE(t->position.x + size.x * 0.5f, room.x + room.z) << where << " runs off the right";
        EXPECT_GE(t->position.y, room.y) << where;
        EXPECT_LE(t->position.y + size.y, room.y + room.w + 1.0f) << where << " runs off the bottom";
      }
    }
  }
  // The service registered last died with its loop round, so the world gets the fixture's back.
  m.world().setService<HouseAdMediation>(&ads);
}

// The desktop's share notice names a file or an address, which is long: on every screen
// shape each of its lines stays inside the notice.
TEST(ShareNotice, EveryLineFitsTheNoticeOnEveryScreenShape) {
  MenuWorld m;
  // The bridge needs an opener to be built, but the notice is raised directly below, so no program
  // has to exist at this path.
  DesktopUrlOpener opener("/nonexistent/opener");
  DesktopShareBridge bridge(opener, {});
  m.world().setService<DesktopShareBridge>(&bridge);
  bridge.sharePageNotOpened("https://play.example.org/store/apps/details?id=com.studio.steelshift&referrer=share");
  // A hidden notice would give no lines to measure, so the test stops here instead of going on
  // with nothing to check.
  ASSERT_TRUE(bridge.notice().visible);
  // Used on its own without being added to the world; it finds the bridge through the world passed
  // to appendOverlay.
  DesktopShareOverlay notice;
  render::FontLibrary fonts;
  const glm::ivec2 screens[] = {{1280, 720}, {720, 1280}, {1024, 768}, {480, 800}};
  for (const glm::ivec2 screen : screens) {
    const glm::vec4 room = DesktopShareOverlay::noticeRect(screen);
    std::vector<render::OverlayCommand> out;
    notice.appendOverlay(m.world(), screen, out);
    // Counted because the checks inside the loop would pass without a word if no text were drawn
    // at all.
    int lines = 0;
    for (const auto& c : out) {
      const auto* t = std::get_if<render::OverlayText>(&c);
      if (!t) continue;
      ++lines;
      const glm::ivec2 size = fonts.measure(t->text, t->style, t->pixelSize);
      const std::string where = std::to_string(screen.x) + "x" + std::to_string(screen.y) + " \"" + t->text + "\"";
      EXPECT_GE(t->position.x - size.x * 0.5f, room.x) << where << " runs off the left";
      EXPECT_LE(t->position.x + size.x * 0.5f, room.x + room.z) << where << " runs off the right";
    }
    EXPECT_GE(lines, 2) << "a title and the address";
  }
}

}  // namespace
}  // namespace ss::uitest
