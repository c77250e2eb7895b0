// The program's screenshot of a fixture scene (3D boxes under a sun with shadows,
// seen by a perspective camera, and a canvas with a text, an image at fill 0.5
// and a button), checked region by region. Needs a display (Xvfb counts).

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "app/Program.h"
#include "game/level/FightHud.h"
#include "game/GameTypes.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SceneComponents.h"
#include "platform/ui/UiComponents.h"
#include "tests/flow/FightSupport.h"
#include "tests/flow/FlowSupport.h"
#include "tests/support/TempDir.h"

namespace {

using ss::testing::Picture;

/// Runs the program for a picture of `scene` (the fixture screen by default); `gles` asks for an
/// OpenGL ES 3.0 context. What the program printed (with --verbose: the "graphics:" line naming
/// the context) goes to `log` when given.
bool screenshot(const std::string& png, int scale, bool gles = false, const std::string& log = "/dev/null",
                const std::string& scene = STEELSHIFT_FIXTURE_DIR "/app/screen.json", const std::string& extra = "") {
  ss::testing::TempDir data;
  // Each frame lasts 20 ms, so whatever moves (a turntable) is where it is on every run.
  const std::string cmd = std::string(STEELSHIFT_PROGRAM) + " --data-dir " + data.path().string() +
                          " --window 1280x720 --fixed-dt 0.02 --scene " + scene + " --frames 30 --screenshot " + png +
                          " --screenshot-scale " + std::to_string(scale) + (gles ? " --gles --verbose" : "") + " " +
                          extra + " > " + log + " 2>&1";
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

INSTANTIATE_TEST_SUITE_P(Scales, Screenshot,
                         ::testing::Values(Shot{1, false}, Shot{2, false}, Shot{1, true}, Shot{2, true}),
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

// A colour of the models' palette looked for in a region of a shipped screen: pixels whose
// hue matches (lit or shaded, so brightness is free) and that are bright enough to be lit.
struct ModelColour {
  const char* what;
  const char* scene;
  int x0, y0, x1, y1;
  glm::vec3 colour;
  int minPixels;
};

bool sameHue(glm::vec3 pixel, glm::vec3 colour) {
  const float brightness = pixel.r + pixel.g + pixel.b;
  if (brightness < 0.45f) return false;
  return glm::dot(glm::normalize(pixel), glm::normalize(colour)) > 0.995f &&
         glm::length(pixel / brightness - colour / (colour.r + colour.g + colour.b)) < 0.04f;
}

TEST(ShippedScreens, ShowTheGeneratedModelsInTheirColours) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  // The guns lie on the rack 190 pixels apart; the shop's first robot stands in the middle.
  const ModelColour cases[] = {
      {"pistol, grey", "gunSelection", 180, 270, 340, 420, {0.70f, 0.70f, 0.72f}, 500},
      {"machine pistol, orange", "gunSelection", 370, 270, 530, 420, {0.85f, 0.55f, 0.20f}, 600},
      {"rifle, green", "gunSelection", 540, 270, 740, 420, {0.30f, 0.66f, 0.34f}, 1200},
      {"plasma gun, purple", "gunSelection", 740, 270, 920, 420, {0.58f, 0.30f, 0.80f}, 600},
      {"rocket launcher, red", "gunSelection", 920, 270, 1120, 420, {0.88f, 0.20f, 0.24f}, 1000},
      {"pistol's wooden grip", "gunSelection", 180, 270, 340, 420, {0.45f, 0.30f, 0.18f}, 150},
      {"plasma gun's glowing coils", "gunSelection", 740, 270, 920, 420, {0.65f, 0.95f, 1.00f}, 400},
      {"rocket launcher's yellow sight", "gunSelection", 920, 270, 1120, 420, {0.98f, 0.78f, 0.12f}, 120},
      {"first robot's silver armour", "robotSelection", 380, 200, 700, 620, {0.80f, 0.82f, 0.86f}, 9000},
      {"first robot's cyan lights", "robotSelection", 380, 200, 700, 620, {0.10f, 0.78f, 0.95f}, 800},
  };
  std::string lastScene;
  Picture p;
  ss::testing::TempDir out;
  for (const ModelColour& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.scene != lastScene) {
      const std::string png = (out.path() / (std::string(c.scene) + ".png")).string();
      ASSERT_TRUE(screenshot(png, 1, false, "/dev/null", c.scene));
      Picture fresh;
      load(fresh, png);
      std::swap(p.surface, fresh.surface);
      lastScene = c.scene;
    }
    int found = 0;
    for (int y = c.y0; y < c.y1; ++y)
      for (int x = c.x0; x < c.x1; ++x) found += sameHue(p.at(x, y), c.colour);
    EXPECT_GE(found, c.minPixels);
  }
}

// A level's first frame (the mission statement over the street), as the desktop draws it.
// Other tests' windows come and go on the same display: losing the focus must not pause.
void levelPicture(Picture& p, const ss::testing::TempDir& out, int level, bool greyBox = false) {
  const std::string settings = (out.path() / "settings.toml").string();
  std::ofstream(settings) << "[window]\npause_on_focus_loss = false\n";
  const std::string png = (out.path() / ("level" + std::to_string(level) + (greyBox ? "grey" : "") + ".png")).string();
  ASSERT_TRUE(
      screenshot(png, 1, false, "/dev/null", "levels",
                 "--settings " + settings + " --level " + std::to_string(level) + (greyBox ? " --grey-box" : "")));
  Picture fresh;
  load(fresh, png);
  std::swap(p.surface, fresh.surface);
}

int countPixels(const Picture& p, int x0, int y0, int x1, int y1, bool (*test)(glm::vec3)) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += test(p.at(x, y));
  return n;
}

