// CPU cost of drawing a city block of 300 buildings with the GL renderer (run under xvfb-run).
// Time is this thread's CPU time spent in GlRenderer::render, so the software rasteriser's
// worker threads under Xvfb do not count; draw calls and triangles are reported as counters.

#include "platform/render/GlRenderer.h"
#include "platform/render/MeshGenerators.h"
#include "platform/render/Window.h"

#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

using namespace ss::render;

// Counts the calling thread alone, so both readings of a span must be taken on the same thread; a
// single reading has no use by itself.
double threadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The mesh and material ids stored in the frame come from the renderer passed in, so the frame has
// to be drawn by that same renderer.
Frame buildCity(Renderer& renderer) {
  Frame frame;
  Camera camera;
  camera.view = glm::lookAt(glm::vec3(0, 35, 70), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
  camera.farClip = 400.0f;
  frame.cameras.push_back(camera);
  frame.environment.sun.shadowDistance = 60.0f;
  frame.environment.fog.mode = FogMode::Linear;
  frame.environment.fog.start = 60.0f;
  frame.environment.fog.end = 250.0f;

  Material asphalt;
  asphalt.baseColor = {0.3f, 0.3f, 0.32f, 1.0f};
  frame.items.push_back({renderer.createMesh(makePlane(300, 300)), renderer.createMaterial(asphalt), glm::mat4(1.0f)});
  const MeshId block = renderer.createMesh(makeBox());
  const MeshId tower = renderer.createMesh(makeCylinder(0.5f, 1.0f, 16));
  MaterialId facades[6];
  for (int i = 0; i < 6; ++i) {
    Material m;
    m.baseColor = {0.4f + 0.1f * static_cast<float>(i), 0.45f, 0.6f - 0.05f * static_cast<float>(i), 1.0f};
    facades[i] = renderer.createMaterial(m);
  }
  // Twenty columns by fifteen rows, 9 units apart: x runs from -90 to 81 and z from -80 to 46.
  for (int i = 0; i < 300; ++i) {
    const int gx = i % 20;
    const int gz = i / 20;
    // Spreads the heights over 4 to 26 without a random source, so each run draws the same city; i
    // = 1 gives 4 + 37 % 23 = 18.
    const float height = 4.0f + static_cast<float>((i * 37) % 23);
    const glm::vec3 at(static_cast<float>(gx) * 9.0f - 90.0f, height * 0.5f, static_cast<float>(gz) * 9.0f - 80.0f);
    // The scale applies first and the translation after it, so the offset is not stretched by the
    // building's size.
    const glm::mat4 model = glm::scale(glm::translate(glm::mat4(1.0f), at), glm::vec3(6.0f, height, 6.0f));
    // 60 of the 300 are towers. As 5 and 6 share no factor, both shapes appear in all six colours,
    // in a pattern that repeats every 30 buildings.
    frame.items.push_back({i % 5 == 0 ? tower : block, facades[i % 6], model});
  }
  OverlayText score;
  score.text = "SCORE 12345";
  score.position = {20, 20};
  frame.overlay.push_back(score);
  frame.overlay.push_back(OverlayQuad{{20, 600, 200, 60}, {0.1f, 0.4f, 0.9f, 1.0f}});
  return frame;
}

void BM_RenderCityFrame(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    state.SkipWithError("no DISPLAY; run under xvfb-run");
    return;
  }
  WindowSettings settings;
  settings.vsync = false;
  Window window(settings);
  GlRenderer renderer(window);
  const Frame frame = buildCity(renderer);
  renderer.render(frame);  // warm caches (text texture, buffers)
  window.swap();
  for (auto _ : state) {
    const double start = threadCpuSeconds();
    renderer.render(frame);
    // UseManualTime() below makes this value the iteration's time, so each pass of the loop has to
    // set it.
    state.SetIterationTime(threadCpuSeconds() - start);
    window.swap();  // lets the rasteriser finish outside the measured span
  }
  // These are figures of the last render alone; the loop draws the same frame each time, so they
  // are per frame and not a sum.
  state.counters["draw_calls"] = static_cast<double>(renderer.lastFrameStats().drawCalls);
  state.counters["triangles"] = static_cast<double>(renderer.lastFrameStats().triangles);
}
BENCHMARK(BM_RenderCityFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
