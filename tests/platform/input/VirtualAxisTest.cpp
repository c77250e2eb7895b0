// Virtual axes: keyboard, gamepad stick and on-screen sources; the strongest wins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/InputState.h"

namespace ss::input {
namespace {

// Sets keys, a left stick and an on-screen value on a fresh InputState and checks what the
// Horizontal and Vertical axes read. Each row of the table is one mix of sources with the two
// expected results, run through a single parameterised body. The on-screen value goes to both
// axes, so a row that has one expects it on both unless a stronger source wins there. A separate
// test follows an axis with another name across frames.
struct AxisCase {
  const char* name;
  std::vector<Key> keys;
  glm::vec2 stick;
  float onScreen;
  float horizontal;
  float vertical;
};

// GoogleTest finds this by argument-dependent lookup, so a failure prints the row's name instead
// of raw bytes.
void PrintTo(const AxisCase& c, std::ostream* os) { *os << c.name; }

class VirtualAxis : public ::testing::TestWithParam<AxisCase> {};

TEST_P(VirtualAxis, CombinesSources) {
  const AxisCase& c = GetParam();
  InputState input;
  for (Key key : c.keys) {
    input.pressKey(key);
  }
  input.setGamepadAxis(GamepadAxis::LeftX, c.stick.x);
  input.setGamepadAxis(GamepadAxis::LeftY, c.stick.y);
  input.setVirtualAxis("Horizontal", c.onScreen);
  input.setVirtualAxis("Vertical", c.onScreen);
  EXPECT_NEAR(input.axis("Horizontal"), c.horizontal, 1e-5f);
  EXPECT_NEAR(input.axis("Vertical"), c.vertical, 1e-5f);
}

// The stick rows fit a dead zone of 0.2 with the rest stretched to full range: (0.6 - 0.2) / 0.8 =
// 0.5, while 0.1 gives 0 and 1.0 stays 1.0. Strength is compared by magnitude and per axis, so
// -0.8 beats 0.5, and in the last row the on-screen 0.2 still shows on the axis where the stick is
// at rest.
INSTANTIATE_TEST_SUITE_P(
    Sources, VirtualAxis,
    ::testing::Values(AxisCase{"nothing", {}, {0, 0}, 0.0f, 0.0f, 0.0f},
                      AxisCase{"D", {Key::D}, {0, 0}, 0.0f, 1.0f, 0.0f},
                      AxisCase{"A", {Key::A}, {0, 0}, 0.0f, -1.0f, 0.0f},
                      AxisCase{"arrows", {Key::Right, Key::Up}, {0, 0}, 0.0f, 1.0f, 1.0f},
                      AxisCase{"S and Down", {Key::S, Key::Down}, {0, 0}, 0.0f, 0.0f, -1.0f},
                      AxisCase{"opposite keys cancel", {Key::A, Key::D, Key::W, Key::S}, {0, 0}, 0.0f, 0.0f, 0.0f},
                      AxisCase{"stick right", {}, {0.6f, 0.0f}, 0.0f, 0.5f, 0.0f},
                      AxisCase{"stick down", {}, {0.0f, -0.6f}, 0.0f, 0.0f, -0.5f},
                      AxisCase{"stick in dead zone", {}, {0.1f, 0.1f}, 0.0f, 0.0f, 0.0f},
                      AxisCase{"on-screen", {}, {0, 0}, -0.3f, -0.3f, -0.3f},
                      AxisCase{"on-screen clamped", {}, {0, 0}, 7.0f, 1.0f, 1.0f},
                      AxisCase{"stronger on-screen beats stick", {}, {0.6f, 0.0f}, -0.8f, -0.8f, -0.8f},
                      AxisCase{"key beats weaker stick", {Key::A}, {0.6f, 0.0f}, 0.0f, -1.0f, 0.0f},
                      AxisCase{"stick beats weaker on-screen", {}, {0.0f, 1.0f}, 0.2f, 0.2f, 1.0f}),
    [](const ::testing::TestParamInfo<AxisCase>& info) {
      // Test names may hold only letters, digits and underscores, so "S and Down" becomes
      // "S_and_Down". Rows must still differ after this replacement.
      std::string name = info.param.name;
      for (char& ch : name) {
        // The cast matters because isalnum is undefined for negative char values.
        if (!std::isalnum(static_cast<unsigned char>(ch))) {
          ch = '_';
        }
      }
      return name;
    });

TEST(VirtualAxisOther, OnScreenValueStaysUntilChangedAndOtherNamesReadIt) {
  InputState input;
  EXPECT_EQ(input.axis("Throttle"), 0.0f);
  input.setVirtualAxis("Throttle", 0.4f);
  // Two new frames show that the value is held, not cleared per frame.
  input.beginFrame();
  input.beginFrame();
  EXPECT_FLOAT_EQ(input.axis("Throttle"), 0.4f);
  input.setVirtualAxis("Throttle", 0.0f);
  EXPECT_EQ(input.axis("Throttle"), 0.0f);
  // Comparisons with NaN are false, so it could slip through a clamp or a strongest-wins choice.
  input.setVirtualAxis("Throttle", std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(input.axis("Throttle"), 0.0f) << "a broken value must not poison the axis";
}

}  // namespace
}  // namespace ss::input
