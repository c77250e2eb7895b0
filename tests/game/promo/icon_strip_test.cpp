// The icon strip against a real HTTP server: the feed, the picture cache across
// runs and screens, broken feeds and names, the links and the auto-scroll.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/promo/JSON_D.h"
#include "game/promo/imageContainer.h"
#include "game/promo/imageScroller.h"
#include "tests/game/promo/PromoTestWorld.h"

namespace {

using nlohmann::json;
using promo_test::PromoWorld;

// Refers to another scene object by its path from the root, as in "Canvas/Strip/Bar".
json pathRef(const std::string& path) { return {{"ref", path}}; }

/// The screen of the strip: a container, the JSON_D and a scroll view with its content and bar.
json stripScene(const std::string& feedUrl) {
  // The JSON_D is given no parent here; the scroller's "content" is the one reference to the
  // object under which the buttons are expected. The bar is shared: both the scroller and the
  // JSON_D refer to it.
  return json::array({
      {{"name", "Pictures"}, {"components", json::array({{{"type", "imageContainer"}}})}},
      {{"name", "Canvas"},
       {"components", json::array({{{"type", "Canvas"}}, {{"type", "RectTransform"}}})},
       {"children",
        json::array({
            {{"name", "Strip"},
             {"components", json::array({{{"type", "RectTransform"}, {"sizeDelta", {600, 130}}},
                                         {{"type", "imageScroller"},
                                          {"content", pathRef("Canvas/Strip/Content")},
                                          {"horizontalScrollbar", pathRef("Canvas/Strip/Bar")}}})},
             {"children",
              json::array({{{"name", "Content"},
                            {"components", json::array({{{"type", "RectTransform"}}, {{"type", "PromoRowLayout"}}})}},
                           {{"name", "Bar"},
                            {"components", json::array({{{"type", "RectTransform"}}, {{"type", "Scrollbar"}}})}}})}},
        })}},
      {{"name", "Icons"},
       {"components", json::array({{{"type", "JSON_D"},
                                    {"url", feedUrl},
                                    {"prefabButton", {{"template", "templates/promo_icon_button.json"}}},
                                    {"horizontalScrollbar", pathRef("Canvas/Strip/Bar")}}})}},
  });
}

// Each helper finds its object anew, because openStrip may be called twice in a test and a pointer
// kept from the first screen would not belong to the second.
class IconStripTest : public ::testing::Test {
 protected:
  JSON_D& icons() { return *p.game().find("Icons")->getComponent<JSON_D>(); }
  std::size_t buttonCount() { return p.game().find("Canvas/Strip/Content")->transform().children().size(); }
  // Buttons stand in feed order, so the index is also that of the feed entry: button(1) belongs to
  // the green one.
  ss::GameObject& button(std::size_t i) {
    return p.game().find("Canvas/Strip/Content")->transform().children().at(i)->gameObject();
  }
  // Holds the path of the cache file the picture was stored in, and is empty when the picture has
  // no such file.
  std::string spriteOf(std::size_t i) { return button(i).getComponent<ss::Image>()->sprite; }
  // The file names carry a leading slash, which the cache drops: "/red.jpg" is stored as
  // promo_cache/red.jpg. The empty "interstitial" list and the number under "unread" check that
  // further keys do not disturb the reading of "buttons".
  json threeEntryFeed() {
    return {{"buttons",
             json::array({promo_test::entry(p.server(), "red.png", "/red.jpg", "https://games.example/red"),
                          promo_test::entry(p.server(), "green.png", "/green.jpg", "https://games.example/green"),
                          promo_test::entry(p.server(), "blue.png", "/blue.jpg", "https://games.example/blue")})},
            {"interstitial", json::array()},
            {"unread", 42}};
  }
  // Loads the scene without running a frame, so nothing is requested until the test steps the
  // game. Called again, it replaces the screen while the kept container and its pictures stay.
  void openStrip() { p.loadScene(stripScene(p.server().url("/feed.json"))); }

