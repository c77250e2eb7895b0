// The input system: the world's input service, frame starts, and SDL events from a window.

#include <SDL.h>

#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Window.h"
#include "tests/support/TestWorld.h"

namespace ss {
namespace {

/// A small window without vertical sync, for feeding real SDL events.
render::WindowSettings smallWindow() {
  // Fields not set here keep the defaults of WindowSettings.
  render::WindowSettings settings;
  settings.width = 160;
  settings.height = 120;
  settings.vsync = false;
  return settings;
}

TEST(InputSystemTest, HeadlessStateIsTheWorldServiceAndStartsEachFrame) {
  testing::TestWorld t;
  t.log().setEcho(false);
  // The world takes ownership of the system. The returned pointer only borrows it and is good for
  // as long as the world keeps it.
  auto* system = t.world().addSystem(std::make_unique<InputSystem>(t.world()));
  input::InputState* state = t.world().service<input::InputState>();
  // The service must be the very object inside the system, not a copy, or keys pressed through one
  // would not show in the other.
  ASSERT_EQ(state, &system->state());

  // Runs one frame before any input, so that the press below falls between two frames.
  t.step();
  state->pressKey(input::Key::Space);  // a test injects input between frames...
  EXPECT_TRUE(state->keyDown(input::Key::Space));
  t.step();  // ...and the next frame's start forgets what went down, keeping what is held
  // keyDown tells of the press itself and lasts until the next frame start, while keyHeld stays
  // true because no release was sent.
  EXPECT_FALSE(state->keyDown(input::Key::Space));
  EXPECT_TRUE(state->keyHeld(input::Key::Space));
  EXPECT_FALSE(t.world().quitRequested());
}

TEST(InputSystemTest, WindowEventsReachTheStateAndQuitEndsTheGame) {
  const char* display = std::getenv("DISPLAY");
  // An unset and an empty DISPLAY both mean there is no screen to open a window on, so the test is
  // skipped and not failed.
  if (display == nullptr || *display == '\0') GTEST_SKIP() << "no DISPLAY; run under xvfb-run";
  testing::TestWorld t;
  t.log().setEcho(false);
  render::Window window(smallWindow());
  t.world().addSystem(std::make_unique<InputSystem>(t.world(), window.handle()));
  input::InputState& state = *t.world().service<input::InputState>();
  t.step();

  // Zeroed first, so the fields not set below have a known value when SDL copies the event into
  // its queue.
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  // Addresses the event to this window, as SDL does for real key presses.
  key.key.windowID = SDL_GetWindowID(window.handle());
  key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  key.key.keysym.sym = SDLK_ESCAPE;
  // SDL_PushEvent gives 1 when the event was queued, 0 when a filter dropped it and a negative
  // value on error, so anything but 1 would leave the next step with nothing to read.
  ASSERT_EQ(SDL_PushEvent(&key), 1);
  t.step();
  EXPECT_TRUE(state.keyDown(input::Key::Escape));
  // Escape is an ordinary key at this level; only the quit event below ends the game.
  EXPECT_FALSE(t.world().quitRequested());

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1);
  t.step();
  // The request is read from the world, not from the input state: the system passes SDL_QUIT on to
  // it.
  EXPECT_TRUE(t.world().quitRequested());
}

/// Notes every focus change it is told of.
class FocusProbe : public Component {
 public:
  // The test registers this method with the type registry under its name, and that is how the call
  // finds it.
  void OnApplicationFocus(bool hasFocus) { seen.push_back(hasFocus); }
  std::vector<bool> seen;
};

TEST(InputSystemTest, FocusChangesOfTheWindowReachOnApplicationFocusOfActiveObjects) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') GTEST_SKIP() << "no DISPLAY; run under xvfb-run";
  testing::TestWorld t;
  t.log().setEcho(false);
  // Has to come before the scene is loaded, since the scene names the component type by this
  // string.
  t.world().registry().add<FocusProbe>("FocusProbe").method("OnApplicationFocus", &FocusProbe::OnApplicationFocus);
  t.loadSceneJson(R"({"objects": [
    {"name": "Shown", "components": [{"type": "FocusProbe"}]},
    {"name": "Hidden", "active": false, "components": [{"type": "FocusProbe"}]}
  ]})");
  render::Window window(smallWindow());
  t.world().addSystem(std::make_unique<InputSystem>(t.world(), window.handle()));
  t.step();
  auto* shown = t.find("Shown")->getComponent<FocusProbe>();
  auto* hidden = t.world().findByPath("Hidden")->getComponent<FocusProbe>();
  // Other windows on the display may move the focus too, so each step checks the last word.
  for (const Uint8 change : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}) {
    // Drops what earlier steps noted, including changes from the window's opening, so that back()
    // can only be a call made during this step.
    shown->seen.clear();
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.windowID = SDL_GetWindowID(window.handle());
    focus.window.event = change;
    ASSERT_EQ(SDL_PushEvent(&focus), 1);
    t.step();
    // Calling back() on an empty vector is undefined, so a missing call must stop the test here.
    ASSERT_FALSE(shown->seen.empty());
    EXPECT_EQ(shown->seen.back(), change == SDL_WINDOWEVENT_FOCUS_GAINED);
  }
  // This list is never cleared, so it covers the first step and both focus changes.
  EXPECT_TRUE(hidden->seen.empty()) << "inactive objects are not told";
}

TEST(InputSystemTest, HeadlessFocusChangesComeThroughTheQueueOncePerChange) {
  testing::TestWorld t;
  t.log().setEcho(false);
  t.world().registry().add<FocusProbe>("FocusProbe").method("OnApplicationFocus", &FocusProbe::OnApplicationFocus);
  t.loadSceneJson(R"({"objects": [{"name": "Shown", "components": [{"type": "FocusProbe"}]}]})");
  // Without a window handle the system has no window to listen to, and the test supplies focus
  // changes through queue().
  auto* system = t.world().addSystem(std::make_unique<InputSystem>(t.world()));
  auto* shown = t.find("Shown")->getComponent<FocusProbe>();
  t.step();
  // The change waits in the queue and is applied to the state by the next step.
  system->queue([](input::InputState& s) { s.setFocus(false); });
  t.step();
  // focusChanged gives 0 for a loss of focus in this frame and -1 when nothing changed, so it must
  // not be tested as a plain true or false.
  EXPECT_EQ(system->state().focusChanged(), 0);
  t.step();  // no change, no call
  EXPECT_EQ(system->state().focusChanged(), -1);
  system->queue([](input::InputState& s) { s.setFocus(true); });
  t.step();
  // Four steps ran but only two calls came: neither the first step nor the idle one between the
  // changes added an entry.
  EXPECT_EQ(shown->seen, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace ss
