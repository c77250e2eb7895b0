#include "platform/services/HouseAdOverlay.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/input/InputState.h"
#include "platform/services/HouseAdMediation.h"
#include "platform/services/OverlayDrawing.h"

namespace ss {

using namespace overlay;

HouseAdOverlay::HouseAdOverlay(std::vector<std::string> promotedGames) { setPromotedGames(std::move(promotedGames)); }

void HouseAdOverlay::setPromotedGames(std::vector<std::string> names) {
  promotedGames_ = std::move(names);
  if (promotedGames_.empty()) promotedGames_.push_back("Steelshift");
}

const std::string& HouseAdOverlay::promotedGame(int placement) const {
  const auto n = static_cast<int>(promotedGames_.size());
  return promotedGames_[static_cast<std::size_t>(((placement % n) + n) % n)];
}

glm::vec4 HouseAdOverlay::cardRect(glm::ivec2 screen) {
  const glm::vec2 s(screen);
  const glm::vec2 size{s.x * 0.6f, s.y * 0.6f};
  return {(s.x - size.x) * 0.5f, (s.y - size.y) * 0.5f, size.x, size.y};
}

glm::vec4 HouseAdOverlay::closeButtonRect(glm::ivec2 screen) {
  const glm::vec4 card = cardRect(screen);
  const float side = 56.0f * uiScale(screen);
  return {card.x + card.z - side - 8.0f, card.y + 8.0f, side, side};
}

glm::vec4 HouseAdOverlay::bannerRect(glm::ivec2 screen) {
  const float height = 60.0f * uiScale(screen);
  return {0.0f, static_cast<float>(screen.y) - height, static_cast<float>(screen.x), height};
}

void HouseAdOverlay::onInput(World& world) {
  auto* ads = world.service<HouseAdMediation>();
  if (!ads) return;
  ads->update(world.time().unscaledDeltaTime);
  const auto& state = ads->state();
  if (state.card != HouseAdMediation::Card::Interstitial || !state.closable) return;
  const auto* input = world.service<input::InputState>();
  if (!input) return;
  const glm::vec4 close = closeButtonRect(screenSize_);
  if (input->backPressed() || tappedIn(*input, close)) ads->requestClose();
}

void HouseAdOverlay::appendOverlay(World& world, glm::ivec2 screen, std::vector<render::OverlayCommand>& out) {
  screenSize_ = screen;
  const auto* ads = world.service<HouseAdMediation>();
  if (!ads) return;
  const auto& state = ads->state();
  const float k = uiScale(screen);
  const glm::vec2 s(screen);

  if (state.bannerVisible) {
    const glm::vec4 banner = bannerRect(screen);
    quad(out, banner, kCard);
    quad(out, {banner.x, banner.y, banner.z, 3.0f * k}, kAccent);
    // The strip's height follows the screen's height; its words keep to its width too
    // (a phone held upright is narrow for its height).
    fittedText(out, "Steelshift Studio: " + promotedGame(0), {s.x * 0.5f, banner.y + (banner.w - 24.0f * k) * 0.5f},
               24.0f * k, banner.z - 24.0f * k, false, kWhite);
  }
  if (state.card == HouseAdMediation::Card::None) return;

  quad(out, {0.0f, 0.0f, s.x, s.y}, kBackdrop);
  const glm::vec4 card = cardRect(screen);
  quad(out, card, kCard);
  quad(out, {card.x, card.y, card.z, 6.0f * k}, kAccent);
  const float midX = card.x + card.z * 0.5f;
  const float inner = card.z - 32.0f * k;  // the words keep clear of the card's edges

  if (state.card == HouseAdMediation::Card::Interstitial) {
    fittedText(out, "Steelshift Studio presents", {midX, card.y + card.w * 0.22f}, 28.0f * k, inner, false, kDim);
    fittedText(out, promotedGame(state.placement), {midX, card.y + card.w * 0.42f}, 48.0f * k, inner, true, kWhite);
    if (state.closable) {
      const glm::vec4 close = closeButtonRect(screen);
      quad(out, close, kAccent);
      text(out, "X", {close.x + close.z * 0.5f, close.y + (close.w - 32.0f * k) * 0.5f}, 32.0f * k, true, kCard);
    }
    return;
  }
  const int seconds = std::max(0, static_cast<int>(std::ceil(state.videoRemaining)));
  fittedText(out, "Steelshift Studio presents", {midX, card.y + card.w * 0.22f}, 28.0f * k, inner, false, kDim);
  fittedText(out, "Reward in " + std::to_string(seconds) + " s", {midX, card.y + card.w * 0.45f}, 44.0f * k, inner,
             true, kWhite);
}

}  // namespace ss
