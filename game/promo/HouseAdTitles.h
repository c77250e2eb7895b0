#pragma once
// The studio's other games, named by the desktop's house interstitial (picked by
// placement). The program hands them to the house ad overlay.

#include <string>
#include <vector>

namespace promo {

inline std::vector<std::string> houseAdTitles() {
  return {"Steelshift: Scrapyard Run", "Steelshift: Night Courier", "Steelshift: Tower Siege"};
}

}  // namespace promo
