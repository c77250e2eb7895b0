// The input system: the world's input service, frame starts, and SDL events from a window.

#include <SDL.h>

#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "platform/input/InputSystem.h"
#include "platform/render/Window.h"
#include "tests/support/TestWorld.h"

namespace ss {
namespace {

TEST(InputSystemTest, HeadlessStateIsTheWorldServiceAndStartsEachFrame) {
  testing::TestWorld t;
  t.log().setEcho(false);
  auto* system = t.world().addSystem(std::make_unique<InputSystem>(t.world()));
  input::InputState* state = t.world().service<input::InputState>();
  ASSERT_EQ(state, &system->state());

  t.step();
  state->pressKey(input::Key::Space);  // a test injects input between frames...
  EXPECT_TRUE(state->keyDown(input::Key::Space));
  t.step();  // ...and the next frame's start forgets what went down, keeping what is held
  EXPECT_FALSE(state->keyDown(input::Key::Space));
  EXPECT_TRUE(state->keyHeld(input::Key::Space));
  EXPECT_FALSE(t.world().quitRequested());
}

TEST(InputSystemTest, WindowEventsReachTheStateAndQuitEndsTheGame) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') GTEST_SKIP() << "no DISPLAY; run under xvfb-run";
  testing::TestWorld t;
  t.log().setEcho(false);
  render::WindowSettings settings;
  settings.width = 160;
  settings.height = 120;
  settings.vsync = false;
  render::Window window(settings);
  t.world().addSystem(std::make_unique<InputSystem>(t.world(), window.handle()));
  input::InputState& state = *t.world().service<input::InputState>();
  t.step();

  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.windowID = SDL_GetWindowID(window.handle());
  key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  key.key.keysym.sym = SDLK_ESCAPE;
  ASSERT_EQ(SDL_PushEvent(&key), 1);
  t.step();
  EXPECT_TRUE(state.keyDown(input::Key::Escape));
  EXPECT_FALSE(t.world().quitRequested());

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1);
  t.step();
  EXPECT_TRUE(t.world().quitRequested());
}

}  // namespace
}  // namespace ss
