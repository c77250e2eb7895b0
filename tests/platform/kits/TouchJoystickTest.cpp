// The touch joystick: drags, keys and the gamepad stick give the axis pair and
// its events; switched off it sends nothing.

#include <gtest/gtest.h>

#include "platform/input/InputState.h"
#include "platform/kits/BikeAndCameraKitTypes.h"
#include "platform/kits/TouchJoystick.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"
#include "tests/support/TestWorld.h"

namespace ss {
namespace {

using input::Key;

// Loads a small scene with one joystick on a canvas, feeds it fingers, mouse, keys and a gamepad
// stick, and checks its value, its events and the input axes it drives. Types and the input
// service are registered before the scene loads, since the JSON refers to components by name. The
// fixture records each move event in a list and counts the end events. frame() steps the world
// before it opens a new input frame, so events fed beforehand are seen by that step.
class Joystick : public ::testing::Test {
 protected:
  Joystick() {
    registerUiTypes(t.world().registry());
    registerBikeAndCameraKitTypes(t.world().registry());
    t.world().setService<input::InputState>(&input);
    ui = t.world().addSystem(std::make_unique<UiSystem>(glm::ivec2{1280, 720}));
    // Bottom-left, 200x200: screen rectangle (50, 470, 200, 200), centre (150, 570).
    t.loadSceneJson(R"({"objects": [{"name": "Hud", "components": [{"type": "Canvas"}], "children": [
      {"name": "Stick", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
         "anchoredPosition": [50, 50], "sizeDelta": [200, 200]},
        {"type": "TouchJoystick", "joystickName": "Move"}]}]}]})");
    stick = t.find("Hud/Stick")->getComponent<TouchJoystick>();
    moveHeard = stick->onMove().subscribe([this](glm::vec2 v) { moves.push_back(v); });
    endHeard = stick->onMoveEnd().subscribe([this] { ++ends; });
  }
  void frame() {
    t.step(1.0f / 60.0f);
    input.beginFrame();
  }
  void expectValue(glm::vec2 want, const char* where) {
    EXPECT_NEAR(stick->value().x, want.x, 1e-4f) << where;
    EXPECT_NEAR(stick->value().y, want.y, 1e-4f) << where;
  }

  // The input state outlives the world: components still see it while the world tears down.
  input::InputState input;
  testing::TestWorld t;
  UiSystem* ui = nullptr;
  TouchJoystick* stick = nullptr;
  std::vector<glm::vec2> moves;
  int ends = 0;
  // Members are destroyed in reverse order, so the subscriptions go before the list and the
  // counter their callbacks write to.
  Subscription moveHeard;
  Subscription endHeard;
};

TEST_F(Joystick, AFingerDragGivesTheAxisPairClampedToTheUnitCircleAndEndsOnRelease) {
  input.touchBegin(1, {150, 570});
  frame();
  EXPECT_TRUE(ui->touchConsumed(1)) << "the finger on the joystick is not the world's";
  // A press exactly on the centre gives (0, 0), which is no change and so no event.
  EXPECT_TRUE(moves.empty()) << "at the centre it does not move";
  const struct {
    glm::vec2 at;
    glm::vec2 value;
  } steps[] = {{{200, 520}, {0.5f, 0.5f}},
               {{150, 670}, {0.0f, -1.0f}},
               {{450, 570}, {1.0f, 0.0f}},
               {{450, 870}, {0.70711f, -0.70711f}}};
  // Offsets from the centre (150, 570) are divided by the 100-pixel radius, with y flipped because
  // screen y grows downwards. (200, 520) gives (0.5, 0.5); (450, 870) gives (3, -3), which is cut
  // to length 1 as (0.707, -0.707).
  for (const auto& s : steps) {
    input.touchMove(1, s.at);
    frame();
    expectValue(s.value, "drag");
    EXPECT_NEAR(input.axis("Horizontal"), s.value.x, 1e-4f);
    EXPECT_NEAR(input.axis("Vertical"), s.value.y, 1e-4f);
  }
  // One event for each new value.
  EXPECT_EQ(moves.size(), 4u);
  input.touchEnd(1, {450, 870});
  frame();
  // A second frame after the release shows that the end is reported once and not repeated.
  frame();
  EXPECT_EQ(ends, 1);
  expectValue({0, 0}, "released");
  EXPECT_EQ(input.axis("Horizontal"), 0.0f);
}

TEST_F(Joystick, ADragThatStartsOutsideItDoesNothing) {
  input.movePointer({600, 300});
  input.pointerDown();
  frame();
  // This point belongs to the joystick, but the press began outside, so dragging onto it must not
  // capture the pointer.
  input.movePointer({150, 470});
  frame();
  EXPECT_TRUE(moves.empty());
  input.pointerUp();
  frame();
  // No move ever began, so there is none to end.
  EXPECT_EQ(ends, 0);
}

TEST_F(Joystick, KeysAndTheGamepadStickFeedTheSameEvents) {
  input.pressKey(Key::D);
  input.pressKey(Key::W);
  frame();
  // Two keys give (1, 1), of length 1.41, which is scaled back to the unit circle.
  expectValue({0.70711f, 0.70711f}, "W+D");
  input.releaseKey(Key::D);
  input.releaseKey(Key::W);
  frame();
  EXPECT_EQ(ends, 1);
  input.setGamepadAxis(input::GamepadAxis::LeftX, -0.9f);
  frame();
  EXPECT_LT(stick->value().x, -0.5f);
  // Compared exactly: the joystick passes on the input's own stick value without reshaping it.
  EXPECT_EQ(stick->value(), input.leftStick());
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.back(), stick->value());
}

TEST_F(Joystick, SwitchedOffItSendsNothingAndAMoveInProgressEndsOnce) {
  input.pressKey(Key::Right);
  frame();
  ASSERT_EQ(moves.size(), 1u);
  // The key stays held, so the silence that follows comes from the switch and not from a release.
  stick->active = false;
  frame();
  frame();
  EXPECT_EQ(ends, 1);
  input.touchBegin(2, {150, 570});
  frame();
  // With the joystick on, this drag would give full right, (1, 0).
  input.touchMove(2, {250, 570});
  frame();
  EXPECT_EQ(moves.size(), 1u);
  EXPECT_FALSE(ui->touchConsumed(2)) << "switched off, it lets presses through";
  expectValue({0, 0}, "off");
  std::vector<render::OverlayCommand> out;
  ui->appendOverlay(t.world(), {1280, 720}, out);
  EXPECT_TRUE(out.empty());
  stick->active = true;
  out.clear();
  ui->appendOverlay(t.world(), {1280, 720}, out);
  EXPECT_EQ(out.size(), 2u) << "a base and a knob";
}

}  // namespace
}  // namespace ss
