// The desktop window: F11 switches full screen, and the window's size and state
// are remembered for the next run. Runs windowed (Xvfb in the suite).

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/DesktopWindow.h"
#include "app/Program.h"
#include "game/GameTypes.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "tests/support/TempDir.h"

namespace {

// Gives each test its own data and config folders, and a program that has been built but not yet
// run. Tests either call run(), which ends by itself, or load the scene and step the world by
// hand.
class DesktopWindowTest : public ::testing::Test {
 protected:
  DesktopWindowTest() {
    resetAllStatics();
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
  }
  // This body runs before the members are destroyed, so the variable is gone before the folder it
  // names.
  ~DesktopWindowTest() override { unsetenv("XDG_CONFIG_HOME"); }

  std::unique_ptr<app::Program> start(app::Settings settings = {}) {
    app::Options o;
    o.dataDir = data.path().string();
    // The frame limit lets run() return without anyone closing the window.
    o.frames = 3;
    o.fixedDt = 0.02f;
    o.scene = STEELSHIFT_FIXTURE_DIR "/app/demo.json";
    return std::make_unique<app::Program>(o, settings);
  }
  std::string stateFile() {
    std::ifstream in(app::windowStateFile());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  ss::testing::TempDir data, config;
};

TEST_F(DesktopWindowTest, F11SwitchesFullScreenAndBack) {
  auto program = start();
  ss::render::Window* window = ss::RenderSystem::of(program->world())->window();
  ASSERT_NE(window, nullptr) << "needs a display (Xvfb)";
  auto* input = program->world().system<ss::InputSystem>();
  ASSERT_TRUE(program->loadFirstScene());
  EXPECT_FALSE(window->fullscreen());
  // Press and release go into separate steps, so each is handled in a frame of its own and the
  // second tap counts as a new press.
  const auto tapF11 = [&] {
    input->queue([](ss::input::InputState& s) { s.pressKey(ss::input::Key::F11); });
    program->world().step(0.02f);
    input->queue([](ss::input::InputState& s) { s.releaseKey(ss::input::Key::F11); });
    program->world().step(0.02f);
  };
  tapF11();
  EXPECT_TRUE(window->fullscreen());
  tapF11();
  EXPECT_FALSE(window->fullscreen());
}

TEST_F(DesktopWindowTest, TheWindowIsRememberedForTheNextRunAndADamagedMemoryIsIgnored) {
  app::Settings first;
  first.windowWidth = 900;
  first.windowHeight = 600;
  // The temporary program is destroyed at the end of this statement, so its shutdown is over
  // before the state file is read.
  ASSERT_EQ(start(first)->run(), 0);
  EXPECT_NE(stateFile().find("width = 900"), std::string::npos) << stateFile();
  EXPECT_NE(stateFile().find("height = 600"), std::string::npos) << stateFile();
  EXPECT_NE(stateFile().find("fullscreen = false"), std::string::npos) << stateFile();

  // Starts from default settings, so 900x600 can only have come from the file.
  app::Settings next;
  ASSERT_TRUE(app::applyRememberedWindow(app::windowStateFile(), next));
  EXPECT_EQ(next.windowWidth, 900);
  EXPECT_EQ(next.windowHeight, 600);

  // One text is broken TOML, one has a width too big for a 32-bit integer, one has a string as
  // width. The last two carry a readable height (5 and 1), yet 720 is expected: a bad width must
  // not let the height through alone.
  for (const char* damaged : {"width = [", "width = 99999999999\nheight = 5", "width = \"wide\"\nheight = 1"}) {
    std::ofstream(app::windowStateFile()) << damaged;
    app::Settings s;
    app::applyRememberedWindow(app::windowStateFile(), s);
    EXPECT_EQ(s.windowWidth, 1280) << damaged;
    EXPECT_EQ(s.windowHeight, 720) << damaged;
  }
}

TEST_F(DesktopWindowTest, AWindowRememberedOnALargerDisplayIsShrunkToFit) {
  // The suite's display is 1280x720; the window was last left at 1920x1080 on a larger monitor.
  std::ofstream(app::windowStateFile()) << "fullscreen = false\nwidth = 1920\nheight = 1080\n";
  app::Settings settings;
  ASSERT_TRUE(app::applyRememberedWindow(app::windowStateFile(), settings));
  // Set after the remembered size is applied, so 1920x1080 is what the program is asked to fit.
  settings.fitWindowToDisplay = true;
  auto program = start(settings);
  ss::render::Window* window = ss::RenderSystem::of(program->world())->window();
  ASSERT_NE(window, nullptr) << "needs a display (Xvfb)";
  // The usable area leaves out panels and docks, so it can be smaller than the display's full
  // size.
  SDL_Rect usable{};
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
  EXPECT_LE(window->windowSize().x, usable.w);
  EXPECT_LE(window->windowSize().y, usable.h);
  // The lower bound catches a window shrunk to almost nothing, which the two checks above would
  // accept.
  EXPECT_GE(window->windowSize().x, 160);

  // An explicit size (the command line's) is kept as asked.
  app::Settings asked;
  asked.windowWidth = 900;
  asked.windowHeight = 600;
  // The first program is still alive here, so both windows exist at once.
  auto second = start(asked);
  EXPECT_EQ(ss::RenderSystem::of(second->world())->window()->windowSize(), glm::ivec2(900, 600));
}

}  // namespace
