// The desktop ad service's cards, the desktop opener, the analytics log file and the
// event hubs.

#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/services/HouseAdMediation.h"
#include "platform/services/LogFileAnalytics.h"
#include "platform/services/RecordingAdMediation.h"
#include "platform/services/UrlOpener.h"
#include "tests/support/TempDir.h"

using namespace ss;

TEST(HouseAds, InterstitialClosesOnlyAfterItsMinimumTime) {
  // The settings are, in order, whether there is a video, the length of that video (3 s) and the
  // time an interstitial must stay up (2 s). A fourth value, used further down, is the shortest
  // interval between interstitials.
  HouseAdMediation ads({true, 3.0f, 2.0f});
  ads.showInterstitial(2);
  EXPECT_TRUE(ads.blocksInput());
  EXPECT_EQ(ads.state().placement, 2);
  ads.update(1.9f);
  EXPECT_FALSE(ads.requestClose());
  // The card has now been up for 1.9 + 0.1 = 2 s, exactly the minimum, so the limit itself already
  // counts as closable.
  ads.update(0.1f);
  EXPECT_TRUE(ads.requestClose());
  EXPECT_FALSE(ads.blocksInput());
}

TEST(HouseAds, RewardedVideoRaisesShownThenCompletedWhenItEnds) {
  HouseAdMediation ads({true, 3.0f, 2.0f});
  std::vector<std::string> heard;
  // The returned subscription has to be kept in a variable: the handler is dropped as soon as that
  // object is destroyed.
  const auto shown = ads.rewardedVideoShown().subscribe([&](int p) { heard.push_back("shown " + std::to_string(p)); });
  const auto completed =
      ads.rewardedVideoCompleted().subscribe([&](int p) { heard.push_back("completed " + std::to_string(p)); });
  ASSERT_TRUE(ads.isRewardedVideoAvailable(4));
  ads.showRewardedVideo(4);
  EXPECT_TRUE(ads.blocksInput());
  EXPECT_TRUE(ads.isRewardedVideoAvailable(4)) << "the video asked for is under way: its events are still to come";
  ads.showRewardedVideo(4);  // a second show while it plays starts nothing new
  ads.update(2.9f);
  EXPECT_TRUE(heard.empty());
  EXPECT_FALSE(ads.requestClose()) << "a rewarded video cannot be skipped";
  // 2.9 + 0.2 s passes the 3 s length, and this one update raises both events, shown before
  // completed. More than two entries would mean that the second show had counted as well.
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
    const auto heard = ads.rewardedVideoCompleted().subscribe([&](int) { ++completed; });
    if (c.interstitialUp) ads.showInterstitial(2);
    ads.loadRewardedVideo(4);
    // With the interstitial up this is skipped, as a caller would do, so no video is waiting when
    // the card closes.
    if (ads.isRewardedVideoAvailable(4)) ads.showRewardedVideo(4);
    EXPECT_EQ(ads.isRewardedVideoAvailable(4), c.available);
    // 2.5 s is past the interstitial's 2 s minimum, so the close request takes that card down. A
    // video has 0.5 s left, refuses the request and ends in the next update.
    ads.update(2.5f);
    ads.requestClose();
    ads.update(1.0f);
    // Longer than a whole video, so a late or repeated completion would still be counted before
    // the check.
    ads.update(5.0f);
    EXPECT_EQ(completed, c.completed);
  }
}

TEST(HouseAds, NoVideoWhenTheSettingSaysNone) {
  HouseAdMediation ads({false, 3.0f, 2.0f});
  int shown = 0;
  const auto heard = ads.rewardedVideoShown().subscribe([&](int) { ++shown; });
  EXPECT_FALSE(ads.isRewardedVideoAvailable(4));
  ads.showRewardedVideo(4);
  // More than three times the video's length, so an event that was merely delayed would be heard
  // too.
  ads.update(10.0f);
  EXPECT_EQ(shown, 0);
  EXPECT_FALSE(ads.blocksInput());
}

