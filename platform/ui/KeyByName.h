#pragma once
// Keys by the names keyName() gives them, for shortcuts written in scene files.

#include <optional>
#include <string_view>

#include "platform/input/Gamepad.h"
#include "platform/input/Key.h"

namespace ss {

/// The key named `name` ("Return", "Escape", "P", "1", ...); letters ignore case.
/// Empty, "Unknown" or an unknown name gives nothing.
std::optional<input::Key> keyByName(std::string_view name);

/// The gamepad button named `name`: "South", "East", "West", "North" (A, B, X, Y on an Xbox
/// pad), "Back", "Guide", "Start", "LeftStick", "RightStick" (stick clicks), "LeftShoulder",
/// "RightShoulder", "DPadUp", "DPadDown", "DPadLeft", "DPadRight". Anything else gives nothing.
std::optional<input::GamepadButton> gamepadButtonByName(std::string_view name);

}  // namespace ss
