#pragma once
// Keys of the keyboard (and the system back key), independent of SDL so that game
// code never includes SDL. The SDL input source maps SDL keycodes onto these.

#include <cstdint>
#include <string_view>

namespace ss::input {

/// A keyboard key by its meaning on a US layout (the key that types 'A' is Key::A).
/// The system back key of phones arrives as Key::Escape, the game's back key.
enum class Key : std::uint8_t {
  Unknown = 0,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Num0,
  Num1,
  Num2,
  Num3,
  Num4,
  Num5,
  Num6,
  Num7,
  Num8,
  Num9,
  Escape,
  Return,
  Space,
  Tab,
  Backspace,
  Delete,
  Left,
  Right,
  Up,
  Down,
  LeftShift,
  RightShift,
  LeftCtrl,
  RightCtrl,
  LeftAlt,
  RightAlt,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Count  ///< Number of keys; not a key.
};

/// Number of distinct keys, for tables indexed by Key.
inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);

/// A short readable name ("A", "Escape", "Left", ...); "Unknown" for anything else.
std::string_view keyName(Key key);

}  // namespace ss::input
