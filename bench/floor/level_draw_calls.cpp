// Draw calls and triangles of the gameplay scene in a window, per level: the most any frame
// of a short run needed. Needs a display (Xvfb counts).
//
//   bench_level_draw_calls [--levels 1,5,10,30] [--frames 120] [--window 1280x720]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/Program.h"
#include "game/GameTypes.h"
#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"

int main(int argc, char** argv) {
  std::vector<int> levels = {1, 5, 10, 20, 30};
  int frames = 120;
  std::string window = "1280x720";
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    const std::string value = argv[i + 1];
    if (key == "--frames") frames = std::max(1, std::atoi(value.c_str()));
    if (key == "--window") window = value;
    if (key == "--levels") {
      levels.clear();
      std::stringstream list(value);
      for (std::string item; std::getline(list, item, ',');) levels.push_back(std::atoi(item.c_str()));
    }
  }
  const auto data = std::filesystem::temp_directory_path() / "steelshift-draw-calls";
  int worst = 0;
  for (int level : levels) {
    resetAllStatics();
    app::Options options;
    options.level = level;
    options.scene = "levels";
    options.window = window;
    options.dataDir = data.string();
    app::Program program(options, app::Settings{});
    program.world().log().setEcho(false);
    if (!program.loadFirstScene()) return 1;
    ss::RenderSystem* render = ss::RenderSystem::of(program.world());
    if (!render || !render->window()) {
      std::fprintf(stderr, "bench_level_draw_calls: no window (run under xvfb-run)\n");
      return 1;
    }
    std::uint32_t calls = 0;
    std::uint64_t triangles = 0;
    for (int i = 0; i < frames; ++i) {
      program.world().step(1.0f / 60.0f);
      calls = std::max(calls, render->lastFrameStats().drawCalls);
      triangles = std::max<std::uint64_t>(triangles, render->lastFrameStats().triangles);
    }
    // What makes them: distinct mesh and material pairs (one batch each per camera and for
    // the shadows), cameras, and overlay commands (text breaks the overlay's batches).
    const ss::render::Frame& f = render->lastFrame();
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    for (const auto& item : f.items) pairs.emplace_back(item.mesh.value, item.material.value);
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    std::printf(
        "level %d: at most %u draw calls, %llu triangles a frame (last frame: %zu mesh and material pairs, "
        "%zu cameras, %zu overlay commands)\n",
        level, calls, static_cast<unsigned long long>(triangles), pairs.size(), f.cameras.size(), f.overlay.size());
    worst = std::max(worst, static_cast<int>(calls));
  }
  std::printf("most draw calls in any level: %d\n", worst);
  return 0;
}
