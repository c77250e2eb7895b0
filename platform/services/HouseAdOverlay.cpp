/*
 * Turns the ad service's state into draw commands each frame and passes the player's taps and the
 * back key on to that service. onInput advances the service, then tests the buttons; appendOverlay
 * draws the banner or card and records the screen size that onInput tests against. Both get their
 * rectangles from the same static functions and their game from the state's placement, so the
 * button tapped and the link opened match what was drawn. Pictures are loaded while drawing and
 * kept in a cache by file name.
 */
#include "platform/services/HouseAdOverlay.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/input/InputState.h"
#include "platform/services/HouseAdMediation.h"
#include "platform/services/OverlayDrawing.h"

namespace ss {

using namespace overlay;

namespace {

// The card's rows, as fractions of its height from its top.
constexpr float kPresentsRow = 0.05f;
constexpr float kPictureRow = 0.12f;
constexpr float kPictureHeight = 0.50f;
constexpr float kTitleRow = 0.65f;
constexpr float kTaglineRow = 0.75f;
constexpr float kCallToActionRow = 0.84f;

/// The card's own art where no picture is loaded: a blocky robot in the accent colour
/// with a yellow visor, as on the studio's posters, 10 by 14 units, centred in `room`.
void robotArt(std::vector<render::OverlayCommand>& out, const glm::vec4& room) {
  // The smaller of the two unit sizes fits the figure both ways, and the factor leaves a fifth of
  // that free. A room of 400 by 280 gives min(40, 20) * 0.8 = 16 pixels a unit: a robot of 160 by
  // 224, set in by 120 and 28.
  const float u = std::min(room.z / 10.0f, room.w / 14.0f) * 0.8f;
  const float x = room.x + (room.z - 10.0f * u) * 0.5f;
  const float y = room.y + (room.w - 14.0f * u) * 0.5f;
  const glm::vec4 visor{1.0f, 0.85f, 0.2f, 1.0f};
  const glm::vec4 boxes[] = {{3, 0, 4, 3},       {2, 4, 6, 5},  {0, 4, 1.5f, 5},
                             {8.5f, 4, 1.5f, 5}, {2, 10, 2, 4}, {6, 10, 2, 4}};
  for (const glm::vec4& b : boxes) quad(out, {x + b.x * u, y + b.y * u, b.z * u, b.w * u}, kAccent);
  quad(out, {x + 4.0f * u, y + u, 2.0f * u, u}, visor);
}

}  // namespace

HouseAdOverlay::HouseAdOverlay(std::vector<std::string> promotedGames) { setPromotedGames(std::move(promotedGames)); }

HouseAdOverlay::HouseAdOverlay(std::vector<PromotedGame> promotedGames) { setPromoted(std::move(promotedGames)); }

void HouseAdOverlay::setPromotedGames(std::vector<std::string> names) {
  std::vector<PromotedGame> games;
  for (std::string& name : names) games.push_back({std::move(name), {}, {}, {}});
  setPromoted(std::move(games));
}

void HouseAdOverlay::setPromoted(std::vector<PromotedGame> games) {
  promotedGames_ = std::move(games);
  // Both constructors and both setters end here, so the list is never empty. promoted() relies on
  // that, as it takes a remainder by the list's size.
  if (promotedGames_.empty()) promotedGames_.push_back({"Steelshift", {}, {}, {}});
}

const HouseAdOverlay::PromotedGame& HouseAdOverlay::promoted(int placement) const {
  const auto n = static_cast<int>(promotedGames_.size());
  // The remainder of a negative number is negative in C++, hence the second one. With three games,
  // placement -1 gives (-1 + 3) % 3 = 2 and placement 4 gives (1 + 3) % 3 = 1.
  return promotedGames_[static_cast<std::size_t>(((placement % n) + n) % n)];
}

const std::string& HouseAdOverlay::promotedGame(int placement) const { return promoted(placement).title; }

const HouseAdOverlay::Picture& HouseAdOverlay::picture(const std::string& file) {
  auto it = pictures_.find(file);
  // The result is stored even when it is blank, so a file that did not load is not asked for again
  // on every frame. For the same reason the loader has to be set before a picture is first drawn:
  // a blank entry stays.
  if (it == pictures_.end()) it = pictures_.emplace(file, loader_ && !file.empty() ? loader_(file) : Picture{}).first;
  return it->second;
}

glm::vec4 HouseAdOverlay::cardRect(glm::ivec2 screen) {
  // Nearly the whole screen, as an ad network's interstitial is.
  const glm::vec2 s(screen);
  const glm::vec2 size{s.x * 0.9f, s.y * 0.9f};
  return {(s.x - size.x) * 0.5f, (s.y - size.y) * 0.5f, size.x, size.y};
}

glm::vec4 HouseAdOverlay::pictureRect(glm::ivec2 screen) {
  const glm::vec4 card = cardRect(screen);
  const float margin = 32.0f * uiScale(screen);
  return {card.x + margin, card.y + card.w * kPictureRow, card.z - 2.0f * margin, card.w * kPictureHeight};
}

glm::vec4 HouseAdOverlay::callToActionRect(glm::ivec2 screen) {
  const glm::vec4 card = cardRect(screen);
  const float k = uiScale(screen);
  // The button narrows with the card. At 1280 by 720 the card is 1152 wide and the button 300; at
  // 360 by 720 the card is 324 wide and the button 324 - 64 = 260.
  const float width = std::min(card.z - 64.0f * k, 300.0f * k);
  return {card.x + (card.z - width) * 0.5f, card.y + card.w * kCallToActionRow, width, 60.0f * k};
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
  // Runs before the state is examined and also when no card is up, so the checks below use this
  // frame's state. Unscaled time keeps the cards moving when the game's own time is slowed or
  // stopped.
  ads->update(world.time().unscaledDeltaTime);
  const auto& state = ads->state();
  if (state.card != HouseAdMediation::Card::Interstitial) return;
  const auto* input = world.service<input::InputState>();
  if (!input) return;
  // The call to action is live from the start, as an ad network's is.
  if (pageOpener_ && tappedIn(*input, callToActionRect(screenSize_))) {
    // The answer may come late. If the overlay is gone, the weak pointer no longer locks and the
    // answer is dropped. If another card is up by then, the captured count keeps them apart: a
    // failure of card 3 arriving during card 4 stores 3, which appendOverlay does not match.
    pageOpener_(promoted(state.placement).link,
                [failed = std::weak_ptr<int>(pageFailedOnCard_), card = state.interstitialsShown](bool handedOver) {
                  if (auto f = failed.lock(); f && !handedOver) *f = card;
                });
  }
  if (!state.closable) return;
  const glm::vec4 close = closeButtonRect(screenSize_);
  if (input->backPressed() || tappedIn(*input, close)) ads->requestClose();
}

void HouseAdOverlay::appendOverlay(World& world, glm::ivec2 screen, std::vector<render::OverlayCommand>& out) {
  // Set ahead of the early returns, so onInput has the current size from the first frame a card is
  // up.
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
    const PromotedGame& game = promoted(state.placement);
    // The top line keeps clear of the close button in the corner.
    const float clearOfClose = card.z - 2.0f * (closeButtonRect(screen).z + 16.0f * k);
    // The button's width and gap come off twice because the line is centred: at 1280 by 720 that
    // leaves 1152 - 2 * (56 + 16) = 1008 pixels.
    fittedText(out, "Steelshift Studio presents", {midX, card.y + card.w * kPresentsRow}, 24.0f * k, clearOfClose,
               false, kDim);
    const glm::vec4 room = pictureRect(screen);
    const Picture& shown = picture(game.picture);
    // The size is checked as well as the texture because the scale below divides by it.
    if (shown.texture.valid() && shown.size.x > 0 && shown.size.y > 0) {
      // The picture as large as the room allows, its shape kept, with a frame in the accent colour.
      const float scale =
          std::min(room.z / static_cast<float>(shown.size.x), room.w / static_cast<float>(shown.size.y));
      const glm::vec2 size = glm::vec2(shown.size) * scale;
      const glm::vec4 at{room.x + (room.z - size.x) * 0.5f, room.y + (room.w - size.y) * 0.5f, size.x, size.y};
      // The frame is a larger quad laid down before the picture, which then covers all but its
      // border.
      quad(out, {at.x - 3.0f * k, at.y - 3.0f * k, at.z + 6.0f * k, at.w + 6.0f * k}, kAccent);
      render::OverlayQuad q;
      q.rect = {at.x, at.y, at.z, at.w};
      q.texture = shown.texture;
      out.emplace_back(q);
    } else {
      quad(out, room, kArtGround);
      robotArt(out, room);
    }
    fittedText(out, game.title, {midX, card.y + card.w * kTitleRow}, 44.0f * k, inner, true, kWhite);
    // Comparing with the current count keeps an earlier card's failure off a new card.
    if (*pageFailedOnCard_ != 0 && *pageFailedOnCard_ == state.interstitialsShown)
      fittedText(out, kPageNotOpened, {midX, card.y + card.w * kTaglineRow}, 24.0f * k, inner, false, kAccent);
    else if (!game.tagline.empty())
      fittedText(out, game.tagline, {midX, card.y + card.w * kTaglineRow}, 24.0f * k, inner, false, kDim);
    const glm::vec4 action = callToActionRect(screen);
    quad(out, action, kAccent);
    fittedText(out, kCallToAction, {action.x + action.z * 0.5f, action.y + (action.w - 32.0f * k) * 0.5f}, 32.0f * k,
               action.z - 16.0f * k, true, kCard);
    // The same flag gates the close controls in onInput, so the X is drawn just when it can be
    // used.
    if (state.closable) {
      const glm::vec4 close = closeButtonRect(screen);
      quad(out, close, kAccent);
      text(out, "X", {close.x + close.z * 0.5f, close.y + (close.w - 32.0f * k) * 0.5f}, 32.0f * k, true, kCard);
    }
    return;
  }
  // Rounding up keeps the count above 0 until the time has run out: 4.2 shows 5 and 0.3 shows 1. A
  // negative remainder shows 0.
  const int seconds = std::max(0, static_cast<int>(std::ceil(state.videoRemaining)));
  fittedText(out, "Steelshift Studio presents", {midX, card.y + card.w * 0.22f}, 28.0f * k, inner, false, kDim);
  fittedText(out, "Reward in " + std::to_string(seconds) + " s", {midX, card.y + card.w * 0.45f}, 44.0f * k, inner,
             true, kWhite);
}

}  // namespace ss
