/*
 * Turns a key into display text by using its numeric value as an index into a fixed table, so the
 * table must list names in exactly the enum's order.
 */
#include "platform/input/Key.h"

#include <array>

namespace ss::input {

std::string_view keyName(Key key) {
  // A key inserted in the middle of the enum needs its name at the same position here, or later
  // keys show a neighbour's name.
  static constexpr std::array<std::string_view, kKeyCount> kNames = {
      "Unknown",   "A",         "B",        "C",    "D",     "E",  "F",    "G",         "H",          "I",
      "J",         "K",         "L",        "M",    "N",     "O",  "P",    "Q",         "R",          "S",
      "T",         "U",         "V",        "W",    "X",     "Y",  "Z",    "0",         "1",          "2",
      "3",         "4",         "5",        "6",    "7",     "8",  "9",    "Escape",    "Return",     "Space",
      "Tab",       "Backspace", "Delete",   "Left", "Right", "Up", "Down", "LeftShift", "RightShift", "LeftCtrl",
      "RightCtrl", "LeftAlt",   "RightAlt", "F1",   "F2",    "F3", "F4",   "F5",        "F6",         "F7",
      "F8",        "F9",        "F10",      "F11",  "F12"};
  const auto index = static_cast<std::size_t>(key);
  // Key::Count and values cast from beyond it fall back to entry 0.
  return index < kNames.size() ? kNames[index] : kNames[0];
}

}  // namespace ss::input
