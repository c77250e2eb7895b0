#pragma once
// Draws the desktop house ads (HouseAdMediation's state) over everything else and
// drives them each frame:
// - interstitial: a dark full-screen backdrop, a card reading "Steelshift Studio
//   presents" and a promoted game's name, and a close button "X" once closable;
// - rewarded video: a card counting down "Reward in N s";
// - banner: a strip along the bottom edge.
// As an engine system it advances the cards by real time (at the input phase) and
// closes a closable interstitial on a click or tap on "X", the back key (Escape)
// or the gamepad's East / Back. The UI system holds the game's input while a card
// is up (HouseAdMediation::blocksInput).
//
// The ad service is found as world.service<HouseAdMediation>(); without one this
// draws and does nothing. Register it with the render system as an overlay
// provider (order 100) and add it to the world as a system.
//
// Spaces: screen pixels, origin top-left, +Y down.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/EngineSystem.h"
#include "platform/render/OverlayProvider.h"

namespace ss {

class HouseAdMediation;

class HouseAdOverlay : public EngineSystem, public OverlayProvider {
 public:
  /// `promotedGames` are the names the interstitial promotes, picked by placement.
  explicit HouseAdOverlay(std::vector<std::string> promotedGames = {});

  /// Advances the cards by this frame's real time and handles the close controls.
  void onInput(World& world) override;
  void appendOverlay(World& world, glm::ivec2 screenSize, std::vector<render::OverlayCommand>& out) override;
  int overlayOrder() const override { return 100; }

  /// The screen size in pixels used to place the close button for input; appendOverlay also sets it.
  void setScreenSize(glm::ivec2 size) { screenSize_ = size; }

  /// The card's rectangle on a screen of `screen` pixels (x, y, width, height).
  static glm::vec4 cardRect(glm::ivec2 screen);
  /// The close button's rectangle on a screen of `screen` pixels (top-right corner of the card).
  static glm::vec4 closeButtonRect(glm::ivec2 screen);
  /// The banner strip's rectangle on a screen of `screen` pixels.
  static glm::vec4 bannerRect(glm::ivec2 screen);

  /// The promoted game shown for `placement` (names repeat when placements outnumber them).
  const std::string& promotedGame(int placement) const;
  void setPromotedGames(std::vector<std::string> names);

 private:
  std::vector<std::string> promotedGames_;
  glm::ivec2 screenSize_{1280, 720};
};

}  // namespace ss
