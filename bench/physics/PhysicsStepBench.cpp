// Cost of one fixed physics step: 300 bodies (static boxes and dynamic ones) and a character.

#include <benchmark/benchmark.h>

#include "platform/physics/CapsuleCharacter.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

using namespace ss::physics;

// Times a fixed step of a bare PhysicsWorld, with no World or components around it, together with
// one character move. One ground slab, 150 buildings and 149 crates make the 300 bodies. The same
// world is stepped throughout, so each timed iteration starts from the state the last one left.
void BM_FixedStep300Bodies(benchmark::State& state) {
  PhysicsWorld world;
  BodySettings ground;
  ground.shape = ShapeSettings::box({100, 0.5f, 100});
  ground.position = {0, -0.5f, 0};
  world.createBody(ground);
  // 150 static buildings on a grid, 149 dynamic crates dropped between them.
  for (int i = 0; i < 150; ++i) {
    BodySettings building;
    building.shape = ShapeSettings::box({2, 4, 2});
    building.position = {-90.0f + 12.0f * (i % 15), 4, -60.0f + 12.0f * (i / 15)};
    world.createBody(building);
  }
  for (int i = 0; i < 149; ++i) {
    BodySettings crate;
    // A layer is 15 crates, an odd number, so the shape alternates going up a stack: crate 0 is a
    // sphere, 15 a box, 30 a sphere.
    crate.shape = (i % 2) ? ShapeSettings::box({0.4f, 0.4f, 0.4f}) : ShapeSettings::sphere(0.4f);
    crate.mass = 10.0f;
    crate.position = {-84.0f + 12.0f * (i % 15), 1.0f + 0.9f * (i / 15 % 3), -54.0f + 12.0f * (i / 45)};
    world.createBody(crate);
  }
  CharacterSettings cs;
  cs.position = {-96, 1.0f, 0};
  CapsuleCharacter character(world, cs);
  for (int i = 0; i < 10; ++i) world.step(0.02f);

  float direction = 1.0f;
  for (auto _ : state) {
    if (character.position().x > 96.0f || character.position().x < -97.0f) direction = -direction;
    character.move({0.1f * direction, -0.1f, 0.0f});
    world.step(0.02f);
    // Keeps the compiler from discarding the read of the event count.
    benchmark::DoNotOptimize(world.events().size());
  }
  state.counters["bodies"] = static_cast<double>(world.bodyCount());
}
BENCHMARK(BM_FixedStep300Bodies)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
