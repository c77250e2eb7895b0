/*
 * Maps SDL keycodes to keys in two stages: contiguous runs by offset arithmetic, then single keys
 * through a switch. The arithmetic relies on Key listing its letters, digits and function keys in
 * the same unbroken order as SDL.
 */
#include "platform/input/SdlKeyMap.h"

namespace ss::input {

Key keyFromSdl(SDL_Keycode keycode) {
  // Letter keycodes are the lower-case ASCII codes, with or without Shift. SDLK_d - SDLK_a is 3,
  // and three past Key::A is Key::D.
  if (keycode >= SDLK_a && keycode <= SDLK_z) {
    return static_cast<Key>(static_cast<int>(Key::A) + (keycode - SDLK_a));
  }
  if (keycode >= SDLK_0 && keycode <= SDLK_9) {
    return static_cast<Key>(static_cast<int>(Key::Num0) + (keycode - SDLK_0));
  }
  // SDL numbers F1 to F12 consecutively; F13 and above lie outside this run and end up as
  // Key::Unknown.
  if (keycode >= SDLK_F1 && keycode <= SDLK_F12) {
    return static_cast<Key>(static_cast<int>(Key::F1) + (keycode - SDLK_F1));
  }
  switch (keycode) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return Key::Escape;
    // The main and keypad Enter keys become the same key, so game code cannot tell them apart.
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_DELETE:
      return Key::Delete;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_LSHIFT:
      return Key::LeftShift;
    case SDLK_RSHIFT:
      return Key::RightShift;
    case SDLK_LCTRL:
      return Key::LeftCtrl;
    case SDLK_RCTRL:
      return Key::RightCtrl;
    case SDLK_LALT:
      return Key::LeftAlt;
    case SDLK_RALT:
      return Key::RightAlt;
    default:
      return Key::Unknown;
  }
}

}  // namespace ss::input
