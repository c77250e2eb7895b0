// Navigation costs: baking a 200 x 200 m city of 150 box buildings, loading it from the cache,
// and one crowd update with 20 agents.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/nav/NavCrowd.h"
#include "platform/nav/NavMeshBaker.h"
#include "platform/nav/NavMeshCache.h"

namespace {

using namespace ss::nav;
namespace fs = std::filesystem;

/// 15 x 10 blocks of buildings of varied size on a 200 x 200 m ground, streets between them.
NavBuildInput city() {
  NavBuildInput input;
  input.addGroundRectangle({-100.0f, -100.0f}, {100.0f, 100.0f});
  for (int i = 0; i < 150; ++i) {
    const float x = -91.0f + 13.0f * static_cast<float>(i % 15);
    const float z = -85.0f + 19.0f * static_cast<float>(i / 15);
    const float half = 3.0f + static_cast<float>(i % 4);
    input.addBoxObstacle({x, 10.0f, z}, {half, 10.0f, half + 1.0f});
  }
  return input;
}

void BM_BakeCity(benchmark::State& state) {
  const NavBuildInput input = city();
  int polygons = 0;
  for (auto _ : state) {
    NavMesh mesh = NavMeshBaker::bake(input);
    polygons = mesh.polygonCount();
  }
  state.counters["polygons"] = polygons;
}
BENCHMARK(BM_BakeCity)->Unit(benchmark::kMillisecond);

void BM_LoadCityFromCache(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("ss-navbench-" + std::to_string(::getpid()));
  const NavBuildInput input = city();
  NavMeshCache(dir).loadOrBake(input);
  for (auto _ : state) {
    NavMeshCache cache(dir);
    NavCacheResult result = cache.loadOrBake(input);
    if (result.baked) state.SkipWithError("the cache baked instead of loading");
    benchmark::DoNotOptimize(result.mesh.detourMesh());
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_LoadCityFromCache)->Unit(benchmark::kMillisecond);

void BM_CrowdUpdate20Agents(benchmark::State& state) {
  const NavMesh mesh = NavMeshBaker::bake(city());
  NavCrowd crowd(mesh);
  std::vector<NavAgentId> agents;
  for (int i = 0; i < 20; ++i) {
    // Agents start in the streets of the west side and cross to the east side.
    const float z = -94.0f + 9.5f * static_cast<float>(i);
    const NavAgentId agent = crowd.addAgent({-98.0f, 0.0f, z});
    crowd.setDestination(agent, {98.0f, 0.0f, -z});
    agents.push_back(agent);
  }
  for (int i = 0; i < 10; ++i) crowd.update(0.02f);  // paths planned
  int frame = 0;
  for (auto _ : state) {
    crowd.update(0.02f);
    if (++frame % 2000 == 0) {
      for (std::size_t i = 0; i < agents.size(); ++i) {
        const glm::vec3 p = crowd.position(agents[i]);
        crowd.setDestination(agents[i], {-p.x, 0.0f, -p.z});
      }
    }
  }
}
BENCHMARK(BM_CrowdUpdate20Agents)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