TEST(ShippedLevels, EachMissionsLookShowsInItsSkyAndTheMiniMapStaysClearInFog) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  ss::testing::TempDir out;
  Picture p;
  // The sky above the street, at the top of the screen.
  levelPicture(p, out, 1);
  const glm::vec3 day = p.at(640, 40);
  EXPECT_GT(day.b, day.r + 0.2f) << "mission 1: a blue day sky";
  EXPECT_GT(day.b, 0.7f);
  levelPicture(p, out, 11);
  const glm::vec3 night = p.at(640, 40);
  EXPECT_LT(glm::max(night.r, glm::max(night.g, night.b)), 0.2f) << "mission 3: a night sky";
  EXPECT_GT(night.b, night.r);
  levelPicture(p, out, 16);
  const glm::vec3 fog = p.at(640, 40);
  EXPECT_GT(fog.r, 0.55f) << "mission 4: the pale grey of the fog";
  EXPECT_LT(glm::abs(fog.b - fog.r), 0.1f);
  // The mini-map (top right) looks down from 120 m, beyond the fog's end: still a map.
  float darkest = 1.0f, brightest = 0.0f;
  for (int y = 80; y < 300; y += 2)
    for (int x = 1160; x < 1270; x += 2) {
      const glm::vec3 c = p.at(x, y);
      const float luma = (c.r + c.g + c.b) / 3.0f;
      darkest = glm::min(darkest, luma);
      brightest = glm::max(brightest, luma);
    }
  EXPECT_GT(brightest - darkest, 0.3f) << "the mini-map shows streets and roofs, not a wall of fog";
}

TEST(ShippedLevels, TheGreyBoxSwitchDrawsTheModelsAsPlainGreyBoxes) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  ss::testing::TempDir out;
  Picture p;
  // The buildings along the left of the street: red brick and coloured walls, or grey.
  auto coloured = [](glm::vec3 c) {
    return glm::max(c.r, glm::max(c.g, c.b)) - glm::min(c.r, glm::min(c.g, c.b)) > 0.15f;
  };
  levelPicture(p, out, 1);
  const int withModels = countPixels(p, 0, 0, 380, 380, coloured);
  levelPicture(p, out, 1, true);
  const int greyBoxes = countPixels(p, 0, 0, 380, 380, coloured);
  EXPECT_GT(withModels, 3000) << "the models' palette colours";
  EXPECT_LT(greyBoxes, withModels / 10) << "grey boxes carry no colour (" << greyBoxes << " coloured pixels)";
  const glm::vec3 sky = p.at(640, 40);
  EXPECT_GT(sky.b, sky.r + 0.2f) << "the sky and the light stay as they are";
}

