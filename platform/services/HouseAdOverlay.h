#pragma once
// Draws the desktop house ads (HouseAdMediation's state) over everything else and
// drives them each frame:
// - interstitial: a dark full-screen backdrop and a card nearly as large as the screen,
//   like an ad network's: "Steelshift Studio presents", the promoted game's picture,
//   its name and line, a call to action that opens the game's store page (the card
//   stays; where no browser took the page it says so), and a close button "X" once
//   closable;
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

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/EngineSystem.h"
#include "platform/render/Handles.h"
#include "platform/render/OverlayProvider.h"

namespace ss {

class HouseAdMediation;

class HouseAdOverlay : public EngineSystem, public OverlayProvider {
 public:
  /// A game the interstitial promotes: its name, a line under it and its picture (a file
  /// under the asset folder; empty for none).
  struct PromotedGame {
    std::string title;
    std::string tagline;
    std::string picture;
    /// The game's store page, opened by the call to action.
    std::string link;
  };
  /// A loaded picture; an invalid texture draws the card's own art instead.
  struct Picture {
    render::TextureId texture{};
    glm::ivec2 size{0, 0};
  };
  /// Loads a picture file (relative to the asset folder); asked once per file.
  using PictureLoader = std::function<Picture(const std::string& file)>;
  /// The words of the card's call to action.
  static constexpr const char* kCallToAction = "PLAY FREE";

  /// `promotedGames` are the names the interstitial promotes, picked by placement.
  explicit HouseAdOverlay(std::vector<std::string> promotedGames = {});
  explicit HouseAdOverlay(std::vector<PromotedGame> promotedGames);
  /// Where the pictures come from (the renderer); without a loader the card draws its own art.
  void setPictureLoader(PictureLoader loader) { loader_ = std::move(loader); }
  /// Opens a promoted game's store page and tells `done` (now or on a later frame) whether
  /// the system took it.
  using PageOpener = std::function<void(const std::string& link, std::function<void(bool handedOver)> done)>;
  /// What a click or tap on the call to action does; without one it does nothing.
  void setPageOpener(PageOpener opener) { pageOpener_ = std::move(opener); }
  /// The line the card shows in place of the game's when its page did not open.
  static constexpr const char* kPageNotOpened = "No browser could open the store page";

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
  /// The room the promoted game's picture is fitted into, inside the card.
  static glm::vec4 pictureRect(glm::ivec2 screen);
  /// The call-to-action button's rectangle, near the card's foot.
  static glm::vec4 callToActionRect(glm::ivec2 screen);

  /// The name of the promoted game shown for `placement` (games repeat when placements
  /// outnumber them).
  const std::string& promotedGame(int placement) const;
  const PromotedGame& promoted(int placement) const;
  void setPromotedGames(std::vector<std::string> names);
  void setPromoted(std::vector<PromotedGame> games);

 private:
  /// The picture of `file`, loaded on first use.
  const Picture& picture(const std::string& file);

  std::vector<PromotedGame> promotedGames_;
  PictureLoader loader_;
  PageOpener pageOpener_;
  /// The interstitial (HouseAdMediation's count of them) whose store page did not open; 0
  /// for none. Shared with the opener's answer, which may come after this overlay is gone.
  std::shared_ptr<int> pageFailedOnCard_ = std::make_shared<int>(0);
  std::unordered_map<std::string, Picture> pictures_;
  glm::ivec2 screenSize_{1280, 720};
};

}  // namespace ss
