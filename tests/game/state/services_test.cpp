// The game's service helpers: stored numbers in the real store, what each does without
// its service, and the rewarded video falling back to an interstitial.

#include <algorithm>

#include <gtest/gtest.h>

#include "game/level/GamePlay.h"
#include "game/state/GameServices.h"
#include "game/state/Keys.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/AdMediation.h"
#include "platform/services/Analytics.h"
#include "tests/support/GameWorld.h"

using ss::testing::GameWorld;
using ss::testing::LevelFixture;
using Request = ss::RecordingAdMediation::Request;

namespace {

// Starts from an empty scene, so the log, the store and the recorders hold nothing from game
// objects. The owner is there because storeInt takes a component, whereas reading takes the world.
struct Services : ::testing::Test {
  Services() {
    g.world().scenes().loadFromJson(nlohmann::json{{"objects", nlohmann::json::array()}}, "main", "empty");
    owner = g.world().createObject("Owner")->addComponent<GamePlay>();
  }
  GameWorld g{LevelFixture{}};
  GamePlay* owner = nullptr;
};

TEST_F(Services, StoredNumbersGoToThePlayersStoreAndCashIsOneOfThem) {
  EXPECT_EQ(game::cash(g.world()), 0) << "a fresh store";
  game::storeInt(*owner, keys::CashPref, 1250);
  game::storeInt(*owner, keys::LevelOpen, 4);
  EXPECT_EQ(g.prefs().getInt(keys::CashPref), 1250);
  // The value written under CashPref comes back through cash, so the two share one key and cash
  // has no copy of its own.
  EXPECT_EQ(game::cash(g.world()), 1250);
  EXPECT_EQ(game::storedInt(g.world(), keys::LevelOpen), 4);
  game::designEvent(g.world(), "UINavigation:Test:done");
  ASSERT_FALSE(g.analytics().events.empty());
  EXPECT_EQ(g.analytics().events.back(), "UINavigation:Test:done");
}

TEST_F(Services, WithoutItsServiceEachDoesNothingAndALostWriteIsLogged) {
  // A null pointer takes the service out of the world. Reads then give 0, and the lost write is
  // logged with the name of the owner's type and the key.
  g.world().setService<ss::PreferenceStore>(nullptr);
  g.world().setService<ss::AdMediation>(nullptr);
  g.world().setService<ss::Analytics>(nullptr);
  EXPECT_EQ(game::cash(g.world()), 0);
  game::storeInt(*owner, keys::CashPref, 5);
  EXPECT_TRUE(g.world().log().contains("GamePlay: no preference store; \"CashPref\" is not saved"));
  game::designEvent(g.world(), "UINavigation:Test:done");
  game::showInterstitial(g.world(), 3);
  game::playOnce(g.world(), nullptr, nullptr);
  // NoAds means there is no ad service at all, unlike NoVideo, where the service exists but has no
  // video ready.
  EXPECT_EQ(game::showRewardedVideo(g.world(), 4, 2), game::RewardedVideo::NoAds);
  EXPECT_TRUE(g.ads().requests.empty());
  EXPECT_TRUE(g.analytics().events.empty());
}

TEST_F(Services, ARewardedVideoThatIsNotReadyGivesWayToTheFallbackInterstitial) {
  const struct {
    bool ready;
    game::RewardedVideo result;
    bool interstitial;
  } cases[] = {{true, game::RewardedVideo::Shown, false}, {false, game::RewardedVideo::NoVideo, true}};
  for (const auto& c : cases) {
    // Cleared for each case, so the counts below belong to that case alone.
    g.ads().requests.clear();
    g.ads().videoAvailable = c.ready;
    EXPECT_EQ(game::showRewardedVideo(g.world(), 4, 2), c.result) << c.ready;
    const auto& r = g.ads().requests;
    ASSERT_FALSE(r.empty());
    // Loading is requested first in both cases. With a video ready, 4 is shown and 2 is not asked
    // for; without one, 2 is shown instead of 4.
    EXPECT_EQ(r.front(), (Request{"loadRewardedVideo", 4}));
    EXPECT_EQ(std::count(r.begin(), r.end(), Request{"showRewardedVideo", 4}), c.ready ? 1 : 0);
    EXPECT_EQ(std::count(r.begin(), r.end(), Request{"showInterstitial", 2}), c.interstitial ? 1 : 0);
  }
}

}  // namespace
