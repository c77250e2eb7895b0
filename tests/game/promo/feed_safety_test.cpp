// Hostile promotion feeds against the real web client and a real HTTP server: cache
// names aimed at the game's own files, feeds nested deep enough to break a recursive
// reader, values that are not texts, thousands of entries, and where the picture
// work runs.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include "game/promo/JSON_D.h"
#include "game/promo/imageContainer.h"
#include "tests/game/promo/PromoTestWorld.h"

namespace {

using nlohmann::json;
using promo_test::PromoWorld;
namespace fs = std::filesystem;

json ref(const std::string& path) { return {{"ref", path}}; }

// The JSON_D names its button parent directly here, so no scroller is needed: the buttons become
// children of Canvas/Content, which is where buttons() counts them.
json stripScene(const std::string& feedUrl) {
  return json::array({
      {{"name", "Pictures"}, {"components", json::array({{{"type", "imageContainer"}}})}},
      {{"name", "Canvas"},
       {"components", json::array({{{"type", "Canvas"}}, {{"type", "RectTransform"}}})},
       {"children",
        json::array({{{"name", "Content"},
                      {"components", json::array({{{"type", "RectTransform"}}, {{"type", "PromoRowLayout"}}})}}})}},
      {{"name", "Icons"},
       {"components", json::array({{{"type", "JSON_D"},
                                    {"url", feedUrl},
                                    {"parent", ref("Canvas/Content")},
                                    {"prefabButton", {{"template", "templates/promo_icon_button.json"}}}}})}},
  });
}

// GoogleTest builds a new fixture for each test, so each starts with its own server, data folder
// contents and reset statics. The helpers look their objects up on every call and need a scene
// opened by openStrip first.
class FeedSafety : public ::testing::Test {
 protected:
  JSON_D& icons() { return *p.game().find("Icons")->getComponent<JSON_D>(); }
  std::size_t buttons() { return p.game().find("Canvas/Content")->transform().children().size(); }
  // Calls ShowAdIcons straight after loading, so the pass is requested before any frame has run.
  // The feed route must already be served at this point.
  void openStrip() {
    p.loadScene(stripScene(p.server().url("/feed.json")));
    icons().ShowAdIcons();
  }
  // Sends the body exactly as given, which lets a test serve text that a JSON library would not
  // produce or could not build comfortably.
  void serveText(const std::string& body) {
    p.server().serve("/feed.json", ss::testing::HttpRoute{200, "application/json", body});
  }
  PromoWorld p;
};

TEST(CacheNames, StayInTheCacheFolderAndRefuseControlCharacters) {
  const fs::path data = "/data";
  struct Case {
    std::string filename;
    std::optional<fs::path> path;
  };
  // The first six names map into promo_cache, and one leading slash is dropped, so "/icon.jpg" and
  // "icon.jpg" give the same file. The rest yield no path. The NUL case passes its length, 13 + 1
  // + 4 = 18, because a plain literal would end at the NUL and become "settings.toml", a name that
  // is accepted.
  const std::vector<Case> cases = {
      {"icon.jpg", data / "promo_cache" / "icon.jpg"},
      {"/icon.jpg", data / "promo_cache" / "icon.jpg"},
      // Names of the game's own files land in the cache folder, beside nothing of the game's.
      {"settings.toml", data / "promo_cache" / "settings.toml"},
      {"progress.db-journal", data / "promo_cache" / "progress.db-journal"},
      {"push.log", data / "promo_cache" / "push.log"},
      {"navmesh", data / "promo_cache" / "navmesh"},
      {std::string("settings.toml\0.jpg", 18), std::nullopt},
      {"icon\n.jpg", std::nullopt},
      {"icon\x7f.jpg", std::nullopt},
      {"\x1b[2J.jpg", std::nullopt},
      {"../settings.toml", std::nullopt},
      {"..", std::nullopt},
      {"a/b.jpg", std::nullopt},
      {"a\\b.jpg", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(promo::cachePath(data, c.filename), c.path) << c.filename;
}

TEST(OwnAddresses, NameOnlyFilesInsideTheAssetFolder) {
  const fs::path assets = "/game/assets";
  struct Case {
    std::string address;
    std::optional<fs::path> file;
  };
  // A path is returned for an "asset:" address with a plain relative path behind it. Parent steps,
  // a leading "./", an absolute path, a backslash, an embedded NUL and an empty rest all give
  // nullopt. The length 23 is 6 for "asset:", 15 for the path, then the NUL and the "x".
  const std::vector<Case> cases = {
      {"asset:promo/feed.json", assets / "promo" / "feed.json"},
      {"asset:promo/../../etc/passwd", std::nullopt},
      {"asset:../settings.toml", std::nullopt},
      {"asset:/etc/passwd", std::nullopt},
      {"asset:", std::nullopt},
      {"asset:./promo/feed.json", std::nullopt},
      {std::string("asset:promo/feed.json\0x", 23), std::nullopt},
      {"asset:promo\\feed.json", std::nullopt},
      {"https://games.example/feed.json", std::nullopt},
      {"file:///game/assets/promo/feed.json", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(promo::assetFile(assets, c.address), c.file) << c.address;
  for (const char* web : {"http://a", "HTTPS://a", "https://a/b"}) EXPECT_TRUE(promo::isWebAddress(web)) << web;
  for (const char* other :
       {"asset:promo/x.png", "file:///etc/passwd", "javascript:alert(1)", "ftp://a", "httpx://a", ""})
    EXPECT_FALSE(promo::isWebAddress(other)) << other;
}

TEST_F(FeedSafety, AFeedNamingTheGamesOwnFilesWritesOnlyIntoTheCacheFolder) {
  p.servePictures();
  const auto data = p.world().dataDir();
  // The temporary stream closes at the end of the statement, so the file is complete on disk
  // before the feed is served.
  std::ofstream(data / "settings.toml") << "[window]\nwidth = 1280\n";
  json list = json::array();
  for (const std::string name : {"settings.toml", "progress.db-journal", "push.log", "navmesh"})
    list.push_back(promo_test::entry(p.server(), "red.png", name, "https://games.example/" + name));
  // JSON writes the NUL as an escape, so the name reaches the feed reader at its full 18
  // characters instead of being cut to "settings.toml".
  list.push_back(
      promo_test::entry(p.server(), "green.png", std::string("settings.toml\0.jpg", 18), "https://games.example/nul"));
  p.serveJson("/feed.json", {{"buttons", list}});
  openStrip();
  ASSERT_TRUE(p.settle([&] { return icons().initialized; }));
  std::ifstream in(data / "settings.toml");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[window]\nwidth = 1280\n") << "left as it was";
  for (const char* name : {"progress.db-journal", "push.log", "navmesh"}) {
    EXPECT_FALSE(fs::exists(data / name)) << name;
    EXPECT_TRUE(fs::is_regular_file(data / "promo_cache" / name)) << name;
  }
  // Comparing the whole set of names, not just looking for the expected ones, also catches a file
  // written under a shortened or altered name.
  std::set<std::string> cached;
  for (const auto& f : fs::directory_iterator(data / "promo_cache")) cached.insert(f.path().filename().string());
  EXPECT_EQ(cached, (std::set<std::string>{"settings.toml", "progress.db-journal", "push.log", "navmesh"}))
      << "the name with a NUL is never written";
  // A refused cache name costs the entry its file but not its button: four cached names and the
  // one with the NUL make five.
  EXPECT_EQ(buttons(), 5u);
}

TEST_F(FeedSafety, AFeedNestedThousandsDeepIsRefusedWithoutCrashing) {
  p.servePictures();
  // The "link" of the first entry is 300,000 lists deep.
  std::string deep = std::string(300000, '[') + std::string(300000, ']');
  serveText(R"({"buttons": [{"image": ")" + p.server().url("/pictures/red.png") +
            R"(", "filename": "r.jpg", "link": )" + deep + "}]}");
  openStrip();
  // A fixed number of rounds, since waiting for initialized would never succeed here; ten give the
  // feed time to arrive and be turned down.
  for (int i = 0; i < 10; ++i) p.downloadThenStep();
  EXPECT_FALSE(icons().initialized);
  EXPECT_EQ(buttons(), 0u);
  EXPECT_TRUE(p.game().log().containsFragment("nested deeper than 16 levels"));
  // The same text is given to the parser directly, which must report it as an exception. The next
  // check pins the limit from the other side: exactly 16 levels still parse.
  EXPECT_THROW(promo::parseFeed(deep), std::runtime_error);
  EXPECT_NO_THROW(promo::parseFeed(std::string(16, '[') + std::string(16, ']')));
}

TEST(FeedValues, OnlyTextsAndNumbersAreReadAsText) {
  // One entry holds a value of each JSON kind. Numbers come back in their written form, 42 as "42"
  // and 1.5 as "1.5"; a list, object, boolean, null or absent key throws instead of being turned
  // into some text.
  const json entry = {{"text", "https://a"},  {"int", 42},    {"float", 1.5},   {"list", json::array({1, 2})},
                      {"object", {{"a", 1}}}, {"flag", true}, {"none", nullptr}};
  EXPECT_EQ(promo::entryText(entry, "text"), "https://a");
  EXPECT_EQ(promo::entryText(entry, "int"), "42");
  EXPECT_EQ(promo::entryText(entry, "float"), "1.5");
  for (const char* key : {"list", "object", "flag", "none", "absent"})
    EXPECT_THROW(promo::entryText(entry, key), std::runtime_error) << key;
}

TEST_F(FeedSafety, OnlyTheFirstSixtyFourEntriesOfAHugeFeedAreUsed) {
  p.servePictures();
  json list = json::array();
  // The entries differ in their link alone. Sharing a picture and a file name means that the first
  // one fills the cache and the others can read it, which the request count at the end relies on.
  for (int i = 0; i < 5000; ++i)
    list.push_back(promo_test::entry(p.server(), "red.png", "same.jpg", "https://games.example/" + std::to_string(i)));
  p.serveJson("/feed.json", {{"buttons", list}});
  openStrip();
  // The limit is raised from the default 40 rounds to 200, because far more buttons than usual
  // have to be built before the strip is complete.
  ASSERT_TRUE(p.settle([&] { return icons().initialized; }, 200));
  EXPECT_EQ(buttons(), promo::kMaxEntriesPerList);
  EXPECT_EQ(icons().count, static_cast<float>(promo::kMaxEntriesPerList));
  EXPECT_EQ(imageContainer::instance->images.size(), promo::kMaxEntriesPerList);
  EXPECT_EQ(p.server().requests("/pictures/red.png"), 1) << "one download, then the cache file";
}

TEST_F(FeedSafety, AddressesOutOfADownloadedFeedMustBeHttp) {
  p.servePictures();
  const fs::path own = p.world().assetDir() / "promo" / "rally_icon.png";
  // The feed itself comes over HTTP, so its first two pictures may not point at local files, even
  // one in the game's own asset folder. The third entry has a proper picture and a local link,
  // which tests the link rule separately.
  p.serveJson("/feed.json",
              {{"buttons", json::array({
                               {{"image", "asset:promo/rally_icon.png"}, {"filename", "a.jpg"}, {"link", "https://ok"}},
                               {{"image", "file://" + own.string()}, {"filename", "b.jpg"}, {"link", "https://ok"}},
                               promo_test::entry(p.server(), "red.png", "c.jpg", "file:///etc/passwd"),
                           })}});
  openStrip();
  ASSERT_TRUE(p.settle([&] { return icons().initialized; }));
  // The strip still completes and these entries keep their place in the list; they merely have
  // neither a picture nor a file.
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(icons().someClass[i].image->picture.empty()) << "entry " << i << ": no picture from outside the web";
    EXPECT_EQ(icons().someClass[i].image->file, fs::path()) << i;
  }
  // The third button's link is not handed to the system.
  auto& third = p.game().find("Canvas/Content")->transform().children().at(2)->gameObject();
  // The handler is left unset instead of refusing at press time, so the click that follows has
  // nothing to run and the opener records no address.
  EXPECT_TRUE(third.getComponent<ss::Button>()->onClick.empty());
  third.getComponent<ss::Button>()->Click();
  EXPECT_TRUE(p.opener().opened.empty());
}