  PromoWorld p;
};

TEST_F(IconStripTest, FirstRunDownloadsEachPictureCachesItAndBuildsTheButtonsOneByOne) {
  p.servePictures();
  p.serveJson("/feed.json", threeEntryFeed());
  openStrip();
  p.game().step(1.0f / 60.0f);  // Start: the feed download begins
  std::vector<std::size_t> shown;
  // The button count is noted after each round, which gives the history that the checks below
  // need; the end state alone could not show that the buttons came one at a time. Twelve rounds
  // are the upper limit.
  for (int i = 0; i < 12 && !icons().initialized; ++i) {
    p.downloadThenStep();
    shown.push_back(buttonCount());
  }
  ASSERT_TRUE(icons().initialized);
  // Feed, then the pictures in feed order: each button comes once its picture is
  // downloaded and written to the cache (off the frame loop), one at a time.
  ASSERT_FALSE(shown.empty());
  // The first round brings in the feed and no picture yet, so the history must begin at 0 and end
  // at 3.
  EXPECT_EQ(shown.front(), 0u);
  EXPECT_EQ(shown.back(), 3u);
  // The counts are unsigned, so a drop would wrap round to a huge difference and fail as well: the
  // check demands that the count stays level or grows by one.
  for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_LE(shown[i] - shown[i - 1], 1u) << "frame " << i;
  EXPECT_EQ(icons().count, 3.0f);
  const auto data = p.world().dataDir();
  const char* names[] = {"red", "green", "blue"};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    const auto file = data / "promo_cache" / (std::string(names[i]) + ".jpg");
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(spriteOf(i), file.string());
    EXPECT_EQ(button(i).getComponentInChildren<ss::Text>(true)->text, "");
    EXPECT_EQ(button(i).transform().localScale(), glm::vec3(1.0f));
    EXPECT_EQ(icons().someClass[i].link, std::string("https://games.example/") + names[i]);
    // One request per picture shows that the cached copy, not a second download, serves the
    // button.
    EXPECT_EQ(p.server().requests(std::string("/pictures/") + names[i] + ".png"), 1);
  }
  EXPECT_TRUE(imageContainer::jsonDownloaded);
  EXPECT_EQ(imageContainer::instance->images.size(), 3u);
  EXPECT_EQ(imageContainer::instance->images[1]->rect, glm::vec4(0, 0, 12, 12));
  EXPECT_TRUE(p.game().log().contains("Downloading Success"));
  EXPECT_TRUE(p.game().log().contains("Downloading from the web"));
  EXPECT_TRUE(p.game().log().contains("Initialized."));
}

TEST_F(IconStripTest, ReturningToTheScreenRebuildsInOneFrameWithoutNetwork) {
  p.servePictures();
  p.serveJson("/feed.json", threeEntryFeed());
  openStrip();
  ASSERT_TRUE(p.settle([&] { return icons().initialized; }));
  // Taken once the first strip is complete, so that any request made by the second screen would
  // show up as a difference.
  const int requests = p.server().totalRequests();

  openStrip();  // the container stays, a new JSON_D and scroller arrive
  // A single plain step, with no waiting for downloads or background work: the strip can be
  // complete after it only if the feed and pictures are still held in memory.
  p.game().step(1.0f / 60.0f);
  EXPECT_TRUE(icons().initialized);
  EXPECT_EQ(buttonCount(), 3u);
  EXPECT_EQ(p.server().totalRequests(), requests);
  EXPECT_EQ(spriteOf(2), (p.world().dataDir() / "promo_cache" / "blue.jpg").string());
}

