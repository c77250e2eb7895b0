// Cost of one 0.02 s frame of a World (one fixed physics step plus the navigation update)
// with 300 bodies and 20 agents walking between them.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavTypes.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsTypes.h"

namespace {

// Builds a city of 300 bodies as an in-memory scene, loads it into a World with physics and
// navigation installed, and times single steps of 0.02 s. The scene names its component types as
// strings, so both sets of types are registered before it is loaded. Agents get their destinations
// once, a few untimed frames follow, and the timed loop carries on from that state without a
// reset.
nlohmann::json cityScene() {
  using nlohmann::json;
  json objects = json::array();
  objects.push_back({{"name", "Ground"},
                     {"tag", "ground"},
                     {"position", {0, -0.5, 0}},
                     {"components", {{{"type", "BoxCollider"}, {"size", {200, 1, 200}}}}}});
  // 149 static buildings on a grid, 150 dynamic crates between them.
  for (int i = 0; i < 149; ++i)
    objects.push_back({{"name", "Building" + std::to_string(i)},
                       {"position", {-90.0f + 12.0f * (i % 15), 4, -60.0f + 12.0f * (i / 15)}},
                       {"components", {{{"type", "BoxCollider"}, {"size", {4, 8, 4}}}}}});
  // Integer division stacks the crates: 0, 15 and 30 share x -84 and z -54 at heights 1.0, 1.9 and
  // 2.8, and crate 45 starts the next row at z -42. The last 15 have a row to themselves, one
  // layer high.
  for (int i = 0; i < 150; ++i)
    objects.push_back(
        {{"name", "Crate" + std::to_string(i)},
         {"position", {-84.0f + 12.0f * (i % 15), 1.0f + 0.9f * (i / 15 % 3), -54.0f + 12.0f * (i / 45)}},
         {"components",
          {{{"type", (i % 2) ? "BoxCollider" : "SphereCollider"}}, {{"type", "Rigidbody"}, {"mass", 10}}}}});
  // Starts avoid the buildings: x lies midway between two columns, z -66 is outside the first row
  // at -60, and z -6 is midway between the rows at -12 and 0.
  for (int i = 0; i < 20; ++i)
    objects.push_back({{"name", "Enemy" + std::to_string(i)},
                       {"position", {-84.0f + 12.0f * (i % 10), 0, -66.0f + 60.0f * (i / 10)}},
                       {"components", {{{"type", "NavMeshAgent"}}}}});
  return {{"settings", {{"navigation", {{"cellSize", 0.5}, {"cellHeight", 0.25}}}}}, {"objects", objects}};
}

void BM_WorldFrame300Bodies20Agents(benchmark::State& state) {
  const auto data = std::filesystem::temp_directory_path() / "steelshift-world-bench";
  // Clears what an interrupted run may have left. The inner scope destroys the World before the
  // directory is removed again.
  std::filesystem::remove_all(data);
  {
    ss::World world(std::filesystem::temp_directory_path(), data);
    world.log().setEcho(false);
    ss::registerPhysicsTypes(world.registry());
    ss::registerNavTypes(world.registry());
    ss::PhysicsSystem::install(world);
    ss::NavigationSystem::install(world);
    world.scenes().loadFromJson(cityScene(), "city", "city.json");
    // Counts agents, not objects, because the increment runs only where an agent is found.
    int i = 0;
    for (const auto& o : world.objects())
      if (auto* agent = o->getComponent<ss::NavMeshAgent>())
        agent->SetDestination({84.0f - 12.0f * (i++ % 10), 0, 66.0f});
    world.run(5, 0.02f);
    for (auto _ : state) world.step(0.02f);
    state.counters["bodies"] = static_cast<double>(ss::PhysicsSystem::of(world)->bodyCount());
    state.counters["agents"] = static_cast<double>(ss::NavigationSystem::of(world)->agentCount());
  }
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_WorldFrame300Bodies20Agents)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
