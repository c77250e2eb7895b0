#pragma once
// Drives the desktop's sharing each frame and draws its notice:
// - polls the desktop opener (world.service<DesktopUrlOpener>()), so the outcome of
//   an address or picture handed to the desktop reaches the game on the main thread;
// - advances DesktopShareBridge's notice (world.service<DesktopShareBridge>()) by real
//   time and draws it as a card along the top of the screen, which a click or tap on it
//   closes. The notice does not hold the game's input.
// Register it with the render system as an overlay provider (order 110, over the house
// ads) and add it to the world as a system; without the services it does nothing.
//
// Spaces: screen pixels, origin top-left, +Y down.

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/EngineSystem.h"
#include "platform/render/OverlayProvider.h"

namespace ss {

class DesktopShareOverlay : public EngineSystem, public OverlayProvider {
 public:
  void onInput(World& world) override;
  void appendOverlay(World& world, glm::ivec2 screenSize, std::vector<render::OverlayCommand>& out) override;
  int overlayOrder() const override { return 110; }

  /// The notice card's rectangle on a screen of `screen` pixels (x, y, width, height).
  static glm::vec4 noticeRect(glm::ivec2 screen);

 private:
  glm::ivec2 screenSize_{1280, 720};
};

}  // namespace ss
