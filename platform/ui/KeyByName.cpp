/*
 * Looks up keys and gamepad buttons by name with a linear search, giving nothing when no name
 * matches. Keys are compared with what keyName() returns, so they need no table here, while
 * buttons use a local table whose size is checked at compile time.
 */
#include "platform/ui/KeyByName.h"

#include <iterator>
#include <utility>

#include <cctype>

namespace ss {

namespace {
bool sameIgnoringCase(std::string_view a, std::string_view b) {
  // Equal lengths are required first, which keeps b[i] in range below and stops a prefix such as
  // "Esc" from matching "Escape".
  if (a.size() != b.size()) return false;
  // The casts matter because std::tolower is undefined for negative values, which a plain char can
  // hold outside ASCII.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}
}  // namespace

std::optional<input::Key> keyByName(std::string_view name) {
  if (name.empty()) return std::nullopt;
  // Starts at 1, so the key with value 0 is never returned, even when its own name is asked for.
  // If two keys shared a name, the lower value would win.
  for (std::size_t i = 1; i < input::kKeyCount; ++i) {
    const auto key = static_cast<input::Key>(i);
    if (sameIgnoringCase(input::keyName(key), name)) return key;
  }
  return std::nullopt;
}

std::optional<input::GamepadButton> gamepadButtonByName(std::string_view name) {
  using B = input::GamepadButton;
  // Every button, by the name of its enum value (the D-pad as DPadUp, DPadDown, ...).
  static constexpr std::pair<std::string_view, B> kNames[] = {{"South", B::South},
                                                              {"East", B::East},
                                                              {"West", B::West},
                                                              {"North", B::North},
                                                              {"Back", B::Back},
                                                              {"Guide", B::Guide},
                                                              {"Start", B::Start},
                                                              {"LeftStick", B::LeftStick},
                                                              {"RightStick", B::RightStick},
                                                              {"LeftShoulder", B::LeftShoulder},
                                                              {"RightShoulder", B::RightShoulder},
                                                              {"DPadUp", B::DPadUp},
                                                              {"DPadDown", B::DPadDown},
                                                              {"DPadLeft", B::DPadLeft},
                                                              {"DPadRight", B::DPadRight}};
  // Compares counts only: a new button breaks the build until the table gets another row, but the
  // row's name and value are not checked.
  static_assert(std::size(kNames) == input::kGamepadButtonCount, "every gamepad button has a name");
  // Unlike keys, button names must match in case: "North" is found, "north" is not.
  for (const auto& [n, b] : kNames)
    if (n == name) return b;
  return std::nullopt;
}

}  // namespace ss
