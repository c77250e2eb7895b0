#pragma once
// The ad mediation service: banner, interstitials and rewarded videos, each
// requested by a placement index. Games never learn which network served an ad;
// they hear back through two events about rewarded videos.

#include "platform/core/EventHub.h"

namespace ss {

class AdMediation {
 public:
  virtual ~AdMediation() = default;

  /// Starts the service; `consent` says whether the player agreed to personalised ads.
  virtual void start(bool consent) = 0;
  virtual void showBanner(int placement) = 0;
  virtual void hideBanner(int placement) = 0;
  virtual void showInterstitial(int placement) = 0;
  /// Asks for a rewarded video to be made ready for `placement`.
  virtual void loadRewardedVideo(int placement) = 0;
  /// True when a rewarded video can be shown now for `placement`.
  virtual bool isRewardedVideoAvailable(int placement) = 0;
  virtual void showRewardedVideo(int placement) = 0;
  /// True while an ad covers the screen and the game's own input must wait (a network's
  /// full-screen ad, or the desktop's house ad card).
  virtual bool blocksInput() const { return false; }

  /// Raised when the player has watched a rewarded video to its end (placement index).
  EventHub<int>& rewardedVideoCompleted() { return completed_; }
  /// Raised when a rewarded video has been shown (placement index).
  EventHub<int>& rewardedVideoShown() { return shown_; }

 protected:
  EventHub<int> completed_;
  EventHub<int> shown_;
};

}  // namespace ss
