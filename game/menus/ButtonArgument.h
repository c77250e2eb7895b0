#pragma once
// Level and mission buttons pass a fixed text whose tail is the number: "Level3"
// (from the sixth character) or "Mission4" (from the eighth).

#include <charconv>
#include <optional>
#include <string>

namespace menus {

/// The decimal number written in `text` from index `prefixLength` on; empty when the text
/// is shorter or the tail is not a whole number.
inline std::optional<int> numberAfter(const std::string& text, std::size_t prefixLength) {
  if (text.size() <= prefixLength) return std::nullopt;
  const char* first = text.data() + prefixLength;
  const char* last = text.data() + text.size();
  int value = 0;
  auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last) return std::nullopt;
  return value;
}

}  // namespace menus
