// One headless frame of the shipped main menu as the program runs it: with the
// game's own promotion feeds, and with a feed server on 127.0.0.1 that serves
// feeds of many entries (only the first 64 of a list are used, so the frame should
// cost the same whatever the feed holds); and the frames from the menu's first to
// an interactive menu.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/Program.h"
#include "game/promo/PromoFeed.h"
#include "game/GameTypes.h"
#include "platform/core/GameObject.h"
#include "platform/web/WebClient.h"
#include "tests/platform/web/TestHttpServer.h"

namespace {

std::string freshDataDir(const char* name) {
  const auto dir = std::filesystem::temp_directory_path() / "steelshift-bench" / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

/// A feed server whose promotion and exit feeds hold `entries` entries each (0: no server).
struct Feeds {
  explicit Feeds(int entries) {
    if (entries == 0) return;
    server = std::make_unique<ss::testing::TestHttpServer>();
    server->serve(
        "/picture.png",
        ss::testing::HttpRoute{200, "image/png", ss::testing::readFileBytes(STEELSHIFT_FIXTURE_DIR "/promo/red.png")});
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < entries; ++i)
      list.push_back({{"image", server->url("/picture.png")},
                      {"filename", "e" + std::to_string(i % 64) + ".jpg"},
                      {"link", "https://games.example/" + std::to_string(i)}});
    const std::string feed = nlohmann::json{{"buttons", list}, {"interstitial", list}}.dump();
    server->serve("/feed.json", ss::testing::HttpRoute{200, "application/json", feed});
    server->serve("/exit.json", ss::testing::HttpRoute{200, "application/json", feed});
  }
  app::Settings settings() const {
    app::Settings s;
    if (server) {
      s.promoFeedUrl = server->url("/feed.json");
      s.exitFeedUrl = server->url("/exit.json");
    }
    return s;
  }
  std::unique_ptr<ss::testing::TestHttpServer> server;
};

std::unique_ptr<app::Program> openMenu(const Feeds& feeds, const char* dir) {
  resetAllStatics();
  app::Options o;
  o.headless = true;
  o.scene = "main";
  o.dataDir = freshDataDir(dir);
  auto program = std::make_unique<app::Program>(o, feeds.settings());
  program->world().log().setEcho(false);
  if (!program->loadFirstScene()) return nullptr;
  return program;
}

bool loadingPanelUp(app::Program& program) {
  const ss::GameObject* panel = program.world().findByPath("Canvas/LoadingPanel");
  return panel && panel->activeInHierarchy();
}

void BM_MenuFrame(benchmark::State& state) {
  Feeds feeds(static_cast<int>(state.range(0)));
  auto program = openMenu(feeds, "menu-frame");
  if (!program) {
    state.SkipWithError("the main menu did not load");
    return;
  }
  // Let the feeds, pictures and cache writes finish, and the loading panel go.
  for (int i = 0; i < 300; ++i) {
    program->world().service<ss::web::WebClient>()->waitForDownloads();
    promo::waitForBackgroundWork();
    program->world().step(1.0f / 60.0f);
  }
  for (auto _ : state) program->world().step(1.0f / 60.0f);
  state.counters["objects"] = static_cast<double>(program->world().objects().size());
  feeds.server.reset();
}
BENCHMARK(BM_MenuFrame)->Arg(0)->Arg(64)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_MenuUntilInteractive(benchmark::State& state) {
  Feeds feeds(0);
  int frames = 0;
  for (auto _ : state) {
    auto program = openMenu(feeds, "menu-start");
    if (!program) {
      state.SkipWithError("the main menu did not load");
      return;
    }
    for (frames = 0; frames < 3000 && loadingPanelUp(*program); ++frames) program->world().step(1.0f / 60.0f);
  }
  state.counters["frames"] = frames;
}
BENCHMARK(BM_MenuUntilInteractive)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
