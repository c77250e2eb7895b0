#pragma once
// The desktop ad service: house ads the game draws itself, so a player on the
// desktop sees where ads would appear without any ad network.
//
// - Interstitial: a full-screen card promoting the maker's other games; it can be
//   closed once it has been up for `closeAfterSeconds` (real time). Like an ad
//   network's frequency cap, at most one is shown per `interstitialIntervalSeconds`
//   of real time (counted from the start of the last one shown); a request inside
//   that window is dropped, and the caller carries on as after a shown card.
// - Rewarded video: a card with a short countdown "video"; at its end the
//   service raises "shown" and then "completed", and the card closes.
// - Banner: a strip along the bottom edge while shown.
// While a card is up, the game's input is held (see blocksInput()).
// The overlay is drawn by whoever renders the UI, from state().

#include <string>

#include "platform/services/AdMediation.h"

namespace ss {

class HouseAdMediation : public AdMediation {
 public:
  struct Settings {
    bool rewardedVideoAvailable = true;
    float rewardedVideoSeconds = 3.0f;
    float closeAfterSeconds = 2.0f;
    float interstitialIntervalSeconds = 90.0f;  // 0: no cap
  };

  enum class Card { None, Interstitial, RewardedVideo };

  struct State {
    Card card = Card::None;
    int placement = -1;
    float shownFor = 0.0f;  // real seconds the card has been up
    bool closable = false;  // the close control is live
    bool bannerVisible = false;
    float videoRemaining = 0.0f;  // seconds left in a rewarded video
    int interstitialsCapped = 0;  // requests dropped by the frequency cap
    int interstitialsShown = 0;   // interstitials shown so far (the one up is the last)
  };

  explicit HouseAdMediation(Settings settings) : settings_(settings) {}

  void start(bool consent) override {
    started_ = true;
    consent_ = consent;
  }
  void showBanner(int) override { state_.bannerVisible = true; }
  void hideBanner(int) override { state_.bannerVisible = false; }
  void showInterstitial(int placement) override;
  void loadRewardedVideo(int) override {}
  /// True when a rewarded video can be shown now, and also while this service's own
  /// rewarded video plays: that video's "shown" and "completed" events are still to come,
  /// so a caller asking again right after showing it must not take the no-video branch
  /// (and grant a second time). False while an interstitial is up: no video can start then.
  bool isRewardedVideoAvailable(int) override {
    return settings_.rewardedVideoAvailable && state_.card != Card::Interstitial;
  }
  /// Starts the rewarded video; ignored while a card is up (a playing video raises its
  /// events once).
  void showRewardedVideo(int placement) override;

  /// Advances the cards by real time; raises the rewarded-video events when a video ends.
  void update(float realDeltaSeconds);
  /// The player asks to close the card (click on close, back key): honoured once closable.
  /// Returns true when the card closed.
  bool requestClose();

  const State& state() const { return state_; }
  bool blocksInput() const override { return state_.card != Card::None; }
  bool started() const { return started_; }
  bool consent() const { return consent_; }
  Settings& settings() { return settings_; }

 private:
  Settings settings_;
  State state_;
  bool interstitialShownBefore_ = false;
  double sinceInterstitial_ = 0.0;  // real seconds since the last interstitial started
  bool started_ = false;
  bool consent_ = false;
};

}  // namespace ss