/// The real web client, noting on which threads pictures are decoded and encoded.
class ThreadNotingWeb : public ss::web::WebClient {
 public:
  // Keeps a reference and owns nothing, so the real client must outlive this wrapper.
  explicit ThreadNotingWeb(ss::web::WebClient& real) : real_(real) {}
  bool networkReachable() override { return real_.networkReachable(); }
  ss::web::DownloadHandle downloadText(const std::string& url) override { return real_.downloadText(url); }
  ss::web::DownloadHandle downloadPicture(const std::string& url) override { return real_.downloadPicture(url); }
  void waitForDownloads() override { real_.waitForDownloads(); }
  // Decoding and encoding are noted before being passed on; the other calls are forwarded without
  // a note, as the test is about picture work and not about downloads.
  ss::web::Picture decodePicture(const std::vector<std::uint8_t>& bytes, std::string& error) override {
    note();
    return real_.decodePicture(bytes, error);
  }
  bool writeJpeg(const ss::web::Picture& picture, const fs::path& file, int quality, std::string& error) override {
    note();
    return real_.writeJpeg(picture, file, quality, error);
  }
  // Returns a copy made under the lock, so the caller can examine it while other threads may still
  // be adding to the set.
  std::set<std::thread::id> threads() {
    std::lock_guard lock(mutex_);
    return threads_;
  }

