/*
 * Puts the static state that the feed, panel and sharing components share through their classes
 * back to its starting values.
 */
#include "game/promo/PromoStatics.h"

#include "game/promo/FacebookScript.h"
#include "game/promo/JSON_D.h"
#include "game/promo/JSON_Interstitials.h"
#include "game/promo/LocalInterstitialCall.h"
#include "game/promo/imageContainer.h"

void resetPromoStatics() {
  JSON_D::JsonContent.clear();
  JSON_D::JsonDocument.reset();
  JSON_D::JsonOrigin = promo::FeedOrigin::Downloaded;
  JSON_Interstitials::usedPromoFeed = {};
  JSON_Interstitials::usedExitFeed = {};
  // Only the pointer is cleared and no object is destroyed; the next container to run Awake finds
  // null and claims the instance.
  imageContainer::instance = nullptr;
  imageContainer::jsonDownloaded = false;
  imageContainerExit::instance = nullptr;
  JSON_Interstitials::initializedInterstitials = false;
  JSON_Interstitials::exitInterstitialinitialized = false;
  LocalInterstitialCall::InterstAdCanvas = nullptr;
  LocalInterstitialCall::ExitAdCanvas = nullptr;
  FacebookScript::instance = nullptr;
}