TEST_F(IconStripTest, APassCutShortIsCompletedByTheNextWithEachEntrysOwnPicture) {
  p.servePictures();
  p.serveJson("/feed.json", threeEntryFeed());
  openStrip();
  p.game().step(1.0f / 60.0f);
  // At most one button appears per round, so the count cannot jump past 1 and the wait reliably
  // stops in the middle of the pass.
  ASSERT_TRUE(p.settle([&] { return buttonCount() == 1u; }));  // the first button is built
  ASSERT_FALSE(icons().initialized);
  openStrip();  // the player leaves and comes back before the strip is complete
  ASSERT_TRUE(p.settle([&] { return icons().initialized; }));
  // Three buttons, not four: the entry finished before the interruption must not appear twice. The
  // sprite checks then make sure that resuming has not shifted the pictures against their entries.
  ASSERT_EQ(buttonCount(), 3u);
  EXPECT_EQ(spriteOf(0), (p.world().dataDir() / "promo_cache" / "red.jpg").string());
  EXPECT_EQ(spriteOf(1), (p.world().dataDir() / "promo_cache" / "green.jpg").string());
  EXPECT_EQ(spriteOf(2), (p.world().dataDir() / "promo_cache" / "blue.jpg").string());
  for (const char* picture : {"/pictures/red.png", "/pictures/green.png", "/pictures/blue.png"})
    EXPECT_LE(p.server().requests(picture), 2) << picture;
  // Red was finished before the screen was left, so it is not fetched again. The other two may
  // have been under way at that moment, which is why up to two requests are accepted for them.
  EXPECT_EQ(p.server().requests("/pictures/red.png"), 1);
}

TEST_F(IconStripTest, PressingAnIconLogsAndOpensItsLink) {
  p.servePictures();
  p.serveJson("/feed.json", threeEntryFeed());
  openStrip();
  ASSERT_TRUE(p.settle([&] { return icons().initialized; }));
  // Index 1 is the green entry, so opening the wrong link, such as the first or last one, would be
  // noticed.
  button(1).getComponent<ss::Button>()->Click();
  EXPECT_EQ(p.opener().opened, std::vector<std::string>{"https://games.example/green"});
  EXPECT_TRUE(p.game().log().contains("https://games.example/green"));
}