 private:
  // Picture work may run on several threads at once, and a std::set must not be changed
  // concurrently, hence the lock.
  void note() {
    std::lock_guard lock(mutex_);
    threads_.insert(std::this_thread::get_id());
  }
  ss::web::WebClient& real_;
  std::mutex mutex_;
  std::set<std::thread::id> threads_;
};

TEST_F(FeedSafety, PicturesAreDecodedAndEncodedOffTheMainThread) {
  ThreadNotingWeb noting(p.web());
  // The wrapper has to be in place before the strip opens, or the first pictures would be handled
  // without being noted.
  p.world().setService<ss::web::WebClient>(&noting);
  p.servePictures();
  p.serveJson("/feed.json",
              {{"buttons", json::array({promo_test::entry(p.server(), "red.png", "r.jpg", "https://r"),
                                        promo_test::entry(p.server(), "blue.png", "b.jpg", "https://b")})}});
  openStrip();
  ASSERT_TRUE(p.settle([&] { return icons().initialized; }));  // downloaded, encoded, written
  ASSERT_TRUE(fs::exists(p.world().dataDir() / "promo_cache" / "r.jpg"));
  // Clearing the flag and the pictures held in memory forces a second full pass. With the files
  // already in the cache, that pass has to decode them, so the test covers reading as well as
  // writing.
  icons().initialized = false;
  imageContainer::instance->images.clear();
  icons().ShowAdIcons();  // the same feed again: both pictures come from the cache files
  ASSERT_TRUE(p.settle([&] { return icons().initialized; }));
  EXPECT_TRUE(p.game().log().containsFragment("Loading from the device"));
  const auto threads = noting.threads();
  // Without this check the next one would also pass if no picture work had been noted at all. The
  // test's own thread is the one that runs the frames, so its id must be absent.
  EXPECT_FALSE(threads.empty());
  EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u) << "no decoding or encoding on the frame loop's thread";
  // The wrapper is a local and ends before the fixture does, so the world must be pointed back at
  // the real client first.
  p.world().setService<ss::web::WebClient>(&p.web());
}

}  // namespace
