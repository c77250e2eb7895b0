// The committed sounds: rebuilt exactly by tools/make_sounds.py, and the loops (the two music
// tracks, the bike's engine) repeat without a click.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/GeneratedAssets.h"

namespace ss::audio {
namespace {

const std::filesystem::path kAudio = std::filesystem::path(STEELSHIFT_ASSET_DIR) / "audio";

struct Pcm {
  int rate = 0;
  std::vector<int> samples;
};

Pcm readMono16(const std::string& name) {
  SDL_AudioSpec spec{};
  Uint8* buffer = nullptr;
  Uint32 bytes = 0;
  Pcm pcm;
  if (SDL_LoadWAV((kAudio / (name + ".wav")).string().c_str(), &spec, &buffer, &bytes) == nullptr) {
    ADD_FAILURE() << name << ": " << SDL_GetError();
    return pcm;
  }
  EXPECT_EQ(spec.format, AUDIO_S16LSB) << name;
  EXPECT_EQ(spec.channels, 1) << name;
  pcm.rate = spec.freq;
  const auto* values = reinterpret_cast<const std::int16_t*>(buffer);
  pcm.samples.assign(values, values + bytes / 2);
  SDL_FreeWAV(buffer);
  return pcm;
}

TEST(GeneratedSounds, CommittedFilesAreWhatTheGeneratorWrites) {
  const testing::GeneratorRun run = testing::runGenerator("make_sounds.py", kAudio, ".wav");
  ASSERT_EQ(run.exitCode, 0) << "tools/make_sounds.py failed";
  EXPECT_TRUE(run.differing.empty()) << run.differing.front() << " differs: run python3 tools/make_sounds.py";
  EXPECT_TRUE(run.missing.empty()) << run.missing.front() << " is not committed";
  EXPECT_TRUE(run.stale.empty()) << run.stale.front() << " is no longer generated";
}

struct LoopCase {
  const char* clip;
  double minSeconds;
};

TEST(GeneratedSounds, LoopsJoinTheirEndToTheirStartWithoutAClick) {
  const LoopCase loops[] = {{"menuMusic", 30.0},    {"gamePlay", 30.0},     {"bike_engine", 1.0},
                            {"bike_engine_0", 0.5}, {"bike_engine_1", 0.5}, {"bike_engine_2", 0.5},
                            {"bike_engine_3", 0.5}, {"bike_engine_4", 0.5}, {"bike_engine_5", 0.5}};
  for (const LoopCase& loop : loops) {
    SCOPED_TRACE(loop.clip);
    const Pcm pcm = readMono16(loop.clip);
    ASSERT_GT(pcm.samples.size(), 2u);
    EXPECT_GE(static_cast<double>(pcm.samples.size()) / pcm.rate, loop.minSeconds);
    std::vector<int> steps;
    for (std::size_t i = 1; i < pcm.samples.size(); ++i) steps.push_back(std::abs(pcm.samples[i] - pcm.samples[i - 1]));
    std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2), steps.end());
    const int typicalStep = steps[steps.size() / 2];
    // Played again and again, the last sample is followed by the first: that step must be
    // no bigger than the clip's ordinary ones, or it clicks once per loop.
    const int seam = std::abs(pcm.samples.front() - pcm.samples.back());
    EXPECT_LE(seam, 4 * std::max(typicalStep, 8)) << "typical step " << typicalStep;
  }
}

TEST(AssetBudget, EveryFileStaysUnder2MiBAndAllUnder40MiB) {
  // A phone download: no single asset over 2 MiB, the whole folder under 40 MiB.
  std::uintmax_t total = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(STEELSHIFT_ASSET_DIR)) {
    if (!entry.is_regular_file()) continue;
    EXPECT_LT(entry.file_size(), 2u * 1024u * 1024u) << entry.path();
    total += entry.file_size();
  }
  EXPECT_LT(total, 40u * 1024u * 1024u);
}

}  // namespace
}  // namespace ss::audio