TEST_F(IconStripTest, FeedsThatCannotBeUsedLeaveTheStripIncomplete) {
  struct Case {
    const char* name;
    ss::testing::HttpRoute route;
    std::size_t buttons;
    const char* logged;
    bool downloaded;
  };
  p.servePictures();
  // The entry is turned into text so that it can be spliced into a hand-written feed, where a
  // complete entry is followed by one lacking its link.
  const std::string red = promo_test::entry(p.server(), "red.png", "/red.jpg", "https://r").dump();
  // The flag says that the feed text arrived, not that it was usable: it stays false for the 404
  // and is true even for cut-off JSON. In the last case the first entry has its button before the
  // second one stops the routine, hence the count of 1. An empty list raises no error, yet does
  // not count as initialized.
  const Case cases[] = {
      {"missing", {404, "text/plain", "no"}, 0, "Downloading Failed with errorHTTP 404 Not Found", false},
      {"damaged", {200, "application/json", R"({"buttons": [)"}, 0, "routine failed", true},
      {"no buttons", {200, "application/json", R"({"interstitial": []})"}, 0, "routine failed", true},
      {"empty list", {200, "application/json", R"({"buttons": []})"}, 0, "Downloading Success", true},
      {"entry without link",
       {200, "application/json", R"({"buttons": [)" + red + R"(, {"image": "x", "filename": "/y.jpg"}]})"},
       1,
       "routine failed",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without the reset, the downloaded flag and the container of the previous case would carry
    // over, and the new feed might not be requested.
    resetAllStatics();
    p.server().serve("/feed.json", c.route);
    openStrip();
    // The condition never holds, so this runs exactly eight rounds, and the result is of no
    // interest.
    p.settle([] { return false; }, 8);
    EXPECT_FALSE(icons().initialized);
    EXPECT_EQ(buttonCount(), c.buttons);
    EXPECT_TRUE(p.game().log().containsFragment(c.logged));
    EXPECT_EQ(imageContainer::jsonDownloaded, c.downloaded);
  }
}

TEST_F(IconStripTest, WithoutNetworkTheDownloadIsStillTried) {
  // Changes what the client reports about the network, while the test server goes on answering.
  // The strip must therefore log the missing connection and still complete.
  p.web().setReachable(false);
  p.servePictures();
  p.serveJson("/feed.json", threeEntryFeed());
  openStrip();
  ASSERT_TRUE(p.settle([&] { return icons().initialized; }));
  EXPECT_TRUE(p.game().log().contains("No Internet"));
}

TEST_F(IconStripTest, NamesThatLeaveTheCacheFolderAreNeverWritten) {
  p.servePictures();
  // One name climbs out of the folder, one asks for a subfolder and one is the parent folder
  // itself. All three entries still take part in the strip, so it is expected to complete.
  const json feed = {{"buttons", json::array({promo_test::entry(p.server(), "red.png", "../escape.jpg", "https://a"),
                                              promo_test::entry(p.server(), "green.png", "/sub/inner.jpg", "https://b"),
                                              promo_test::entry(p.server(), "blue.png", "..", "https://c")})}};
  p.serveJson("/feed.json", feed);
  openStrip();
  ASSERT_TRUE(p.settle([&] { return icons().initialized; }));
  const auto data = p.world().dataDir();
  // Looks where "../escape.jpg" would land if joined to the data folder; the loop below covers the
  // other reading, joined to promo_cache, which would put it in the data folder itself.
  EXPECT_FALSE(std::filesystem::exists(data.parent_path() / "escape.jpg"));
  EXPECT_FALSE(std::filesystem::exists(data / "sub"));
  for (const auto& file : std::filesystem::directory_iterator(data))
    EXPECT_NE(file.path().extension(), ".jpg") << file.path();
  EXPECT_EQ(spriteOf(0), "");
  EXPECT_EQ(imageContainer::instance->images[0]->picture.width, 16);  // downloaded and shown from memory
}

TEST(IconStripRuns, SecondRunReadsTheCacheAndBuildsTheStripRightAfterTheFeedArrives) {
  std::filesystem::path cache;
  std::vector<std::pair<std::string, std::string>> files;
  {
    PromoWorld first;
    first.servePictures();
    first.serveJson("/feed.json",
                    {{"buttons", json::array({promo_test::entry(first.server(), "red.png", "/red.jpg", "r"),
                                              promo_test::entry(first.server(), "blue.png", "/blue.jpg", "b")})}});
    first.loadScene(stripScene(first.server().url("/feed.json")));
    ASSERT_TRUE(first.settle([&] { return first.game().find("Icons")->getComponent<JSON_D>()->initialized; }));
    // The bytes are carried over in memory, since the first world and its data folder are not
    // relied on once this block ends.
    for (const char* name : {"red.jpg", "blue.jpg"})
      files.emplace_back(name, ss::testing::readFileBytes((first.world().dataDir() / "promo_cache" / name).string()));
  }
  PromoWorld second;  // a new process with the same data folder contents
  std::filesystem::create_directories(second.world().dataDir() / "promo_cache");
  // Each temporary stream closes at the end of its statement, so both files are complete before
  // the scene is loaded. Binary mode keeps the picture bytes unchanged.
  for (const auto& [name, bytes] : files)
    std::ofstream(second.world().dataDir() / "promo_cache" / name, std::ios::binary) << bytes;
  // The picture addresses have changed; the cached files are shown all the same.
  second.serveJson("/feed.json",
                   {{"buttons", json::array({promo_test::entry(second.server(), "moved.png", "/red.jpg", "r"),
                                             promo_test::entry(second.server(), "moved.png", "/blue.jpg", "b")})}});
  second.loadScene(stripScene(second.server().url("/feed.json")));
  // The first frame starts the feed download; the wait below is then limited to four rounds, to
  // prove that the strip fills quickly from the cache.
  second.game().step(1.0f / 60.0f);
  auto* icons = second.game().find("Icons")->getComponent<JSON_D>();
  // The feed arrives, is read and both cached pictures are decoded side by side off
  // the frame loop: the strip is complete a frame or two after the feed, with no
  // picture download.
  EXPECT_TRUE(second.settle([&] { return icons->initialized; }, 4));
  // No route exists for this picture, so the strip could not have obtained it from the server;
  // zero requests show that it was not even tried.
  EXPECT_EQ(second.server().requests("/pictures/moved.png"), 0);
  EXPECT_EQ(second.server().requests("/feed.json"), 1);
  EXPECT_TRUE(second.game().log().contains("Loading from the device" + second.world().dataDir().string()));
  EXPECT_EQ(imageContainer::instance->images[0]->picture.width, 16);
}

TEST(IconStripScroll, StepsBelowTheEndAndJumpsBackAtIt) {
  struct Case {
    float from;
    float step;
    float to;
  };
  // The test for the end looks at the value before the step. From 0.989 a step of 0.001 gives
  // 0.990 and stays there; from 0.99 the next one goes to 0 without adding anything. A step may
  // thus pass the mark, as 0.9899 + 0.0005 = 0.9904 does, and the jump comes one step later.
  const Case cases[] = {{0.0f, 0.001f, 0.001f}, {0.989f, 0.001f, 0.990f}, {0.99f, 0.001f, 0.0f},
                        {1.0f, 0.002f, 0.0f},   {0.5f, 0.002f, 0.502f},   {0.9899f, 0.0005f, 0.9904f}};
  for (const auto& c : cases) {
    ss::Scrollbar bar;
    bar.setValue(c.from);
    promo::autoScrollStep(bar, c.step);
    EXPECT_NEAR(bar.value(), c.to, 1e-6) << c.from << " + " << c.step;
  }
}

TEST_F(IconStripTest, TheStripScrollsOnlyOnceComplete) {
  p.servePictures();
  p.serveJson("/feed.json", threeEntryFeed());
  openStrip();
  auto* bar = p.game().find("Canvas/Strip/Bar")->getComponent<ss::Scrollbar>();
  p.game().step(1.0f / 60.0f, 3);
  EXPECT_EQ(bar->value(), 0.0f);
  ASSERT_TRUE(p.settle([&] { return icons().initialized; }));
  // The bar may already have moved in the round that completed the strip, so the distances are
  // measured from here instead of from zero.
  const float start = bar->value();
  // Ten frames of half a second move the bar by 10 × 0.001 = 0.010. A speed scaled by time would
  // carry it much further at this frame length.
  p.game().step(0.5f, 10);  // per frame, whatever the frame time
  EXPECT_NEAR(bar->value(), start + 0.010f, 1e-5);
  // A direct call to scroll() adds a step of 0.002 of its own, taking the total from 0.010 to
  // 0.012.
  icons().scroll();
  EXPECT_NEAR(bar->value(), start + 0.012f, 1e-5);
}

TEST_F(IconStripTest, ALaterContainerRemovesItself) {
  // An empty list is enough, as the test concerns the containers and needs no buttons or pictures.
  p.serveJson("/feed.json", json{{"buttons", json::array()}});
  openStrip();
  imageContainer* first = imageContainer::instance;
  ASSERT_NE(first, nullptr);
  openStrip();
  // The frame gives the second container the chance to remove itself before the world's objects
  // are counted.
  p.game().step(1.0f / 60.0f);
  EXPECT_EQ(imageContainer::instance, first);
  int containers = 0;
  // The comparison adds 1 for each object with a container, so a leftover second one would make
  // the sum 2 even if instance still pointed at the first.
  for (const auto& o : p.world().objects()) containers += o->getComponent<imageContainer>() != nullptr;
  EXPECT_EQ(containers, 1);
}

}  // namespace
