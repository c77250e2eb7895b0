/*
 * Runs once in the input step and once in the drawing step of a frame. Input polls the opener,
 * ages the notice and closes it on a tap; drawing adds the card and its text to the overlay
 * commands. Both use noticeRect, so the area that reacts is the area drawn.
 */
#include "platform/services/DesktopShareOverlay.h"

#include <sstream>
#include <string>

#include "platform/core/World.h"
#include "platform/input/InputState.h"
#include "platform/services/DesktopShareBridge.h"
#include "platform/services/OverlayDrawing.h"
#include "platform/services/UrlOpener.h"

namespace ss {

using namespace overlay;

// The card takes 80% of the width, centred: on a screen 1280 pixels wide it is 1024 wide and
// starts at x = 128. Its height does not grow with the text.
glm::vec4 DesktopShareOverlay::noticeRect(glm::ivec2 screen) {
  const glm::vec2 s(screen);
  const float k = uiScale(screen);
  const glm::vec2 size{s.x * 0.8f, 150.0f * k};
  return {(s.x - size.x) * 0.5f, 20.0f * k, size.x, size.y};
}

void DesktopShareOverlay::onInput(World& world) {
  // Polled before the notice is looked at, so a failure reported now can show its notice in this
  // same frame.
  if (auto* opener = world.service<DesktopUrlOpener>()) opener->poll();
  auto* bridge = world.service<DesktopShareBridge>();
  if (!bridge) return;
  bridge->update(world.time().unscaledDeltaTime);
  if (!bridge->notice().visible) return;
  const auto* input = world.service<input::InputState>();
  if (!input) return;
  if (tappedIn(*input, noticeRect(screenSize_))) bridge->closeNotice();
}

void DesktopShareOverlay::appendOverlay(World& world, glm::ivec2 screen, std::vector<render::OverlayCommand>& out) {
  // Kept for the tap test in onInput, which is not given a screen size.
  screenSize_ = screen;
  const auto* bridge = world.service<DesktopShareBridge>();
  if (!bridge || !bridge->notice().visible) return;
  const auto& notice = bridge->notice();
  const float k = uiScale(screen);
  const glm::vec4 card = noticeRect(screen);
  quad(out, card, kCard);
  quad(out, {card.x, card.y, card.z, 5.0f * k}, kAccent);
  const float midX = card.x + card.z * 0.5f;
  // Sized by the screen's height, shrunk to the card's width: a file path or an address is
  // long, and a phone held upright is narrow.
  const float room = card.z - 24.0f * k;
  fittedText(out, notice.title, {midX, card.y + 16.0f * k}, 30.0f * k, room, true, kWhite);
  std::istringstream lines(notice.body);
  std::string line;
  // Body lines start at 58, 86 and 114 scaled units on a card 150 high, so there is little room
  // for a fourth.
  float y = card.y + 58.0f * k;
  while (std::getline(lines, line)) {
    fittedText(out, line, {midX, y}, 20.0f * k, room, false, kDim);
    y += 28.0f * k;
  }
}

}  // namespace ss
