/*
 * Ties a menu's watch-video button to the level controller through a static request flag and the
 * ad service's event. The button raises the flag before asking for the video, so an event that
 * arrives during that call already finds it set. With the flag down, the handler returns without
 * granting anything.
 */
#include "game/menus/HanddlingRewardedVideos.h"

#include "game/state/GameServices.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/services/AdMediation.h"
#include "platform/services/Analytics.h"

void HanddlingRewardedVideos::bind(ss::TypeRegistry& r) {
  r.add<HanddlingRewardedVideos>("HanddlingRewardedVideos")
      .field("gamesetup", &HanddlingRewardedVideos::gamesetup)
      .method("showRewarded_unlock_next_level_", &HanddlingRewardedVideos::showRewarded_unlock_next_level_)
      .method("OnRewardComplete", &HanddlingRewardedVideos::OnRewardComplete);
}

namespace {
constexpr int kRewardedPlacement = 4;
constexpr int kNoVideoPlacement = 2;
}  // namespace

void HanddlingRewardedVideos::OnEnable() {
  // The callback captures this, so the subscription is held in shown_ and dropped in OnDisable.
  if (auto* ads = world().service<ss::AdMediation>())
    shown_ = ads->rewardedVideoShown().subscribe([this](int) { OnRewardComplete(); });
}

void HanddlingRewardedVideos::OnDisable() { shown_.reset(); }

void HanddlingRewardedVideos::showRewarded_unlock_next_level_() {
  GameSetup::unlock_next_level_reward_bool = true;
  game::showRewardedVideo(world(), kRewardedPlacement, kNoVideoPlacement);
  game::designEvent(world(), "UINavigation:After_2_fails_panel:WatchVideo_btnClicked");
}

void HanddlingRewardedVideos::OnRewardComplete() {
  // Level and mission selection also show rewarded videos at placement 4, so the flag, not the
  // placement, decides here.
  if (!GameSetup::unlock_next_level_reward_bool) return;
  if (GameSetup* setup = gamesetup.get())
    setup->RewardComplete_unlock_next_level();
  else
    log().error("HanddlingRewardedVideos: no level controller assigned to grant the next level");
}
