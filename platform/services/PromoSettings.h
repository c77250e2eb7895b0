#pragma once
// Addresses the promotion and push components read (the store page shared by the
// share buttons is GameLinks::storePageUrl), set by the program from
// its settings as the world service `world.service<ss::PromoSettings>()`.

#include <string>

namespace ss {

struct PromoSettings {
  /// The promotion feed (JSON with "buttons" and "interstitial"), links.promo_feed_url.
  std::string promoFeedUrl;
  /// The exit feed (JSON with "interstitial"), links.exit_feed_url.
  std::string exitFeedUrl;
  /// The push service's application identifier (push.app_id), 36 characters 8-4-4-4-12.
  std::string pushAppId;
};

}  // namespace ss
