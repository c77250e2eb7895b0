#pragma once
// The studio's other games, promoted by the desktop's house interstitial (picked by
// placement), with their posters (drawn by tools/make_promo_art.sh). The program hands
// them to the house ad overlay.

#include <string>
#include <vector>

#include "platform/services/HouseAdOverlay.h"

namespace promo {

inline std::vector<ss::HouseAdOverlay::PromotedGame> houseAdGames() {
  const std::string store = "https://play.google.com/store/apps/details?id=com.steelshift.";
  return {
      {"Steelshift: Scrapyard Run", "Smash through the junkyard", "promo/scrapyard_poster.jpg", store + "scrapyardrun"},
      {"Steelshift: Night Courier", "Ride the city after dark", "promo/nightcourier_poster.jpg",
       store + "nightcourier"},
      {"Steelshift: Tower Siege", "Take back the skyline", "promo/towersiege_poster.jpg", store + "towersiege"}};
}

}  // namespace promo
