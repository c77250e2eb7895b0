#pragma once
// Keys by the names keyName() gives them, for shortcuts written in scene files.

#include <optional>
#include <string_view>

#include "platform/input/Key.h"

namespace ss {

/// The key named `name` ("Return", "Escape", "P", "1", ...); letters ignore case.
/// Empty, "Unknown" or an unknown name gives nothing.
std::optional<input::Key> keyByName(std::string_view name);

}  // namespace ss
