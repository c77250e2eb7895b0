#pragma once
// SDL keycode to Key. Included only by the SDL input source and its tests.

#include <SDL_keycode.h>

#include "platform/input/Key.h"

namespace ss::input {

/// The Key for an SDL keycode; Key::Unknown for keys the game does not use.
/// The phone's back key (SDLK_AC_BACK) maps to Key::Escape.
Key keyFromSdl(SDL_Keycode keycode);

}  // namespace ss::input
