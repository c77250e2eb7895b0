// Cost of one headless frame of a scene with 1,000 objects, each with a component
// whose per-frame calls are empty: the engine's own overhead per frame.

#include <benchmark/benchmark.h>

#include "platform/core/World.h"

namespace {

class Empty : public ss::Component {
 public:
  void Update() override {}
  void LateUpdate() override {}
  void FixedUpdate() override {}
};

void BM_FrameOf1000Objects(benchmark::State& state) {
  ss::World world("/nonexistent", "/tmp");
  world.log().setEcho(false);
  world.registry().add<Empty>("Empty");
  nlohmann::json objects = nlohmann::json::array();
  for (int i = 0; i < 1000; ++i)
    objects.push_back({{"name", "o" + std::to_string(i)}, {"components", {{{"type", "Empty"}}}}});
  world.scenes().loadFromJson({{"objects", objects}}, "bench", "bench.json");
  world.step(0.02f);
  for (auto _ : state) world.step(1.0f / 60.0f);
  state.counters["objects"] = 1000;
}
BENCHMARK(BM_FrameOf1000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
