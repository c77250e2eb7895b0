#pragma once
// The records kept for each built promotion button: the icon strip's `parseJSON`
// and the promotional panels' `parseAds`.

#include <string>

#include "game/promo/PromoFeed.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

/// One icon button of the strip.
struct parseJSON {
  /// Never filled.
  std::string name;
  /// The entry's "link", opened when its button is pressed.
  std::string link;
  /// The picture, only when it had to be loaded in this pass.
  promo::DisplayImageSlot image;
  /// The button made for the entry.
  ss::Ref<ss::GameObject> assingedButton;
};

/// One entry of a promotional panel (interstitial or exit).
struct parseAds {
  std::string name;
  std::string link;
  promo::DisplayImageSlot image;
  /// The button copy (interstitial entries only).
  ss::Ref<ss::GameObject> assingedButton;
};
