// The house ads' overlay: what each card draws, closing only once closable (by a
// click or tap on X, the back key or the gamepad), and the game UI held meanwhile.

#include <gtest/gtest.h>

#include "platform/services/HouseAdMediation.h"
#include "platform/services/HouseAdOverlay.h"
#include "tests/platform/ui/UiTestScene.h"

namespace ss::uitest {
namespace {

std::vector<std::string> textsOf(const std::vector<render::OverlayCommand>& commands) {
  std::vector<std::string> out;
  for (const auto& c : commands)
    if (const auto* t = std::get_if<render::OverlayText>(&c)) out.push_back(t->text);
  return out;
}

bool has(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class HouseAds : public ::testing::Test {
 protected:
  HouseAds() : ads({true, 3.0f, 2.0f}) {
    m.world().setService<HouseAdMediation>(&ads);  // the overlay draws the house card
    m.world().setService<AdMediation>(&ads);       // the UI asks any ad service
    overlay = m.world().addSystem(std::make_unique<HouseAdOverlay>(std::vector<std::string>{"Alpha", "Beta"}));
  }
  std::vector<std::string> drawnTexts() {
    std::vector<render::OverlayCommand> out;
    overlay->appendOverlay(m.world(), {1280, 720}, out);
    return textsOf(out);
  }
  glm::vec2 closeButton() const {
    const glm::vec4 r = HouseAdOverlay::closeButtonRect({1280, 720});
    return {r.x + r.z * 0.5f, r.y + r.w * 0.5f};
  }
  /// Real time passes frame by frame (the overlay advances the card).
  void wait(float seconds) {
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
  ads.showInterstitial(1);
  auto texts = drawnTexts();
  EXPECT_TRUE(has(texts, "Steelshift Studio presents"));
  EXPECT_TRUE(has(texts, "Beta"));
  EXPECT_FALSE(has(texts, "X"));
  wait(2.1f);
  EXPECT_TRUE(has(drawnTexts(), "X"));
}

struct CloseWay {
  const char* name;
  void (*act)(HouseAds&, MenuWorld&, glm::vec2 closeButton);
};

class HouseAdsClose : public HouseAds, public ::testing::WithParamInterface<CloseWay> {};

TEST_P(HouseAdsClose, ClosesOnlyAfterTheMinimumTime) {
  ads.showInterstitial(0);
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
                                 m.input.touchBegin(3, x);
                                 m.frame();
                                 m.input.touchEnd(3, x);
                                 m.frame();
                               }},
                      CloseWay{"BackKey", [](HouseAds&, MenuWorld& m, glm::vec2) { m.tapKey(input::Key::Escape); }},
                      CloseWay{"GamepadEast",
                               [](HouseAds&, MenuWorld& m, glm::vec2) {
                                 m.input.setGamepadButton(input::GamepadButton::East, true);
                                 m.frame();
                                 m.input.setGamepadButton(input::GamepadButton::East, false);
                                 m.frame();
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HouseAds, AClickElsewhereNeitherClosesTheCardNorReachesTheGame) {
  ads.showInterstitial(0);
  wait(2.5f);
  m.click({640, 260});  // over Play, under the card
  EXPECT_TRUE(ads.blocksInput());
  EXPECT_TRUE(m.probe->calls.empty());
  EXPECT_TRUE(m.ui->pointerOverUi({100, 400})) << "the whole screen belongs to the card";
}

TEST_F(HouseAds, TheRewardedVideoCountsDownAndTheBannerSitsAtTheBottom) {
  ads.showRewardedVideo(2);
  EXPECT_TRUE(has(drawnTexts(), "Reward in 3 s"));
  wait(1.5f);
  EXPECT_TRUE(has(drawnTexts(), "Reward in 2 s"));
  wait(1.6f);
  EXPECT_FALSE(ads.blocksInput());

  ads.showBanner(0);
  std::vector<render::OverlayCommand> out;
  overlay->appendOverlay(m.world(), {1280, 720}, out);
  ASSERT_FALSE(out.empty());
  const auto& strip = std::get<render::OverlayQuad>(out.front());
  EXPECT_EQ(strip.rect.y + strip.rect.height, 720.0f);
  EXPECT_EQ(strip.rect.width, 1280.0f);
  EXPECT_EQ(overlay->overlayOrder(), 100);
}

}  // namespace
}  // namespace ss::uitest