// A level in play on the desktop renderer, with an enemy robot under the crosshair: the
// crosshair at the centre, red on the enemy; the player's health bar in the HUD's corner;
// the enemy's bar over its head, where the camera shows it; the HUD's buttons, figures and
// mini-map where the UI laid them out.
TEST(LevelScreenshot, TheCrosshairTheHudAndTheBarOverAnEnemyShowWhereExpected) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  resetAllStatics();
  ss::testing::TempDir data;
  app::Options o;
  o.dataDir = data.path().string();
  o.scene = "levels";
  o.level = 1;
  o.window = "1280x720";
  o.fixedDt = 0.02f;
  app::Settings settings;
  settings.pauseOnFocusLoss = false;  // other windows on a shared test display take the focus
  app::Program program(o, settings);
  ss::World& world = program.world();
  world.log().setEcho(false);
  ASSERT_TRUE(program.loadFirstScene());
  world.run(3, 0.02f);
  world.findByPath("Canvas/MissionStatement/Play")->getComponent<ss::Button>()->Click();
  world.findByPath("EnemyCars")->setActive(false);
  world.run(10, 0.02f);
  ss::GameObject* enemy = world.findByPath("Enemies/EnemyRobot0");
  for (int i = 0; i < 3; ++i) {
    flowtest::putUnderTheCrosshair(world, *enemy, 6.0f);
    world.run(2, 0.02f);
  }
  auto* hud = world.findByPath("FightHud")->getComponent<FightHud>();
  ASSERT_TRUE(hud->onEnemy);
  auto* render = world.system<ss::RenderSystem>();
  ASSERT_EQ(render->screenSize(), glm::ivec2(1280, 720));
  const auto head = hud->toScreen(enemy->transform().position() + glm::vec3(0, hud->healthBarHeight, 0), {1280, 720});
  ASSERT_TRUE(head && head->inFront);
  ss::testing::TempDir out;
  const std::string png = (out.path() / "fight.png").string();
  render->requestScreenshot(png, 1);
  world.run(1, 0.02f);
  ASSERT_TRUE(render->screenshotDone() && render->screenshotError().empty()) << render->screenshotError();
  Picture p;
  load(p, png);
  struct Spot {
    const char* what;
    int x, y;
    glm::vec3 colour;
  };
  const Spot spots[] = {
      {"crosshair's centre, red on the enemy", 640, 360, {1.0f, 0.2f, 0.15f}},
      {"crosshair's right arm", 640 + 5 + 5, 360, {1.0f, 0.2f, 0.15f}},
      {"player's health bar, full", 230, 110, {0.2f, 0.85f, 0.3f}},
      {"enemy's bar over its head",
       static_cast<int>(head->pixels.x),
       static_cast<int>(head->pixels.y) - 3,
       {0.95f, 0.2f, 0.15f}},
  };
  for (const Spot& s : spots) {
    const glm::vec3 c = p.at(s.x, s.y);
    EXPECT_LT(glm::length(c - s.colour), 0.25f)
        << s.what << " at " << s.x << "," << s.y << ": " << c.r << " " << c.g << " " << c.b;
  }

  // The rest of the HUD, where the UI laid it out: the buttons in their colours (left of
  // their labels), the countdown, target and cash figures and their labels in white.
  const auto rectOf = [&](const char* path) {
    const auto* rect = world.findByPath(path)->getComponent<ss::RectTransform>();
    return rect->screenRect;
  };
  for (const char* button : {"Canvas/HUD/PauseButton", "Canvas/HUD/Carbtn"}) {
    const glm::vec4 r = rectOf(button);
    const glm::vec4 colour = world.findByPath(button)->getComponent<ss::Image>()->color;
    const glm::vec3 c = p.at(static_cast<int>(r.x + r.z * 0.12f), static_cast<int>(r.y + r.w * 0.5f));
    EXPECT_LT(glm::length(c - glm::vec3(colour)), 0.25f) << button << ": " << c.r << " " << c.g << " " << c.b;
  }
  for (const char* text : {"Canvas/HUD/TimeBar/TimeText", "Canvas/HUD/TargetLabel", "Canvas/HUD/TargetText",
                           "Canvas/HUD/CashLabel", "Canvas/HUD/CashText"}) {
    const glm::vec4 r = rectOf(text);
    int white = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.w); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.z); ++x) {
        const glm::vec3 c = p.at(x, y);
        white += c.r > 0.85f && c.g > 0.85f && c.b > 0.85f;
      }
    EXPECT_GT(white, 20) << text << ": its glyphs are drawn";
  }
  // The mini-map in its corner of the screen shows streets and roofs.
  const auto* map = world.findByPath("MiniMapCamera")->getComponent<ss::Camera>();
  const glm::vec4 v = map->viewport * glm::vec4(1280, 720, 1280, 720);
  float darkest = 1.0f, brightest = 0.0f;
  for (int y = static_cast<int>(720 - v.y - v.w) + 4; y < static_cast<int>(720 - v.y) - 4; y += 2)
    for (int x = static_cast<int>(v.x) + 4; x < static_cast<int>(v.x + v.z) - 4; x += 2) {
      const glm::vec3 c = p.at(x, y);
      darkest = glm::min(darkest, (c.r + c.g + c.b) / 3.0f);
      brightest = glm::max(brightest, (c.r + c.g + c.b) / 3.0f);
    }
  EXPECT_GT(brightest - darkest, 0.3f) << "the mini-map";
}

}  // namespace
