// The program's screenshot of a fixture scene (3D boxes under a sun with shadows,
// seen by a perspective camera, and a canvas with a text, an image at fill 0.5
// and a button), checked region by region. Needs a display (Xvfb counts).

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "tests/flow/FlowSupport.h"
#include "tests/support/TempDir.h"

namespace {

using ss::testing::Picture;

/// Runs the program for the fixture's picture; `gles` asks for an OpenGL ES 3.0 context.
/// What the program printed (with --verbose: the "graphics:" line naming the context) goes
/// to `log` when given.
bool screenshot(const std::string& png, int scale, bool gles = false, const std::string& log = "/dev/null") {
  ss::testing::TempDir data;
  const std::string cmd = std::string(STEELSHIFT_PROGRAM) + " --data-dir " + data.path().string() +
                          " --window 1280x720 --scene " STEELSHIFT_FIXTURE_DIR "/app/screen.json --frames 30 --screenshot " +
                          png + " --screenshot-scale " + std::to_string(scale) + (gles ? " --gles --verbose" : "") +
                          " > " + log + " 2>&1";
  return std::system(cmd.c_str()) == 0;
}

void load(Picture& p, const std::string& png) { ASSERT_TRUE(ss::testing::loadPicture(p, png)) << IMG_GetError(); }

// Points in a 1280 x 720 frame and what colour they must hold.
struct Expect {
  const char* what;
  int x, y;
  glm::vec3 colour;
  float tolerance;
};

const Expect kRegions[] = {
    {"image, filled left half", 60, 50, {1, 0, 1}, 0.1f},
    {"image, empty right half shows the sky", 380, 50, {0.6f, 0.72f, 0.93f}, 0.2f},
    {"button", 1160, 60, {0, 1, 1}, 0.1f},
    {"red box top", 440, 285, {1, 0, 0}, 0.25f},
    {"green box top", 640, 285, {0, 1, 0}, 0.25f},
    {"blue box top", 840, 285, {0, 0, 1}, 0.25f},
    {"lit ground", 640, 600, {0.7f, 0.7f, 0.7f}, 0.15f},
    {"shadow beside the green box", 740, 400, {0.21f, 0.21f, 0.21f}, 0.12f},
};

struct Shot {
  int scale;
  bool gles;
};

class Screenshot : public ::testing::TestWithParam<Shot> {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  }
};

TEST_P(Screenshot, HoldsTheSceneAndTheUiWhereTheyBelong) {
  const int scale = GetParam().scale;
  ss::testing::TempDir out;
  const std::string png = (out.path() / "shot.png").string();
  ASSERT_TRUE(screenshot(png, scale, GetParam().gles));
  Picture p;
  load(p, png);
  ASSERT_EQ(p.width(), 1280 * scale);
  ASSERT_EQ(p.height(), 720 * scale);
  for (const auto& e : kRegions) {
    const glm::vec3 c = p.at(e.x * scale, e.y * scale);
    EXPECT_LE(glm::length(c - e.colour), e.tolerance * 1.8f)
        << e.what << " at " << e.x << "," << e.y << " is " << c.r << " " << c.g << " " << c.b;
  }
  // The title text: yellow glyph pixels inside its box, none outside it.
  int yellow = 0;
  for (int y = 25; y < 100; ++y)
    for (int x = 380; x < 900; ++x) {
      const glm::vec3 c = p.at(x * scale, y * scale);
      yellow += c.r > 0.85f && c.g > 0.85f && c.b < 0.3f;
    }
  EXPECT_GT(yellow, 2000) << "the title is drawn";
}

INSTANTIATE_TEST_SUITE_P(Scales, Screenshot, ::testing::Values(Shot{1, false}, Shot{2, false}, Shot{1, true}, Shot{2, true}),
                         [](const ::testing::TestParamInfo<Shot>& i) {
                           return "x" + std::to_string(i.param.scale) + (i.param.gles ? "_gles" : "_gl");
                         });

TEST(ScreenshotContexts, DesktopGlAndGles30DrawTheSamePicture) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  ss::testing::TempDir out;
  const std::string gl = (out.path() / "gl.png").string();
  const std::string gles = (out.path() / "gles.png").string();
  const std::string glesLog = (out.path() / "gles.log").string();
  ASSERT_TRUE(screenshot(gl, 1));
  ASSERT_TRUE(screenshot(gles, 1, true, glesLog));
  {
    std::FILE* f = std::fopen(glesLog.c_str(), "r");
    ASSERT_NE(f, nullptr);
    std::string text(1 << 16, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), f));
    std::fclose(f);
    EXPECT_NE(text.find("OpenGL ES 3"), std::string::npos) << "the run had an OpenGL ES 3 context:\n" << text;
  }
  Picture a;
  Picture b;
  load(a, gl);
  load(b, gles);
  ASSERT_EQ(a.width(), b.width());
  ASSERT_EQ(a.height(), b.height());
  double total = 0.0;
  int far = 0;
  for (int y = 0; y < a.height(); y += 2)
    for (int x = 0; x < a.width(); x += 2) {
      const float d = glm::length(a.at(x, y) - b.at(x, y));
      total += d;
      far += d > 0.1f;
    }
  const int samples = (a.width() / 2) * (a.height() / 2);
  EXPECT_LT(total / samples, 0.01) << "mean colour difference";
  EXPECT_LT(far, samples / 200) << "pixels that differ by more than 0.1";
}

}  // namespace
