#pragma once
// The next-level panel's rewarded video: its button asks for a video (placement 4) and
// marks the request in GameSetup::unlock_next_level_reward_bool; when the ad service
// reports a rewarded video as shown while the component is enabled and the flag is set,
// the level controller grants the next level.

#include "game/level/GameSetup.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/EventHub.h"

class HanddlingRewardedVideos : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  /// The scene's level controller, which grants the reward.
  ss::Ref<GameSetup> gamesetup;

  /// Subscribes OnRewardComplete to the rewarded-video-shown event.
  void OnEnable() override;
  void OnDisable() override;

  /// The watch-video button: sets the flag, shows a video, or an interstitial (2) without one.
  void showRewarded_unlock_next_level_();
  /// Rewarded video shown: grants the next level while the flag is set.
  void OnRewardComplete();

 private:
  ss::Subscription shown_;
};
