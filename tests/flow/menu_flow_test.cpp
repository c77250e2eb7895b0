// The whole road into a level, as a first-time player walks it, headless: consent,
// splash video, main menu, robot, gun, mission and level selection, the mission's story,
// the gameplay scene. Then the shipped main menu with the program's own services, its
// strip of the studio's games and its promotional panels: without network, with a feed
// server on 127.0.0.1, and with servers that are down, hang or send garbage.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Program.h"
#include "game/promo/JSON_D.h"
#include "game/promo/JSON_Interstitials.h"
#include "game/promo/PromoFeed.h"
#include "platform/services/UrlOpener.h"
#include "platform/web/WebClient.h"
#include "tests/platform/web/TestHttpServer.h"
#include "game/menus/LevelSelection.h"
#include "game/menus/MissionSelection.h"
#include "game/state/Keys.h"
#include "game/GameTypes.h"
#include "platform/input/InputState.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/HouseAdMediation.h"
#include "platform/ui/UiComponents.h"
#include "platform/video/VideoScreen.h"
#include "tests/support/TempDir.h"

namespace {

class MenuFlow : public ::testing::Test {
 protected:
  MenuFlow() {
    resetAllStatics();
    app::Options o;
    o.headless = true;
    o.dataDir = data.path().string();
    program = std::make_unique<app::Program>(o, app::Settings{});
    program->world().log().setEcho(std::getenv("STEELSHIFT_TEST_ECHO") != nullptr);
  }
  ss::World& world() { return program->world(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world().step(1.0f / 60.0f);
  }
  /// Steps until the scene `name` is the active one (at most `seconds` of frames). Scenes
  /// loaded in the background are waited for each frame, so instant frames never race the
  /// reading thread.
  bool reach(const std::string& name, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && world().scenes().activeSceneName() != name; ++i) {
      world().scenes().waitForBackgroundReads();
      frames(1);
    }
    return world().scenes().activeSceneName() == name;
  }
  void click(const std::string& path) {
    ss::GameObject* o = world().findByPath(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_NE(o->getComponent<ss::Button>(), nullptr) << path;
    o->getComponent<ss::Button>()->Click();
  }

  ss::testing::TempDir data;
  std::unique_ptr<app::Program> program;
};

TEST_F(MenuFlow, AFirstTimePlayerGoesFromTheConsentScreenIntoLevelOne) {
  ASSERT_TRUE(program->loadFirstScene());
  EXPECT_EQ(world().scenes().activeSceneIndex(), 0);
  frames(5);
  click("Canvas/TermsPanel/Yes");
  ASSERT_TRUE(reach("SplashScreen", 2));
  frames(2);
  // Headless, the video is decoded as fast as the decoder thread goes; let it finish
  // rather than racing it with instant frames.
  auto* video = world().findObjectOfType<ss::VideoScreen>();
  ASSERT_NE(video, nullptr);
  video->waitForDecoder();
  ASSERT_TRUE(reach("main", 20)) << "the splash video plays to its end and leads to the main menu";
  frames(5);
  {
    // The push service was started once, by the splash screen that follows consent.
    std::ifstream push(data.path() / "push.log");
    const std::string log((std::istreambuf_iterator<char>(push)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("push start "), std::string::npos) << log;
    EXPECT_NE(log.find("push started"), std::string::npos) << log;
    EXPECT_NE(log.find("push in-focus display 2"), std::string::npos) << log;
  }
  auto* prefs = world().service<ss::PreferenceStore>();
  EXPECT_EQ(prefs->getInt(keys::userConsent), 1);
  EXPECT_EQ(prefs->getInt(keys::CashPref), 200) << "first-run cash";

  click("Canvas/Play");
  ASSERT_TRUE(reach("robotSelection", 2));
  frames(5);
  click("Canvas/Select");
  ASSERT_TRUE(reach("gunSelection", 2));
  frames(5);
  // Tap the first gun where it stands on the screen, as a finger or the mouse would.
  auto* input = world().system<ss::InputSystem>();
  ASSERT_NE(input, nullptr);
  input->queue([](ss::input::InputState& s) {
    s.movePointer({260, 340});
    s.pointerDown();
  });
  frames(1);
  input->queue([](ss::input::InputState& s) { s.pointerUp(); });
  ASSERT_TRUE(reach("missionSelection", 5)) << "a chosen gun leads on after the loading pause";
  EXPECT_EQ(prefs->getInt(keys::TankSelected), 0);
  frames(5);
  click("Canvas/Missions/Mission1");
  ASSERT_TRUE(reach("levelSelection", 8)) << "the mission screen moves on after its loading pause";
  EXPECT_EQ(MissionSelection::MissionSelect, 1);
  frames(5);
  click("Canvas/Levels/Level1");
  ASSERT_TRUE(reach("story1", 2)) << "level 1 opens with the mission's story";
  // The level choice's interstitial comes first; the story begins once it is closed.
  auto* house = world().service<ss::HouseAdMediation>();
  ASSERT_NE(house, nullptr);
  frames(130);
  EXPECT_FALSE(world().findByPath("Story")->activeSelf());
  ASSERT_TRUE(house->requestClose());
  frames(5);
  click("Story/Canvas/Skip");
  frames(5);
  click("MainCamera/Canvas/Typewriter/Skip");
  ASSERT_TRUE(reach("levels", 2));
  EXPECT_EQ(LevelSelection::LevelSelect, 1);
  frames(30);
  EXPECT_TRUE(world().findByPath("Enemies/EnemyRobot0")->activeSelf());
  EXPECT_TRUE(world().findByPath("Canvas/MissionStatement")->activeSelf());
}

}  // namespace

namespace {

namespace fs = std::filesystem;

/// The shipped main menu, opened as the splash screen leaves it, in a program with
/// its own services (web client, house ads, settings) and a recording URL opener.
class PromoMenuFlow : public ::testing::Test {
 protected:
  ~PromoMenuFlow() override {
    server.reset();  // ends any answer the server holds back, so the web client stops at once
    if (program) promo::waitForBackgroundWork();
  }
  void start(app::Settings settings = {}, bool headless = true) {
    if (program) promo::waitForBackgroundWork();
    program.reset();
    resetAllStatics();
    app::Options o;
    o.headless = headless;
    o.dataDir = data.path().string();
    o.scene = "main";
    program = std::make_unique<app::Program>(o, std::move(settings));
    program->world().log().setEcho(std::getenv("STEELSHIFT_TEST_ECHO") != nullptr);
    auto opener = std::make_unique<ss::RecordingUrlOpener>();
    opener_ = opener.get();
    world().ownService<ss::UrlOpener>(std::move(opener));
    ASSERT_TRUE(program->loadFirstScene());
  }
  ss::World& world() { return program->world(); }
  /// One frame, after the background picture work (and, when asked, the downloads) is done,
  /// so that instant headless frames never race those threads.
  void frame(bool waitForDownloads) {
    if (waitForDownloads) world().service<ss::web::WebClient>()->waitForDownloads();
    promo::waitForBackgroundWork();
    world().step(1.0f / 60.0f);
  }
  bool shown(const std::string& path) {
    ss::GameObject* o = world().findByPath(path);
    return o && o->activeInHierarchy();
  }
  void click(const std::string& path) {
    ss::GameObject* o = world().findByPath(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_NE(o->getComponent<ss::Button>(), nullptr) << path;
    o->getComponent<ss::Button>()->Click();
  }
  std::vector<ss::GameObject*> stripButtons() {
    std::vector<ss::GameObject*> out;
    for (ss::Transform* t : world().findByPath("Canvas/PromoIconStrip/Content")->transform().children())
      out.push_back(&t->gameObject());
    return out;
  }
  std::vector<std::string> stripSprites() {
    std::vector<std::string> out;
    for (ss::GameObject* b : stripButtons()) out.push_back(b->getComponent<ss::Image>()->sprite);
    return out;
  }
  /// Frames from the menu's first until its loading panel has gone and the icon panel is up.
  int framesUntilInteractive(bool waitForDownloads, int limit = 300) {
    for (int n = 1; n <= limit; ++n) {
      frame(waitForDownloads);
      if (!shown("Canvas/LoadingPanel") && shown("Canvas/AdIconPanel")) return n;
    }
    return -1;
  }
  /// Taps the screen at `at` (1280x720 window pixels) as a mouse or finger would.
  void tap(glm::vec2 at) {
    auto* input = world().system<ss::InputSystem>();
    input->queue([at](ss::input::InputState& s) {
      s.movePointer(at);
      s.pointerDown();
    });
    frame(false);
    input->queue([](ss::input::InputState& s) { s.pointerUp(); });
    frame(false);
  }
  /// Escape goes down in one frame and up in the next.
  void pressEscape() {
    auto* input = world().system<ss::InputSystem>();
    input->queue([](ss::input::InputState& s) { s.pressKey(ss::input::Key::Escape); });
    frame(false);
    input->queue([](ss::input::InputState& s) { s.releaseKey(ss::input::Key::Escape); });
    frame(false);
  }
  void serveFixturePicture(const std::string& name) {
    server->serve(
        "/pictures/" + name,
        ss::testing::HttpRoute{200, "image/png", ss::testing::readFileBytes(STEELSHIFT_FIXTURE_DIR "/promo/" + name)});
  }
  nlohmann::json served(const std::string& picture, const std::string& filename, const std::string& link) {
    return {{"image", server->url("/pictures/" + picture)}, {"filename", filename}, {"link", link}};
  }
  app::Settings serverSettings() {
    app::Settings s;
    s.promoFeedUrl = server->url("/feed.json");
    s.exitFeedUrl = server->url("/exit.json");
    return s;
  }
  /// The strip and the panels show the game's own feeds.
  void expectTheGamesOwnContent() {
    const auto sprites = stripSprites();
    ASSERT_EQ(sprites.size(), 6u);
    for (const auto& sprite : sprites)
      EXPECT_EQ(fs::path(sprite).parent_path(), world().assetDir() / "promo") << sprite;
    EXPECT_EQ(sprites[0], (world().assetDir() / "promo" / "rally_icon.png").string());
  }

  ss::testing::TempDir data;
  std::unique_ptr<app::Program> program;
  std::unique_ptr<ss::testing::TestHttpServer> server = std::make_unique<ss::testing::TestHttpServer>();
  ss::RecordingUrlOpener* opener_ = nullptr;
};

TEST_F(PromoMenuFlow, WithoutNetworkTheMenuIsPlayableWithAFullStripAfterTheFastFill) {
  start();  // the built-in settings: the game's own feeds
  const int interactive = framesUntilInteractive(false);
  ASSERT_GT(interactive, 0);
  // Both feeds are ready a frame after the menu opens: the bar then fills at the fast step.
  EXPECT_EQ(interactive, 52) << "the fast fill of the loading bar, not the slow one";
  expectTheGamesOwnContent();
  EXPECT_TRUE(JSON_Interstitials::initializedInterstitials);
  EXPECT_TRUE(JSON_Interstitials::exitInterstitialinitialized);
  EXPECT_FALSE(fs::exists(data.path() / "promo_cache")) << "the game's own pictures are not copied";

  // An icon opens its game's store page.
  stripButtons()[1]->getComponent<ss::Button>()->Click();
  EXPECT_EQ(opener_->opened,
            std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.steelshift.skycourier"});

  // "See all" shows the promotional panel with the game's posters; Escape closes it
  // and does not open the exit question.
  click("Canvas/AdIconPanel/SeeAll");
  frame(false);
  ASSERT_TRUE(shown("Canvas/PromoPanels/InterstitialPanel"));
  EXPECT_EQ(world().findByPath("Canvas/PromoPanels/InterstitialPanel/Row/Content")->transform().children().size(), 4u);
  pressEscape();
  EXPECT_FALSE(shown("Canvas/PromoPanels/InterstitialPanel"));
  EXPECT_FALSE(shown("Canvas/ExitDialogue"));

  // The back key asks before leaving, with the studio's games on the exit panel; no closes both.
  pressEscape();
  EXPECT_TRUE(shown("Canvas/ExitDialogue"));
  ASSERT_TRUE(shown("Canvas/PromoPanels/ExitPanel"));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(shown("Canvas/PromoPanels/ExitPanel/ExitGame" + std::to_string(i))) << i;
  click("Canvas/PromoPanels/ExitPanel/No");
  frame(false);
  EXPECT_FALSE(shown("Canvas/PromoPanels/ExitPanel"));
  EXPECT_FALSE(shown("Canvas/ExitDialogue"));
  EXPECT_TRUE(shown("Canvas/Play"));
}

TEST_F(PromoMenuFlow, TheMenuTakesARealTapOnceTheLoadingPanelHasGone) {
  start();
  ASSERT_GT(framesUntilInteractive(false), 0);
  tap({640, 270});  // PLAY leads on to robot selection
  for (int i = 0; i < 10 && world().scenes().activeSceneName() != "robotSelection"; ++i) {
    world().scenes().waitForBackgroundReads();
    frame(false);
  }
  EXPECT_EQ(world().scenes().activeSceneName(), "robotSelection");
}

TEST_F(PromoMenuFlow, TheExitPanelsYesLeavesTheGame) {
  start();
  ASSERT_GT(framesUntilInteractive(false), 0);
  click("Canvas/Exit");
  ASSERT_TRUE(shown("Canvas/PromoPanels/ExitPanel"));
  click("Canvas/PromoPanels/ExitPanel/Yes");
  EXPECT_TRUE(world().quitRequested());
}

TEST_F(PromoMenuFlow, AFeedServerReplacesTheGamesOwnOnceItsPicturesAreCachedAndTheyAreCachedOnce) {
  for (const char* picture : {"red.png", "green.png", "blue.png"}) serveFixturePicture(picture);
  server->serve(
      "/feed.json",
      ss::testing::HttpRoute{
          200, "application/json",
          nlohmann::json{
              {"buttons", nlohmann::json::array({served("red.png", "red.jpg", "https://games.example/red"),
                                                 served("green.png", "green.jpg", "https://games.example/green")})},
              {"interstitial", nlohmann::json::array({served("blue.png", "blue.jpg", "https://games.example/blue")})}}
              .dump()});
  server->serve(
      "/exit.json",
      ss::testing::HttpRoute{
          200, "application/json",
          nlohmann::json{{"interstitial",
                          nlohmann::json::array({served("green.png", "green.jpg", "https://games.example/green")})}}
              .dump()});
  start(serverSettings());
  const int interactive = framesUntilInteractive(true);
  ASSERT_GT(interactive, 0);
  EXPECT_LE(interactive, 60);
  const auto cache = data.path() / "promo_cache";
  EXPECT_EQ(stripSprites(), (std::vector<std::string>{(cache / "red.jpg").string(), (cache / "green.jpg").string()}));
  EXPECT_TRUE(fs::is_regular_file(cache / "blue.jpg"));
  for (const char* picture : {"/pictures/red.png", "/pictures/green.png", "/pictures/blue.png"})
    EXPECT_EQ(server->requests(picture), 1) << picture << ": a picture both lists name is fetched once";
  stripButtons()[0]->getComponent<ss::Button>()->Click();
  EXPECT_EQ(opener_->opened, std::vector<std::string>{"https://games.example/red"});
  click("Canvas/Exit");
  EXPECT_TRUE(shown("Canvas/PromoPanels/ExitPanel/ExitGame0"));
  EXPECT_FALSE(shown("Canvas/PromoPanels/ExitPanel/ExitGame1")) << "the served exit feed has one game";
  opener_->opened.clear();
  click("Canvas/PromoPanels/ExitPanel/ExitGame0");
  EXPECT_EQ(opener_->opened, std::vector<std::string>{"https://games.example/green"}) << "the served link only";
  EXPECT_EQ(world().findByPath("Canvas/PromoPanels/ExitPanel/ExitGame0")->getComponent<ss::Image>()->sprite,
            (cache / "green.jpg").string());

  // The next run reads the feed again but every picture from the cache.
  start(serverSettings());
  ASSERT_GT(framesUntilInteractive(true), 0);
  for (int i = 0; i < 5; ++i) frame(true);
  EXPECT_EQ(stripSprites(), (std::vector<std::string>{(cache / "red.jpg").string(), (cache / "green.jpg").string()}));
  EXPECT_EQ(server->requests("/feed.json"), 4) << "twice per run: the strip and the panels";
  for (const char* picture : {"/pictures/red.png", "/pictures/green.png", "/pictures/blue.png"})
    EXPECT_EQ(server->requests(picture), 1) << picture;
}

struct BadServer {
  const char* name;
  /// The answer at the feed addresses; none: nothing listens there (the server is down).
  std::optional<ss::testing::HttpRoute> feed;
};

class PromoBadServer : public PromoMenuFlow, public ::testing::WithParamInterface<BadServer> {};

TEST_P(PromoBadServer, LeavesTheGamesOwnContentAndTheMenuAsFastAsWithoutNetwork) {
  start();
  const int offline = framesUntilInteractive(false);
  ASSERT_GT(offline, 0);

  app::Settings settings;
  if (GetParam().feed) {
    server->serve("/feed.json", *GetParam().feed);
    server->serve("/exit.json", *GetParam().feed);
    settings = serverSettings();
  } else {
    settings.promoFeedUrl = "http://127.0.0.1:1/feed.json";
    settings.exitFeedUrl = "http://127.0.0.1:1/exit.json";
  }
  start(settings);
  // The downloads are not waited for: a server that holds its answer back for a
  // minute must not hold back a single frame.
  EXPECT_EQ(framesUntilInteractive(false), offline);
  for (int i = 0; i < 30; ++i) frame(false);
  expectTheGamesOwnContent();
  EXPECT_TRUE(JSON_Interstitials::initializedInterstitials);
  EXPECT_TRUE(JSON_Interstitials::exitInterstitialinitialized);
  EXPECT_FALSE(fs::exists(data.path() / "promo_cache"));
}

TEST_F(PromoMenuFlow, InAWindowAServerThatHangsHoldsBackNoFrame) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  start({}, false);
  const int offline = framesUntilInteractive(false);
  ASSERT_GT(offline, 0);
  server->serve("/feed.json", ss::testing::HttpRoute{200, "application/json", "{}", 60.0});
  server->serve("/exit.json", ss::testing::HttpRoute{200, "application/json", "{}", 60.0});
  start(serverSettings(), false);
  EXPECT_EQ(framesUntilInteractive(false), offline);
  expectTheGamesOwnContent();
}

/// A feed whose every entry shows the picture at `image`.
std::string feedOf(const std::string& image) {
  const nlohmann::json entry = {{"image", image}, {"filename", "x.jpg"}, {"link", "https://games.example/x"}};
  return nlohmann::json{{"buttons", nlohmann::json::array({entry})}, {"interstitial", nlohmann::json::array({entry})}}
      .dump();
}

std::string hugeFeed() {
  nlohmann::json list = nlohmann::json::array();
  for (int i = 0; i < 40000; ++i)
    list.push_back({{"image", "http://127.0.0.1:1/x.png"}, {"filename", "x.jpg"}, {"link", "https://x"}});
  return nlohmann::json{{"buttons", list}, {"interstitial", list}}.dump();
}

INSTANTIATE_TEST_SUITE_P(
    Feeds, PromoBadServer,
    ::testing::Values(BadServer{"down", std::nullopt},
                      BadServer{"hanging", ss::testing::HttpRoute{200, "application/json", "{}", 60.0}},
                      BadServer{"garbage", ss::testing::HttpRoute{200, "application/json", "<html>not a feed"}},
                      BadServer{"deep", ss::testing::HttpRoute{200, "application/json", std::string(100000, '[')}},
                      BadServer{"empty lists", ss::testing::HttpRoute{200, "application/json",
                                                                      R"({"buttons": [], "interstitial": []})"}},
                      BadServer{"huge", ss::testing::HttpRoute{200, "application/json", hugeFeed()}},
                      BadServer{"error", ss::testing::HttpRoute{500, "text/plain", "oops"}},
                      BadServer{"unreachable pictures",
                                ss::testing::HttpRoute{200, "application/json", feedOf("http://127.0.0.1:1/x.png")}},
                      BadServer{"local file pictures",
                                ss::testing::HttpRoute{200, "application/json", feedOf("file:///etc/passwd")}}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& c : n)
        if (c == ' ') c = '_';
      return n;
    });

}  // namespace
