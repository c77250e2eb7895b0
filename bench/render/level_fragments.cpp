// Fill of a level in a window: how many fragments each pass shades per pixel of its target,
// with the models and drawn as grey boxes, and which models shade the most. On a software
// rasteriser (llvmpipe) the frame's cost grows with the fragments shaded, so this says where
// the cost of a bigger window goes. Needs a display (Xvfb counts).
//
// Each run opens the level, presses the mission statement's Play, lets `--frames` frames of
// play go by and then draws one frame with an occlusion query round every batch (a merged
// batch per copy): "shaded" counts the fragments that pass the depth test, "covered" every
// fragment the opaque batches cover (the depth test off), so covered / shaded is how much of
// the hidden geometry the depth test spares.
//
//   bench_level_fragments [--level 10] [--window 1920x1080] [--frames 60] [--top 12]

#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/Program.h"
#include "game/GameTypes.h"
#include "platform/core/World.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiComponents.h"

namespace {

using Counting = ss::render::GlRenderer::FragmentCounting;
using Counts = std::vector<ss::render::GlRenderer::BatchFragments>;

/// Instructions in user space of this process and of every thread it starts from now on (the
/// rasteriser's workers): a measure of work that other load on the machine does not move.
class InstructionCounter {
 public:
  InstructionCounter() {
    perf_event_attr attr{};
    attr.size = sizeof(attr);
    attr.type = PERF_TYPE_HARDWARE;
    attr.config = PERF_COUNT_HW_INSTRUCTIONS;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    attr.inherit = 1;
    fd_ = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
  }
  ~InstructionCounter() {
    if (fd_ >= 0) close(fd_);
  }
  InstructionCounter(const InstructionCounter&) = delete;
  InstructionCounter& operator=(const InstructionCounter&) = delete;
  /// Instructions so far; 0 where the counter is not available.
  [[nodiscard]] std::uint64_t read() const {
    std::uint64_t value = 0;
    if (fd_ < 0 || ::read(fd_, &value, sizeof(value)) != sizeof(value)) return 0;
    return value;
  }

