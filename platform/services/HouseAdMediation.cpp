/*
 * Keeps the state of one ad card at a time. The show methods put a card up and update() moves its
 * clocks; an interstitial then waits for requestClose(), while a rewarded video closes itself and
 * raises its events.
 */
#include "platform/services/HouseAdMediation.h"

namespace ss {

void HouseAdMediation::showInterstitial(int placement) {
  if (state_.card != Card::None) return;  // one card at a time, like a real network
  // The first interstitial is never capped. With an interval of 90, after one shown at 0 a request
  // at 60 is dropped and counted, and one at 90 is shown.
  if (interstitialShownBefore_ && sinceInterstitial_ < settings_.interstitialIntervalSeconds) {
    ++state_.interstitialsCapped;
    return;
  }
  interstitialShownBefore_ = true;
  sinceInterstitial_ = 0.0;
  ++state_.interstitialsShown;
  state_.card = Card::Interstitial;
  state_.placement = placement;
  state_.shownFor = 0.0f;
  state_.closable = settings_.closeAfterSeconds <= 0.0f;
}

void HouseAdMediation::showRewardedVideo(int placement) {
  if (state_.card != Card::None || !settings_.rewardedVideoAvailable) return;
  state_.card = Card::RewardedVideo;
  state_.placement = placement;
  state_.shownFor = 0.0f;
  state_.closable = false;
  state_.videoRemaining = settings_.rewardedVideoSeconds;
}

void HouseAdMediation::update(float dt) {
  sinceInterstitial_ += dt;
  if (state_.card == Card::None) return;
  state_.shownFor += dt;
  if (state_.card == Card::Interstitial) {
    if (state_.shownFor >= settings_.closeAfterSeconds) state_.closable = true;
    return;
  }
  state_.videoRemaining -= dt;
  if (state_.videoRemaining > 0.0f) return;
  // Saved because the state is cleared before the events are raised, which lets a handler put up a
  // new card at once.
  const int placement = state_.placement;
  state_.card = Card::None;
  state_.placement = -1;
  state_.videoRemaining = 0.0f;
  shown_.raise(placement);
  completed_.raise(placement);
}

bool HouseAdMediation::requestClose() {
  if (state_.card != Card::Interstitial || !state_.closable) return false;
  state_.card = Card::None;
  state_.placement = -1;
  return true;
}

}  // namespace ss
