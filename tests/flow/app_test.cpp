// The steelshift program from the outside: options, settings, start-up errors.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/flow/FlowSupport.h"
#include "tests/support/TempDir.h"

namespace {

using ss::testing::GameRun;

// Runs the program with `args` and the data folder `dataDir` (its own temporary one when
// empty), capturing stdout and stderr.
GameRun runGame(const std::string& args, const std::filesystem::path& dataDir = {}) {
  ss::testing::TempDir data;
  return ss::testing::runProgram(args, dataDir.empty() ? data.path() : dataDir);
}

const std::string kFixtures = STEELSHIFT_FIXTURE_DIR "/app/";

TEST(Program, HeadlessRunOfAFixtureSceneStopsAfterItsFramesWithSuccess) {
  const GameRun r = runGame("--headless --frames 120 --fixed-dt 0.016 --scene " + kFixtures + "demo.json");
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST(Program, StartUpErrorsExitNonZeroAndNameTheFileAndTheFault) {
  const struct {
    std::string args;
    std::string expected;
  } cases[] = {
      {"--scene " + kFixtures + "missing.json", "missing.json: scene file not found"},
      {"--scene " + kFixtures + "unknown_type.json", "unknown component type \"NoSuchThing\""},
      {"--scene no_such_scene", "no_such_scene.json: scene file not found"},
      {"--settings " + kFixtures + "bad_settings.toml", "bad_settings.toml: window.width: expected a whole number"},
      {"--window 10x10", "--window"},
      {"--frames 0", "--frames"},
  };
  for (const auto& c : cases) {
    const GameRun r = runGame("--headless --frames 5 " + c.args);
    EXPECT_NE(r.exitCode, 0) << c.args;
    EXPECT_NE(r.output.find(c.expected), std::string::npos) << c.args << "\n" << r.output;
  }
}

// Without --verbose the player's terminal shows warnings only: a damaged save set aside is one.
TEST(Program, ADamagedSaveSetAsideIsAWarningThePlayerSees) {
  ss::testing::TempDir data;
  std::ofstream(data / "progress.db", std::ios::binary) << std::string(8192, 'x');
  const GameRun r = runGame("--headless --frames 3 --scene " + kFixtures + "demo.json", data.path());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("progress.db is damaged or unreadable"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("moved the damaged save aside to " + (data / "progress.db.damaged-").string()),
            std::string::npos)
      << r.output;
}

TEST(Program, AGoodSettingsFileIsAccepted) {
  const GameRun r = runGame("--headless --frames 3 --settings " + kFixtures + "good_settings.toml --scene " +
                            kFixtures + "demo.json");
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

}  // namespace

#if STEELSHIFT_RUNTIME_MODULES
// The libraries behind sound, the web, video, pictures and text stay out of the start: they
// load on a worker (sound, pictures and text, the first download) or when a video plays.
TEST(Program, StartsWithoutTheMixerLibcurlFfmpegOrThePictureAndFontLibraries) {
  FILE* pipe = popen("ldd " STEELSHIFT_PROGRAM " 2>&1", "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
  ASSERT_EQ(pclose(pipe), 0) << out;
  ASSERT_NE(out.find("libSDL2-2.0.so"), std::string::npos) << out;
  for (const char* lib : {"libSDL2_mixer", "libcurl", "libavcodec", "libavformat", "libSDL2_image", "libSDL2_ttf",
                          "libfreetype", "libharfbuzz", "libpng", "libjpeg", "libtiff", "libwebp"})
    EXPECT_EQ(out.find(lib), std::string::npos) << lib << " is linked into the program:\n" << out;
}

// A library that cannot be loaded costs what it serves, never the start: without the sound
// or web module the game goes on without sound or downloads; without the picture or the font
// library the menus still come up, with one log line for each library and one for each
// picture not shown.
TEST(Program, AWindowedRunGoesOnWhenAModuleOrLibraryCannotBeLoaded) {
  const struct {
    std::vector<const char*> variables;
    std::vector<const char*> expected;
  } cases[] = {
      {{"STEELSHIFT_AUDIO_MODULE", "STEELSHIFT_WEB_MODULE"},
       {"audio: no sound mixer: cannot load /dev/null", "; the game goes on without sound"}},
      {{"STEELSHIFT_PICTURE_LIBRARY", "STEELSHIFT_FONT_LIBRARY"},
       {"pictures cannot be shown: cannot load /dev/null", "text cannot be shown: cannot load /dev/null",
        "UI sprite not loaded: cannot read picture '"}},
  };
  for (const auto& c : cases) {
    for (const char* variable : c.variables) setenv(variable, "/dev/null", 1);
    ss::testing::TempDir data;
    const GameRun r = ss::testing::runProgram("--scene main --frames 30 --window 640x360", data.path(), true);
    for (const char* variable : c.variables) unsetenv(variable);
    EXPECT_EQ(r.exitCode, 0) << c.variables.front() << "\n" << r.output;
    for (const char* line : c.expected) EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
  }
}
#endif
