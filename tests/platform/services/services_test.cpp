// The desktop ad service's cards, the analytics log file and the event hubs.

#include <fstream>

#include <gtest/gtest.h>

#include "platform/services/HouseAdMediation.h"
#include "platform/services/LogFileAnalytics.h"
#include "platform/services/RecordingAdMediation.h"
#include "tests/support/TempDir.h"

using namespace ss;

TEST(HouseAds, InterstitialClosesOnlyAfterItsMinimumTime) {
  HouseAdMediation ads({true, 3.0f, 2.0f});
  ads.showInterstitial(2);
  EXPECT_TRUE(ads.blocksInput());
  EXPECT_EQ(ads.state().placement, 2);
  ads.update(1.9f);
  EXPECT_FALSE(ads.requestClose());
  ads.update(0.1f);
  EXPECT_TRUE(ads.requestClose());
  EXPECT_FALSE(ads.blocksInput());
}

TEST(HouseAds, RewardedVideoRaisesShownThenCompletedWhenItEnds) {
  HouseAdMediation ads({true, 3.0f, 2.0f});
  std::vector<std::string> heard;
  ads.rewardedVideoShown().subscribe([&](int p) { heard.push_back("shown " + std::to_string(p)); });
  ads.rewardedVideoCompleted().subscribe([&](int p) { heard.push_back("completed " + std::to_string(p)); });
  ASSERT_TRUE(ads.isRewardedVideoAvailable(4));
  ads.showRewardedVideo(4);
  EXPECT_TRUE(ads.blocksInput());
  EXPECT_TRUE(ads.isRewardedVideoAvailable(4)) << "the video asked for is under way: its events are still to come";
  ads.showRewardedVideo(4);  // a second show while it plays starts nothing new
  ads.update(2.9f);
  EXPECT_TRUE(heard.empty());
  EXPECT_FALSE(ads.requestClose()) << "a rewarded video cannot be skipped";
  ads.update(0.2f);
  EXPECT_EQ(heard, (std::vector<std::string>{"shown 4", "completed 4"}));
  EXPECT_FALSE(ads.blocksInput());
}

TEST(HouseAds, AvailabilityAgreesWithTheEventsThatFollow) {
  // A caller checks availability after asking for the video; "available" must mean the
  // completed event will come, and "none" that it will not, or a reward is paid twice or never.
  struct Case {
    const char* name;
    bool setting;
    bool interstitialUp;
    bool available;
    int completed;
  };
  const Case cases[] = {
      {"video plays", true, false, true, 1},
      {"interstitial up", true, true, false, 0},
      {"no video at all", false, false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HouseAdMediation ads({c.setting, 3.0f, 2.0f});
    int completed = 0;
    ads.rewardedVideoCompleted().subscribe([&](int) { ++completed; });
    if (c.interstitialUp) ads.showInterstitial(2);
    ads.loadRewardedVideo(4);
    if (ads.isRewardedVideoAvailable(4)) ads.showRewardedVideo(4);
    EXPECT_EQ(ads.isRewardedVideoAvailable(4), c.available);
    ads.update(2.5f);
    ads.requestClose();
    ads.update(1.0f);
    ads.update(5.0f);
    EXPECT_EQ(completed, c.completed);
  }
}

TEST(HouseAds, NoVideoWhenTheSettingSaysNone) {
  HouseAdMediation ads({false, 3.0f, 2.0f});
  int shown = 0;
  ads.rewardedVideoShown().subscribe([&](int) { ++shown; });
  EXPECT_FALSE(ads.isRewardedVideoAvailable(4));
  ads.showRewardedVideo(4);
  ads.update(10.0f);
  EXPECT_EQ(shown, 0);
  EXPECT_FALSE(ads.blocksInput());
}

TEST(EventHubs, HandlersRunInSubscriptionOrderAndMayUnsubscribeDuringARaise) {
  RecordingAdMediation ads;
  std::vector<int> order;
  EventHub<int>::Token second = 0;
  ads.rewardedVideoShown().subscribe([&](int) {
    order.push_back(1);
    ads.rewardedVideoShown().unsubscribe(second);
  });
  second = ads.rewardedVideoShown().subscribe([&](int) { order.push_back(2); });
  ads.rewardedVideoShown().subscribe([&](int) { order.push_back(3); });
  ads.raiseShown(4);
  EXPECT_EQ(order, (std::vector<int>{1, 3})) << "an unsubscribed handler is not called later in the same raise";
}

TEST(Analytics, EventsAreAppendedWithATimestampAcrossRestarts) {
  ss::testing::TempDir dir;
  const auto file = dir.path() / "logs" / "analytics.log";
  {
    LogFileAnalytics a(file, {});
    a.designEvent("LevelProgression:1_started");
  }
  {
    LogFileAnalytics a(file, {});
    a.designEvent("Unique_User:Level.no: 1:started");
  }
  std::ifstream in(file);
  std::string l1, l2, extra;
  std::getline(in, l1);
  std::getline(in, l2);
  EXPECT_FALSE(std::getline(in, extra));
  EXPECT_NE(l1.find("\tLevelProgression:1_started"), std::string::npos) << l1;
  EXPECT_EQ(l1.size(), std::string("2026-01-01T00:00:00Z\tLevelProgression:1_started").size());
  EXPECT_NE(l2.find("\tUnique_User:Level.no: 1:started"), std::string::npos);
}

TEST(Analytics, AnUnwritableLogIsReportedOnceAndTheGameGoesOn) {
  ss::testing::TempDir dir;
  std::vector<std::string> lines;
  LogFileAnalytics a(dir.path(), [&](const std::string& l) { lines.push_back(l); });  // a folder, not a file
  a.designEvent("x");
  a.designEvent("y");
  EXPECT_EQ(lines.size(), 1u);
}