TEST(HouseAds, InterstitialsAreCappedToOnePerInterval) {
  // The frequency cap counts real time from the start of the last card shown; the
  // first request of a run always shows, and a cap of 0 lets every request through.
  struct Step {
    float advance;  // real seconds before the request
    bool shows;
  };
  struct Case {
    const char* name;
    float interval;
    std::vector<Step> steps;
  };
  // In the third case the request at 89.5 s is refused, the one at 90 s shows, and the one 45 s
  // later is refused because the window restarted with the second card. The request at 90 s also
  // proves that a refused request does not restart the window.
  const Case cases[] = {
      {"first request shows", 90.0f, {{0.0f, true}}},
      {"inside the window", 90.0f, {{0.0f, true}, {10.0f, false}, {79.5f, false}}},
      {"window ends at the interval", 90.0f, {{0.0f, true}, {89.5f, false}, {0.5f, true}, {45.0f, false}}},
      {"long after", 90.0f, {{0.0f, true}, {600.0f, true}}},
      {"no cap", 0.0f, {{0.0f, true}, {2.0f, true}, {2.0f, true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HouseAdMediation ads({true, 3.0f, 2.0f, c.interval});
    int capped = 0;
    for (const auto& step : c.steps) {
      // Time passes in half-second frames; the player closes a card as soon as it lets them.
      for (float left = step.advance; left > 0.0f; left -= 0.5f) {
        // The advances are multiples of 0.5, which floats hold exactly, so 179 frames followed by
        // one more add up to exactly 90 s with no rounding drift.
        ads.update(std::min(left, 0.5f));
        ads.requestClose();
      }
      // A card left over from the step before would make the next check see an interstitial that
      // this request did not show.
      ASSERT_FALSE(ads.blocksInput());
      ads.showInterstitial(2);
      const bool up = ads.state().card == HouseAdMediation::Card::Interstitial;
      EXPECT_EQ(up, step.shows);
      // A refused request adds 1 here, and the service's own count must agree at the end of the
      // case.
      capped += !up;
    }
    EXPECT_EQ(ads.state().interstitialsCapped, capped);
  }
}

TEST(HouseAds, CapDoesNotTouchRewardedVideos) {
  HouseAdMediation ads({true, 3.0f, 2.0f, 90.0f});
  int completed = 0;
  const ss::Subscription counting = ads.rewardedVideoCompleted().subscribe([&](int) { ++completed; });
  ads.showInterstitial(3);
  ads.update(2.0f);
  ASSERT_TRUE(ads.requestClose());
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(ads.isRewardedVideoAvailable(4));
    ads.showRewardedVideo(4);
    // One update of the full length completes the video, so the second round starts with no card
    // up.
    ads.update(3.0f);
  }
  EXPECT_EQ(completed, 2);
  // Only 2 + 3 + 3 = 8 s have passed since the first interstitial, well inside its 90 s window.
  ads.showInterstitial(2);
  EXPECT_FALSE(ads.blocksInput()) << "videos shown since do not reopen the interstitial window";
}

namespace {

/// An opener program that notes its argument in `dir`/opened.txt and exits with `status`.
std::filesystem::path openerScript(const std::filesystem::path& dir, int status) {
  // The status is part of the name, so openers with different statuses can share a folder.
  const auto script = dir / ("opener" + std::to_string(status));
  // Only the first argument is noted, so an address split at a space would arrive cut short. Lines
  // are appended, which leaves the earliest call on top for firstLine. The stream closes at the
  // end of the statement, before the script is run, since a system may refuse to execute a file
  // still open for writing.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << (dir / "opened.txt").string() << "'\nexit "
                        << status << "\n";
  ::chmod(script.c_str(), 0755);
  return script;
}

// A missing or empty file gives an empty string, which then fails the caller's comparison.
std::string firstLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

}  // namespace

TEST(DesktopOpener, ReportsWhetherTheDesktopReallyTookTheAddress) {
  struct Case {
    const char* name;
    int status;  // -1: the program does not exist
    bool handedOver;
    const char* warning;
  };
  const Case cases[] = {
      {"opened", 0, true, nullptr},
      {"no application for it", 3, false, "exited with status 3"},
      {"no opener installed", -1, false, "could not be started"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ss::testing::TempDir dir;
    // The folder is fresh, so nothing can exist under the second name and starting it has to fail.
    const auto program = c.status >= 0 ? openerScript(dir.path(), c.status) : dir.path() / "missing-opener";
    std::vector<std::string> warnings;
    DesktopUrlOpener opener(program.string(), [&](const std::string& w) { warnings.push_back(w); });
    std::vector<bool> answers;
    opener.openReporting("https://example.org/a b?x=1&y=2", [&](bool ok) { answers.push_back(ok); });
    // The order matters: the opener has to have ended before poll can pass on how it went.
    opener.waitForOpeners();
    opener.poll();
    EXPECT_EQ(answers, std::vector<bool>{c.handedOver});
    EXPECT_EQ(opener.pending(), 0u);
    if (c.status >= 0) {
      EXPECT_EQ(firstLine(dir.path() / "opened.txt"), "https://example.org/a b?x=1&y=2") << "one argument, as given";
    }
    if (c.warning) {
      ASSERT_EQ(warnings.size(), 1u);
      EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
    } else {
      EXPECT_TRUE(warnings.empty());
    }
    // For status 3 this is true although the reported answer above was false: open() tells only
    // that the program started, not how it ended. The warnings were checked before this call, so
    // one it raises does not upset their count.
    EXPECT_EQ(opener.open("https://example.org/"), c.status >= 0) << "open() says whether the opener could start";
    opener.waitForOpeners();
    opener.poll();
  }
}

TEST(DesktopOpener, HandsOverOnlyWebAndStoreAddressesAndAbsoluteFiles) {
  ss::testing::TempDir dir;
  DesktopUrlOpener opener(openerScript(dir.path(), 0).string());
  // Even an absolute path is refused here, because files go through openFileReporting. An entry
  // such as --help would reach the opener as an option instead of an address.
  const char* refused[] = {"/etc/passwd", "--help", "file:///etc/passwd", "javascript:alert(1)", ""};
  for (const char* url : refused) EXPECT_FALSE(opener.open(url)) << url;
  std::vector<bool> answers;
  opener.openFileReporting("relative/shot.png", [&](bool ok) { answers.push_back(ok); });
  // No poll has run yet, so a refusal is answered within the call itself.
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_EQ(opener.pending(), 0u);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "opened.txt")) << "nothing was started";
  // The picture is never created, so this shows that the path is judged by its form and not by
  // whether the file exists.
  opener.openFileReporting(dir.path() / "shot.png", [&](bool ok) { answers.push_back(ok); });
  opener.waitForOpeners();
  opener.poll();
  EXPECT_EQ(answers, (std::vector<bool>{false, true}));
  // The script appends, so finding the picture on the first line confirms again that none of the
  // refused addresses reached it.
  EXPECT_EQ(firstLine(dir.path() / "opened.txt"), (dir.path() / "shot.png").string());
}

TEST(EventHubs, HandlersRunInSubscriptionOrderAndMayUnsubscribeDuringARaise) {
  RecordingAdMediation ads;
  std::vector<int> order;
  // Declared ahead of the first handler, which captures it by reference and resets it in the
  // middle of a raise.
  Subscription second;
  const auto first = ads.rewardedVideoShown().subscribe([&](int) {
    order.push_back(1);
    second.reset();
  });
  second = ads.rewardedVideoShown().subscribe([&](int) { order.push_back(2); });
  // This handler shows that the raise carries on past the removed one instead of stopping or
  // skipping a neighbour.
  const auto third = ads.rewardedVideoShown().subscribe([&](int) { order.push_back(3); });
  ads.raiseShown(4);
  EXPECT_EQ(order, (std::vector<int>{1, 3})) << "an unsubscribed handler is not called later in the same raise";
  EXPECT_FALSE(second.active());
}

TEST(EventHubs, ASubscriptionLastsAsLongAsItsObjectAndMayOutliveItsHub) {
  std::vector<int> heard;
  // Held by pointer so that the test can destroy the hub while a subscription to it still exists.
  auto hub = std::make_unique<EventHub<int>>();
  {
    const auto scoped = hub->subscribe([&](int v) { heard.push_back(v); });
    hub->raise(1);
  }
  hub->raise(2);
  EXPECT_EQ(heard, (std::vector<int>{1})) << "gone with the object that held it";
  EXPECT_EQ(hub->size(), 0u);

  Subscription moved;
  {
    auto local = hub->subscribe([&](int v) { heard.push_back(v); });
    // The emptied local is destroyed at the end of this block and must not take the handler with
    // it.
    moved = std::move(local);
  }
  hub->raise(3);
  EXPECT_EQ(heard, (std::vector<int>{1, 3})) << "a moved subscription keeps the handler";
  // The new handler is added before the assignment releases the old one, so both are in the hub
  // for a moment. The raise of 4 must reach only the new one, which records -4.
  moved = hub->subscribe([&](int v) { heard.push_back(-v); });
  hub->raise(4);
  EXPECT_EQ(heard, (std::vector<int>{1, 3, -4})) << "assigning over a subscription drops the old handler";

  hub.reset();
  EXPECT_FALSE(moved.active());
  moved.reset();  // the hub is gone: nothing to do, nothing touched
}

TEST(Analytics, EventsAreAppendedWithATimestampAcrossRestarts) {
  ss::testing::TempDir dir;
  // The logs folder does not exist yet, so the service has to create it before it can write.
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
  // Exactly two lines means that the second run neither overwrote the first run's line nor added
  // anything of its own.
  EXPECT_FALSE(std::getline(in, extra));
  EXPECT_NE(l1.find("\tLevelProgression:1_started"), std::string::npos) << l1;
  // The clock's value is unknown here, so only the length is compared: 20 characters of timestamp,
  // a tab and the event.
  EXPECT_EQ(l1.size(), std::string("2026-01-01T00:00:00Z\tLevelProgression:1_started").size());
  EXPECT_NE(l2.find("\tUnique_User:Level.no: 1:started"), std::string::npos);
}

TEST(Analytics, AnUnwritableLogIsReportedOnceAndTheGameGoesOn) {
  ss::testing::TempDir dir;
  std::vector<std::string> lines;
  LogFileAnalytics a(dir.path(), [&](const std::string& l) { lines.push_back(l); });  // a folder, not a file
  a.designEvent("x");
  a.designEvent("y");
  // Both events fail to be written, so a report for each failure would give 2 lines.
  EXPECT_EQ(lines.size(), 1u);
}
