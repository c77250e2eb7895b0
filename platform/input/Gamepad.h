#pragma once
// Gamepad buttons and axes, named by position (the layout SDL's game controller
// database uses): South is A on an Xbox pad, East is B, and so on.

#include <cstdint>

namespace ss::input {

enum class GamepadButton : std::uint8_t {
  South,
  East,
  West,
  North,  ///< Face buttons: A, B, X, Y on an Xbox pad.
  Back,
  Guide,
  Start,
  LeftStick,
  RightStick,  ///< Stick clicks.
  LeftShoulder,
  RightShoulder,
  DPadUp,
  DPadDown,
  DPadLeft,
  DPadRight,
  Count  ///< Number of buttons; not a button.
};

inline constexpr std::size_t kGamepadButtonCount = static_cast<std::size_t>(GamepadButton::Count);

/// Stick axes are in -1..1 with +X to the right and +Y pushed up (away from the
/// player); triggers are in 0..1 (released .. fully pulled).
enum class GamepadAxis : std::uint8_t {
  LeftX,
  LeftY,
  RightX,
  RightY,
  LeftTrigger,
  RightTrigger,
  Count  ///< Number of axes; not an axis.
};

inline constexpr std::size_t kGamepadAxisCount = static_cast<std::size_t>(GamepadAxis::Count);

}  // namespace ss::input
