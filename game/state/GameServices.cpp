/*
 * Gives components one-call access to the world's services. Each function looks its service up at
 * the moment of the call and keeps no pointer to it, so a service may be missing without the
 * caller having to test for it. Failed links are passed on to LinkNotice, and the rewarded video
 * reports back through an enum what came of the request.
 */
#include "game/state/GameServices.h"

#include "game/state/LinkNotice.h"
#include "game/state/Keys.h"
#include "platform/audio/AudioSourceComponent.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/AdMediation.h"
#include "platform/services/Analytics.h"
#include "platform/services/UrlOpener.h"

namespace game {

int storedInt(const ss::World& world, const std::string& key) {
  auto* prefs = world.service<ss::PreferenceStore>();
  return prefs ? prefs->getInt(key) : 0;
}

void storeInt(const ss::Component& owner, const std::string& key, int value) {
  if (auto* prefs = owner.world().service<ss::PreferenceStore>())
    prefs->setInt(key, value);
  else
    owner.log().error(owner.typeName() + ": no preference store; \"" + key + "\" is not saved");
}

int cash(const ss::World& world) { return storedInt(world, keys::CashPref); }

void designEvent(const ss::World& world, const std::string& event) {
  if (auto* analytics = world.service<ss::Analytics>()) analytics->designEvent(event);
}

// The world's audio system is looked up only when there is no source, so a clip never plays
// through both.
void playOnce(const ss::World& world, ss::AudioSource* source, const ss::audio::ClipPtr& clip) {
  if (source)
    source->PlayOneShot(clip);
  else if (auto* audio = world.service<ss::audio::AudioSystem>())
    audio->playOneShot(clip);
}

void showInterstitial(const ss::World& world, int placement) {
  if (auto* ads = world.service<ss::AdMediation>()) ads->showInterstitial(placement);
}

void openLink(const ss::Component& owner, const std::string& link, const std::string& what) {
  owner.log().info(link);
  ss::World& world = owner.world();
  auto* opener = world.service<ss::UrlOpener>();
  // With no opener there is no callback to wait for, so the failure is reported at once.
  if (!opener) {
    LinkNotice::NotOpened(world, owner.typeName(), what, link);
    return;
  }
  // The answer may come on a later frame, when `owner` may be gone: the scene's notice is
  // looked up then.
  opener->openReporting(link, [&world, who = owner.typeName(), what, link](bool handedOver) {
    if (!handedOver) LinkNotice::NotOpened(world, who, what, link);
  });
}

RewardedVideo showRewardedVideo(const ss::World& world, int placement, int fallbackPlacement) {
  auto* ads = world.service<ss::AdMediation>();
  // This return comes before any request, so without the service the fallback interstitial is not
  // asked for either.
  if (!ads) return RewardedVideo::NoAds;
  ads->loadRewardedVideo(placement);
  if (ads->isRewardedVideoAvailable(placement)) ads->showRewardedVideo(placement);
  if (ads->isRewardedVideoAvailable(placement)) return RewardedVideo::Shown;
  ads->showInterstitial(fallbackPlacement);
  return RewardedVideo::NoVideo;
}
}  // namespace game