 private:
  int fd_ = -1;
};

struct Run {
  Counts shaded, covered;
  double cpuMs = 0.0, wallMs = 0.0;            // per frame of play, after the counted ones
  double instructions = 0.0;                   // millions per frame, every thread
  std::map<std::uint32_t, std::string> names;  // mesh id to its model
  glm::ivec2 size{0};
};

/// The timed frames, in a function of their own so that a profiler can count them alone
/// (valgrind --tool=callgrind --toggle-collect=playTimedFrames).
[[gnu::noinline]] void playTimedFrames(ss::World& world, int frames) { world.run(frames, 1.0f / 60.0f); }

bool measure(int level, const std::string& window, int frames, int timed, bool greyBox, Run& out) {
  resetAllStatics();
  const InstructionCounter counter;  // before the renderer starts its threads
  app::Options options;
  options.level = level;
  options.scene = "levels";
  options.fixedDt = 1.0f / 60.0f;
  options.dataDir = (std::filesystem::temp_directory_path() / "steelshift-fragments").string();
  app::Settings settings;
  if (std::sscanf(window.c_str(), "%dx%d", &settings.windowWidth, &settings.windowHeight) != 2) return false;
  app::Program program(options, settings);
  program.world().log().setEcho(false);
  if (!program.loadFirstScene()) return false;
  auto* render = ss::RenderSystem::of(program.world());
  auto* gl = render ? dynamic_cast<ss::render::GlRenderer*>(&render->renderer()) : nullptr;
  if (!gl) {
    std::fprintf(stderr, "bench_level_fragments: no GL window (run under xvfb-run)\n");
    return false;
  }
  render->setGreyBox(greyBox);
  program.world().run(3, 1.0f / 60.0f);
  if (ss::GameObject* play = program.world().findByPath("Canvas/MissionStatement/Play"))
    play->getComponent<ss::Button>()->Click();
  program.world().run(frames, 1.0f / 60.0f);
  for (const auto& [mode, counts] : {std::pair{Counting::Shaded, &out.shaded}, {Counting::Covered, &out.covered}}) {
    gl->setFragmentCounting(mode);
    program.world().step(0.0f);
    *counts = gl->fragmentCounts();
  }
  gl->setFragmentCounting(Counting::Off);
  if (timed > 0) {
    program.world().run(10, 1.0f / 60.0f);
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    const std::uint64_t first = counter.read();
    const auto start = std::chrono::steady_clock::now();
    playTimedFrames(program.world(), timed);
    const auto end = std::chrono::steady_clock::now();
    out.instructions = static_cast<double>(counter.read() - first) * 1e-6 / timed;
    getrusage(RUSAGE_SELF, &after);
    auto seconds = [](const timeval& t) {
      return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    const double cpu =
        seconds(after.ru_utime) - seconds(before.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_stime);
    out.cpuMs = cpu * 1000.0 / timed;
    out.wallMs = std::chrono::duration<double, std::milli>(end - start).count() / timed;
  }
  for (const auto& batch : out.shaded) out.names[batch.mesh] = render->resources().meshName({batch.mesh});
  out.size = render->screenSize();
  return true;
}

const char* passName(int pass) {
  static const char* names[] = {"sun, near cascade", "sun, far cascade", "first camera", "second camera"};
  return pass >= 0 && pass < 4 ? names[pass] : "a later camera";
}

void report(const char* what, const Run& run, int top) {
  const double pixels = static_cast<double>(run.size.x) * run.size.y;
  std::printf("%s at %dx%d\n", what, run.size.x, run.size.y);
  std::map<int, std::array<std::uint64_t, 4>> passes;  // shaded, covered, triangles, draws
  for (const auto& b : run.shaded) {
    auto& p = passes[b.pass];
    p[0] += b.fragments;
    p[2] += b.triangles;
    p[3] += 1;
  }
  for (const auto& b : run.covered)
    if (!b.transparent) passes[b.pass][1] += b.fragments;
  for (const auto& [pass, p] : passes)
    std::printf("  %-18s %10llu fragments shaded (%.2f a window pixel), %llu triangles in %llu draws%s\n",
                passName(pass), static_cast<unsigned long long>(p[0]), static_cast<double>(p[0]) / pixels,
                static_cast<unsigned long long>(p[2]), static_cast<unsigned long long>(p[3]),
                pass >= 2 ? "" : " (shadow map texels)");
  for (const auto& [pass, p] : passes)
    if (pass >= 2 && p[0] > 0)
      std::printf("  %-18s opaque covered %.2f a window pixel, %.2fx what passes the depth test\n", passName(pass),
                  static_cast<double>(p[1]) / pixels, static_cast<double>(p[1]) / static_cast<double>(p[0]));
  // The main view's models by fragments shaded.
  struct Model {
    std::uint64_t shaded = 0, covered = 0, triangles = 0;
    bool textured = false;
  };
  std::map<std::string, Model> models;
  for (const auto& b : run.shaded) {
    if (b.pass != 2) continue;
    auto found = run.names.find(b.mesh);
    Model& m =
        models[found == run.names.end() || found->second.empty() ? "mesh " + std::to_string(b.mesh) : found->second];
    m.shaded += b.fragments;
    m.triangles += b.triangles;
    m.textured |= b.textured;
  }
  for (const auto& b : run.covered) {
    if (b.pass != 2) continue;
    auto found = run.names.find(b.mesh);
    auto it = models.find(found == run.names.end() || found->second.empty() ? "mesh " + std::to_string(b.mesh)
                                                                            : found->second);
    if (it != models.end()) it->second.covered += b.fragments;
  }
  std::vector<std::pair<std::string, Model>> sorted(models.begin(), models.end());
  std::sort(sorted.begin(), sorted.end(),
            [](const auto& a, const auto& b) { return a.second.shaded > b.second.shaded; });
  std::printf("  first camera, by model (shaded / covered a window pixel, triangles):\n");
  for (int i = 0; i < top && i < static_cast<int>(sorted.size()); ++i) {
    const Model& m = sorted[static_cast<std::size_t>(i)].second;
    std::printf("    %-36s %.3f / %.3f  %7llu%s\n", sorted[static_cast<std::size_t>(i)].first.c_str(),
                static_cast<double>(m.shaded) / pixels, static_cast<double>(m.covered) / pixels,
                static_cast<unsigned long long>(m.triangles), m.textured ? "  textured" : "");
  }
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int level = 10, frames = 60, top = 12, timed = 0, rounds = 1;
  std::string window = "1920x1080";
  std::string only;  // "models" or "grey": measure that alone
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    const std::string value = argv[i + 1];
    if (key == "--level") level = std::atoi(value.c_str());
    if (key == "--frames") frames = std::max(1, std::atoi(value.c_str()));
    if (key == "--top") top = std::max(1, std::atoi(value.c_str()));
    if (key == "--window") window = value;
    if (key == "--time") timed = std::max(0, std::atoi(value.c_str()));
    if (key == "--rounds") rounds = std::max(1, std::atoi(value.c_str()));
    if (key == "--only") only = value;
  }
  Run models, grey;
  std::vector<double> modelCpu, greyCpu, ratios, modelIns, greyIns, insRatios;
  for (int r = 0; r < rounds; ++r) {
    if ((only != "grey" && !measure(level, window, frames, timed, false, models)) ||
        (only != "models" && !measure(level, window, frames, timed, true, grey)))
      return 1;
    modelCpu.push_back(models.cpuMs);
    greyCpu.push_back(grey.cpuMs);
    ratios.push_back(models.cpuMs / std::max(grey.cpuMs, 1e-9));
    modelIns.push_back(models.instructions);
    greyIns.push_back(grey.instructions);
    insRatios.push_back(models.instructions / std::max(grey.instructions, 1e-9));
    if (timed > 0)
      std::printf(
          "round %d: models %.2f ms CPU a frame (%.2f ms wall, %.1f M instructions), grey boxes %.2f (%.2f, %.1f M): "
          "%.3fx CPU, %.3fx instructions\n",
          r + 1, models.cpuMs, models.wallMs, models.instructions, grey.cpuMs, grey.wallMs, grey.instructions,
          ratios.back(), insRatios.back());
  }
  std::printf("level %d, %d frames into play\n", level, frames);
  report("models", models, top);
  report("grey boxes", grey, top);
  if (timed > 0)
    std::printf(
        "a frame over %d frames, median of %d rounds: CPU models %.2f ms, grey boxes %.2f ms, %.3fx; instructions "
        "models %.1f M, grey boxes %.1f M, %.3fx\n",
        timed, rounds, median(modelCpu), median(greyCpu), median(ratios), median(modelIns), median(greyIns),
        median(insRatios));
  return 0;
}
