#pragma once
// What many game components ask of the engine's services, in one place: the
// player's stored numbers (cash among them), design events, a button's click and
// interstitials. Each also works without its service, as in tests and tools that
// run without one: no store reads 0 and a lost write is logged; no analytics,
// audio or ads does nothing.

#include <string>

#include "platform/audio/AudioClip.h"

namespace ss {
class AudioSource;
class Component;
class World;
}  // namespace ss

namespace game {

/// An integer from the player's store; 0 without a store.
int storedInt(const ss::World& world, const std::string& key);
/// Saves an integer in the player's store; without a store the lost write is logged as
/// an error naming `owner`'s type and the key.
void storeInt(const ss::Component& owner, const std::string& key, int value);
/// The player's cash.
int cash(const ss::World& world);

/// Sends a design event to the analytics service.
void designEvent(const ss::World& world, const std::string& event);

/// Plays a clip once (a button's click, a jingle): on `source` when there is one, else on
/// the world's audio.
void playOnce(const ss::World& world, ss::AudioSource* source, const ss::audio::ClipPtr& clip);

/// Asks the ad mediation for the interstitial of `placement`.
void showInterstitial(const ss::World& world, int placement);

/// Logs `link` and opens it with the system's URL handler. When no handler took it (or
/// there is none) the error is logged and the scene's LinkNotice names the `what` and
/// its address to the player.
void openLink(const ss::Component& owner, const std::string& link, const std::string& what = "game's page");

/// What became of a request for a rewarded video.
enum class RewardedVideo {
  NoAds,    ///< there is no ad service
  Shown,    ///< the video plays; its completion arrives through the mediation's event
  NoVideo,  ///< none was ready: the interstitial of the fallback placement shows instead
};
/// Loads and shows the rewarded video of `placement`; when, after that, none is ready,
/// shows the interstitial of `fallbackPlacement`.
RewardedVideo showRewardedVideo(const ss::World& world, int placement, int fallbackPlacement);

}  // namespace game
