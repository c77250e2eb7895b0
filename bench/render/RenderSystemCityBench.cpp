// CPU cost of one frame of a city of 300 buildings drawn through the RenderSystem: gathering
// the scene's components into a frame, plus the GL renderer's own work (run under xvfb-run).
// Time is this thread's CPU time, so the software rasteriser's worker threads under Xvfb do
// not count; draw calls and triangles of the frame are printed as counters.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

#include "platform/core/World.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Window.h"

namespace {

double threadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// Ground, 300 buildings in six facade colours (every fifth a round tower), a sun and a camera.
void buildCity(ss::World& world) {
  auto add = [&world](const std::string& name, const glm::vec3& at, const glm::vec3& scale, const std::string& mesh,
                      const glm::vec4& colour) {
    ss::GameObject* o = world.createObject(name);
    o->transform().setLocalPosition(at);
    o->transform().setLocalScale(scale);
    auto* r = o->addComponent<ss::MeshRenderer>();
    r->mesh = mesh;
    r->color = colour;
  };
  add("Ground", {0, 0, 0}, {300, 1, 300}, "plane", {0.3f, 0.3f, 0.32f, 1});
  for (int i = 0; i < 300; ++i) {
    const float height = 4.0f + static_cast<float>((i * 37) % 23);
    const float shade = static_cast<float>(i % 6);
    add("Building" + std::to_string(i),
        {static_cast<float>(i % 20) * 9.0f - 90.0f, height * 0.5f, static_cast<float>(i / 20) * 9.0f - 80.0f},
        {6.0f, height, 6.0f}, i % 5 == 0 ? "cylinder" : "box", {0.4f + 0.1f * shade, 0.45f, 0.6f - 0.05f * shade, 1});
  }
  world.createObject("Sun")->transform().setLocalEulerAngles({-50, 30, 0});
  world.find("Sun")->addComponent<ss::Light>();
  ss::GameObject* eye = world.createObject("Main Camera");
  eye->setTag("MainCamera");
  eye->transform().setLocalPosition({0, 35, 70});
  eye->transform().lookAt({0, 0, 0});
  eye->addComponent<ss::Camera>()->farClip = 400.0f;
}

void BM_RenderSystemCityFrame(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    state.SkipWithError("no DISPLAY; run under xvfb-run");
    return;
  }
  const auto dataDir = std::filesystem::temp_directory_path() / "steelshift-render-bench";
  ss::World world(STEELSHIFT_ASSET_DIR, dataDir);
  world.log().setEcho(false);
  ss::registerRenderTypes(world.registry());
  ss::render::WindowSettings settings;
  settings.vsync = false;
  auto window = std::make_unique<ss::render::Window>(settings);
  auto renderer = std::make_unique<ss::render::GlRenderer>(*window);
  auto* render = world.addSystem(std::make_unique<ss::RenderSystem>(world, std::move(window), std::move(renderer)));
  buildCity(world);
  world.step(1.0f / 60.0f);  // warm the caches: meshes and materials are made on first sight
  for (auto _ : state) {
    const double start = threadCpuSeconds();
    render->onRender(world);  // gather + render + swap, the render phase of a frame
    state.SetIterationTime(threadCpuSeconds() - start);
  }
  state.counters["draw_calls"] = static_cast<double>(render->lastFrameStats().drawCalls);
  state.counters["triangles"] = static_cast<double>(render->lastFrameStats().triangles);
  state.counters["items"] = static_cast<double>(render->lastFrame().items.size());
}
BENCHMARK(BM_RenderSystemCityFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
