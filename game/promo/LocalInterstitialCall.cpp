/*
 * Shows or hides the two panels by switching their objects on and off, gated by the readiness
 * flags that JSON_Interstitials sets. The panels and the latest holder are statics, so the static
 * calls work without a reference to a holder, but only after one has run Start.
 */
#include "game/promo/LocalInterstitialCall.h"

#include "game/promo/JSON_Interstitials.h"
#include "game/state/GameServices.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/services/AdMediation.h"

void OnInterstitialCalled::bind(ss::TypeRegistry& r) { r.add<OnInterstitialCalled>("OnInterstitialCalled"); }

void LocalInterstitialCall::bind(ss::TypeRegistry& r) {
  // The names "CallAd" and "CallExitAd" lead to the member wrappers, which supply the component's
  // own log to the static functions.
  r.add<LocalInterstitialCall>("LocalInterstitialCall")
      .classStatic("InterstAdCanvas", &LocalInterstitialCall::InterstAdCanvas)
      .classStatic("ExitAdCanvas", &LocalInterstitialCall::ExitAdCanvas)
      .classStatic("latest_", &LocalInterstitialCall::latest_)
      .method("CallAd", &LocalInterstitialCall::ShowInterstitialPanel)
      .method("CallExitAd", &LocalInterstitialCall::ShowExitPanel)
      .method("yes_btn", &LocalInterstitialCall::yes_btn)
      .method("no_btn", &LocalInterstitialCall::no_btn)
      .method("CloseInterstitial", &LocalInterstitialCall::CloseInterstitial);
}

// Each holder that starts overwrites the statics, so the last one wins. A missing child gives
// null, and later calls then skip that panel.
void LocalInterstitialCall::Start() {
  const auto& children = transform().children();
  InterstAdCanvas = children.size() > 0 ? &children[0]->gameObject() : nullptr;
  ExitAdCanvas = children.size() > 1 ? &children[1]->gameObject() : nullptr;
  latest_ = this;
}

void LocalInterstitialCall::CallAd() {
  // Without a holder there is no log to write to, so a panel that is not ready is passed over
  // silently.
  if (latest_)
    CallAd(latest_->log());
  else if (JSON_Interstitials::initializedInterstitials && InterstAdCanvas)
    InterstAdCanvas->setActive(true);
}

void LocalInterstitialCall::CallExitAd() {
  if (latest_)
    CallExitAd(latest_->log());
  else if (JSON_Interstitials::exitInterstitialinitialized && ExitAdCanvas)
    ExitAdCanvas->setActive(true);
}

void LocalInterstitialCall::CallAd(ss::Log& log) {
  log.info("Local Intrerstitial has been called ");
  // When the panel is ready but its object is gone, nothing is shown or logged.
  if (JSON_Interstitials::initializedInterstitials) {
    if (InterstAdCanvas) InterstAdCanvas->setActive(true);
  } else {
    log.info("Local Intrerstitial not loadede ");
  }
}

void LocalInterstitialCall::CallExitAd(ss::Log& log) {
  if (JSON_Interstitials::exitInterstitialinitialized) {
    if (ExitAdCanvas) ExitAdCanvas->setActive(true);
  } else {
    log.info("Local Intrerstitial not loadede ");
  }
}

void LocalInterstitialCall::yes_btn() { game::showInterstitial(world(), 0); }

void LocalInterstitialCall::no_btn() {
  if (ExitAdCanvas) ExitAdCanvas->setActive(false);
}

void LocalInterstitialCall::CloseInterstitial() {
  if (InterstAdCanvas) InterstAdCanvas->setActive(false);
}
