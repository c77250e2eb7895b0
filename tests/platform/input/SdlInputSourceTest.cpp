// SDL events reach the input state with the right keys, axes and coordinates.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/input/InputState.h"
#include "platform/input/SdlInputSource.h"
#include "platform/input/SdlKeyMap.h"

namespace ss::input {
namespace {

// Builds a key event with only the type, key code and repeat flag set; the rest stays zero, the
// scancode included. The type should be SDL_KEYDOWN or SDL_KEYUP, since only the "key" part of the
// event union is filled.
SDL_Event keyEvent(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  e.key.repeat = repeat;
  return e;
}

// Several SDL keys may share one Key: Android's back key becomes Escape and so works as "back",
// and the keypad's Enter becomes Return. A key without an entry gives Unknown, which InputState
// ignores.
TEST(SdlKeyMap, MapsLettersDigitsAndSpecialKeys) {
  const std::pair<SDL_Keycode, Key> cases[] = {
      {SDLK_a, Key::A},
      {SDLK_z, Key::Z},
      {SDLK_0, Key::Num0},
      {SDLK_9, Key::Num9},
      {SDLK_F1, Key::F1},
      {SDLK_F12, Key::F12},
      {SDLK_ESCAPE, Key::Escape},
      {SDLK_AC_BACK, Key::Escape},
      {SDLK_LEFT, Key::Left},
      {SDLK_KP_ENTER, Key::Return},
      {SDLK_RSHIFT, Key::RightShift},
      {SDLK_CAPSLOCK, Key::Unknown},
  };
  for (const auto& [sdl, key] : cases) {
    EXPECT_EQ(keyFromSdl(sdl), key) << SDL_GetKeyName(sdl);
  }
}

// The source writes into "input", which is therefore declared first and built before it. 800 by
// 600 is the window size that finger positions are scaled with until a resize event comes.
class SdlSource : public ::testing::Test {
 protected:
  InputState input;
  SdlInputSource source{input, 800, 600};
};

TEST_F(SdlSource, KeyRepeatsAreNotNewPresses) {
  input.beginFrame();
  source.handleEvent(keyEvent(SDL_KEYDOWN, SDLK_d));
  EXPECT_TRUE(input.keyDown(Key::D));
  EXPECT_EQ(input.axis("Horizontal"), 1.0f);
  input.beginFrame();
  // The last argument is SDL's repeat flag, set while a key is kept down.
  source.handleEvent(keyEvent(SDL_KEYDOWN, SDLK_d, 1));
  EXPECT_FALSE(input.keyDown(Key::D));
  source.handleEvent(keyEvent(SDL_KEYUP, SDLK_d));
  EXPECT_TRUE(input.keyUp(Key::D));
}

TEST_F(SdlSource, MouseButtonsCarryTheirPosition) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 320;
  e.button.y = 240;
  source.handleEvent(e);
  EXPECT_TRUE(input.pointerPressed());
  // No motion event came before, so the position must be taken from the button event itself.
  EXPECT_EQ(input.pointerPosition(), glm::vec2(320.0f, 240.0f));
}

TEST_F(SdlSource, FingersAreScaledToWindowPixels) {
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 11;
  e.tfinger.x = 0.25f;
  e.tfinger.y = 0.5f;
  // SDL gives finger positions as fractions of the window: 0.25 * 800 = 200 and 0.5 * 600 = 300.
  source.handleEvent(e);
  // Stops the test if the finger is not known, since the next line dereferences the pointer.
  ASSERT_NE(input.touch(11), nullptr);
  EXPECT_EQ(input.touch(11)->position, glm::vec2(200.0f, 300.0f));
  // No touch device was announced; the finger's arrival is enough.
  EXPECT_TRUE(input.touchSupported());

  SDL_Event resize{};
  resize.type = SDL_WINDOWEVENT;
  resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  resize.window.data1 = 1600;
  resize.window.data2 = 1200;
  source.handleEvent(resize);
  // The same event goes out again with only its type changed. Its fractions stay the same, so the
  // new position comes from the new size alone: 0.25 * 1600 = 400 and 0.5 * 1200 = 600.
  e.type = SDL_FINGERMOTION;
  source.handleEvent(e);
  EXPECT_EQ(input.touch(11)->position, glm::vec2(400.0f, 600.0f));
}

TEST_F(SdlSource, ControllerStickYIsFlippedToPointUp) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
  // The negative side of a 16-bit axis reaches one step further than the positive one. Dividing by
  // 32767 alone would give about 1.00003, but the axis must read 1.
  e.caxis.value = -32768;  // SDL: fully up
  source.handleEvent(e);
  EXPECT_FLOAT_EQ(input.axis("Vertical"), 1.0f);
  EXPECT_TRUE(input.gamepadInUse());

  // Event "e" is used again and keeps its axis-motion type. A trigger is not flipped: its full
  // value of 32767 reads 1.
  e.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
  e.caxis.value = 32767;
  source.handleEvent(e);
  EXPECT_FLOAT_EQ(input.rightTrigger(), 1.0f);

  SDL_Event b{};
  b.type = SDL_CONTROLLERBUTTONDOWN;
  b.cbutton.button = SDL_CONTROLLER_BUTTON_B;
  source.handleEvent(b);
  EXPECT_TRUE(input.backPressed());
}

// No SDL_KEYUP is sent: losing the focus must by itself let go of W. Otherwise the key would stay
// held and the axis would keep its value.
TEST_F(SdlSource, FocusLossReleasesHeldKeys) {
  source.handleEvent(keyEvent(SDL_KEYDOWN, SDLK_w));
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  source.handleEvent(e);
  EXPECT_FALSE(input.keyHeld(Key::W));
  EXPECT_EQ(input.axis("Vertical"), 0.0f);
}

}  // namespace
}  // namespace ss::input
