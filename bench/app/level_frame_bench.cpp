// One headless frame of the gameplay scene as the program runs it (level 5: five
// enemy robots patrolling, the vehicles, the player, the HUD), against the 16.7 ms
// budget of a 60 Hz frame; and the time to load the scene.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/Program.h"
#include "game/GameTypes.h"

namespace {

app::Options levelOptions(const std::string& dataDir) {
  app::Options o;
  o.headless = true;
  o.scene = "levels";
  o.level = 5;
  o.dataDir = dataDir;
  return o;
}

std::string benchDataDir() {
  const auto dir = std::filesystem::temp_directory_path() / "steelshift-bench";
  std::filesystem::create_directories(dir);
  return dir.string();
}

void BM_LevelFrame(benchmark::State& state) {
  resetAllStatics();
  app::Program program(levelOptions(benchDataDir()), app::Settings{});
  program.world().log().setEcho(false);
  if (!program.loadFirstScene()) {
    state.SkipWithError("the gameplay scene did not load");
    return;
  }
  for (int i = 0; i < 60; ++i) program.world().step(1.0f / 60.0f);
  for (auto _ : state) program.world().step(1.0f / 60.0f);
  state.counters["objects"] = static_cast<double>(program.world().objects().size());
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMillisecond);

void BM_LoadGameplayScene(benchmark::State& state) {
  resetAllStatics();
  app::Program program(levelOptions(benchDataDir()), app::Settings{});
  program.world().log().setEcho(false);
  for (auto _ : state) {
    if (!program.loadFirstScene()) {
      state.SkipWithError("the gameplay scene did not load");
      return;
    }
  }
}
BENCHMARK(BM_LoadGameplayScene)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
