// Keys, back key, pointer and gamepad state across frames.
#include <gtest/gtest.h>

#include "platform/input/InputState.h"

namespace ss::input {
namespace {

// beginFrame() is what ends the one-frame events, so every check here belongs to the latest
// beginFrame(). The held state passes through it until releaseKey().
TEST(InputKeys, DownAndUpLastOneFrameWhileHeldLasts) {
  InputState input;
  input.beginFrame();
  input.pressKey(Key::Space);
  EXPECT_TRUE(input.keyDown(Key::Space));
  EXPECT_TRUE(input.keyHeld(Key::Space));
  EXPECT_FALSE(input.keyUp(Key::Space));
  EXPECT_FALSE(input.keyDown(Key::Return));

  for (int frame = 0; frame < 3; ++frame) {
    input.beginFrame();
    input.pressKey(Key::Space);  // key repeat from the OS: not a new press
    EXPECT_FALSE(input.keyDown(Key::Space)) << "frame " << frame;
    EXPECT_TRUE(input.keyHeld(Key::Space)) << "frame " << frame;
  }

  input.beginFrame();
  input.releaseKey(Key::Space);
  EXPECT_TRUE(input.keyUp(Key::Space));
  EXPECT_FALSE(input.keyHeld(Key::Space));
  // The up event goes with the new frame although no other call came in between.
  input.beginFrame();
  EXPECT_FALSE(input.keyUp(Key::Space));
  input.releaseKey(Key::Space);  // a second release of a key not held is no event
  EXPECT_FALSE(input.keyUp(Key::Space));
}

// Down and up are remembered separately from the held state. A tap that begins and ends between
// two frames would be lost to code that looked only at keyHeld().
TEST(InputKeys, TapWithinOneFrameIsSeenAsDownAndUp) {
  InputState input;
  input.beginFrame();
  input.pressKey(Key::F);
  input.releaseKey(Key::F);
  EXPECT_TRUE(input.keyDown(Key::F));
  EXPECT_TRUE(input.keyUp(Key::F));
  EXPECT_FALSE(input.keyHeld(Key::F));
}

// A value that names no key must neither register as a press nor break the name lookup, which
// falls back to "Unknown".
TEST(InputKeys, UnknownAndOutOfRangeKeysAreIgnored) {
  InputState input;
  input.pressKey(Key::Unknown);
  input.pressKey(static_cast<Key>(250));
  EXPECT_FALSE(input.keyDown(Key::Unknown));
  EXPECT_EQ(keyName(static_cast<Key>(250)), "Unknown");
  EXPECT_EQ(keyName(Key::Escape), "Escape");
  EXPECT_EQ(keyName(Key::Z), "Z");
  EXPECT_EQ(keyName(Key::F12), "F12");
}

// A way to press something and whether it counts as "back". The lambdas capture nothing, so a
// plain function pointer can hold them.
struct BackCase {
  const char* name;
  void (*press)(InputState&);
  bool back;
};

// Escape and the pad's East and Back buttons count as "back"; South and Backspace stand for inputs
// that must not.
TEST(InputKeys, BackKeySources) {
  const BackCase cases[] = {
      {"escape", [](InputState& s) { s.pressKey(Key::Escape); }, true},
      {"pad east", [](InputState& s) { s.setGamepadButton(GamepadButton::East, true); }, true},
      {"pad back", [](InputState& s) { s.setGamepadButton(GamepadButton::Back, true); }, true},
      {"pad south", [](InputState& s) { s.setGamepadButton(GamepadButton::South, true); }, false},
      {"backspace", [](InputState& s) { s.pressKey(Key::Backspace); }, false},
  };
  for (const BackCase& c : cases) {
    // A fresh state for each case, or a button still held from the case before could decide the
    // result.
    InputState input;
    input.beginFrame();
    c.press(input);
    EXPECT_EQ(input.backPressed(), c.back) << c.name;
    input.beginFrame();
    // Nothing was released before this frame, so the input is still held; backPressed() reports
    // the press and not the holding.
    EXPECT_FALSE(input.backPressed()) << c.name << " must only count in the frame it went down";
  }
}

TEST(InputPointer, PressAndReleaseAreOneFrameEventsAndMovementAddsUp) {
  InputState input;
  input.beginFrame();
  input.movePointer({100.0f, 50.0f});
  input.pointerDown();
  EXPECT_TRUE(input.pointerPressed());
  EXPECT_TRUE(input.pointerHeld());
  // The buttons are tracked one by one: a press of the default button leaves the secondary one up.
  EXPECT_FALSE(input.pointerHeld(PointerButton::Secondary));
  EXPECT_EQ(input.pointerPosition(), glm::vec2(100.0f, 50.0f));

  input.beginFrame();
  input.movePointer({110.0f, 55.0f});
  input.movePointer({130.0f, 40.0f});
  EXPECT_FALSE(input.pointerPressed());
  EXPECT_TRUE(input.pointerHeld());
  // The sum of both moves: (10, 5) from (100, 50) to (110, 55), then (20, -15) to (130, 40).
  // Keeping only the last move would give (20, -15).
  EXPECT_EQ(input.pointerDelta(), glm::vec2(30.0f, -10.0f));

  input.beginFrame();
  // A frame without movement reads zero; the delta does not carry over.
  EXPECT_EQ(input.pointerDelta(), glm::vec2(0.0f));
  input.pointerUp();
  EXPECT_TRUE(input.pointerReleased());
  EXPECT_FALSE(input.pointerHeld());
  input.beginFrame();
  EXPECT_FALSE(input.pointerReleased());
}

// No beginFrame() is called here: the mode is a lasting state that changes with the input and not
// with the frame. A real stick push or a pad button turns it on, the pointer or a touch turns it
// off.
TEST(InputGamepad, InUseFollowsTheLastKindOfInput) {
  InputState input;
  EXPECT_FALSE(input.gamepadInUse());
  input.setGamepadAxis(GamepadAxis::LeftX, 0.1f);  // inside the dead zone: a resting stick
  EXPECT_FALSE(input.gamepadInUse());
  input.setGamepadAxis(GamepadAxis::LeftX, 0.8f);
  EXPECT_TRUE(input.gamepadInUse());
  input.pressKey(Key::A);
  EXPECT_TRUE(input.gamepadInUse()) << "keys do not change the mode";
  input.movePointer({1.0f, 1.0f});
  EXPECT_FALSE(input.gamepadInUse());
  input.setGamepadButton(GamepadButton::South, true);
  EXPECT_TRUE(input.gamepadInUse());
  input.touchBegin(1, {5.0f, 5.0f});
  EXPECT_FALSE(input.gamepadInUse());
}

TEST(InputGamepad, ButtonsHaveDownHeldAndUp) {
  InputState input;
  input.beginFrame();
  input.setGamepadButton(GamepadButton::Start, true);
  EXPECT_TRUE(input.gamepadButtonDown(GamepadButton::Start));
  input.beginFrame();
  // The caller may report a button as down again and again. Only the change from up to down makes
  // a down event, so the repeat leaves it held.
  input.setGamepadButton(GamepadButton::Start, true);
  EXPECT_FALSE(input.gamepadButtonDown(GamepadButton::Start));
  EXPECT_TRUE(input.gamepadButtonHeld(GamepadButton::Start));
  input.setGamepadButton(GamepadButton::Start, false);
  // The release comes in the same frame as the repeated press; the up event is there at once,
  // without waiting for beginFrame().
  EXPECT_TRUE(input.gamepadButtonUp(GamepadButton::Start));
  EXPECT_FALSE(input.gamepadButtonHeld(GamepadButton::Start));
}

// Raw axis values and the stick vector read back. The dead zone goes by the length of both axes
// together: (0.15, -0.1) is about 0.18 long and reads 0. A raw 0.6 gives (0.6 - 0.2) / (1 - 0.2) =
// 0.5.
struct StickCase {
  glm::vec2 raw;
  glm::vec2 expected;
};

TEST(InputGamepad, StickDeadZoneRescalesAndCaps) {
  // Dead zone 0.2: lengths up to 0.2 read 0, then grow linearly to 1 at full travel.
  const StickCase cases[] = {
      {{0.0f, 0.0f}, {0.0f, 0.0f}},
      {{0.15f, -0.1f}, {0.0f, 0.0f}},
      {{0.6f, 0.0f}, {0.5f, 0.0f}},
      {{0.0f, -1.0f}, {0.0f, -1.0f}},
      {{1.0f, 1.0f}, {0.70710678f, 0.70710678f}},  // square gate corner capped at length 1
      {{3.0f, 0.0f}, {1.0f, 0.0f}},                // out of range input clamped
  };
  for (const StickCase& c : cases) {
    InputState input;
    // The axes arrive one at a time, as a device reports them, while the dead zone needs both, so
    // the result is checked only after all four are set.
    input.setGamepadAxis(GamepadAxis::LeftX, c.raw.x);
    input.setGamepadAxis(GamepadAxis::LeftY, c.raw.y);
    input.setGamepadAxis(GamepadAxis::RightX, c.raw.x);
    input.setGamepadAxis(GamepadAxis::RightY, c.raw.y);
    EXPECT_NEAR(input.leftStick().x, c.expected.x, 1e-5f) << c.raw.x << "," << c.raw.y;
    EXPECT_NEAR(input.leftStick().y, c.expected.y, 1e-5f) << c.raw.x << "," << c.raw.y;
    // Both sticks got the same raw values, so they must agree exactly, without a tolerance.
    EXPECT_EQ(input.rightStick(), input.leftStick());
  }
}

// Values outside the range are pulled to the nearest end: -0.5 reads 0 and 1.5 reads 1.
TEST(InputGamepad, TriggersAreClampedToZeroOne) {
  InputState input;
  input.setGamepadAxis(GamepadAxis::LeftTrigger, -0.5f);
  input.setGamepadAxis(GamepadAxis::RightTrigger, 1.5f);
  EXPECT_EQ(input.leftTrigger(), 0.0f);
  EXPECT_EQ(input.rightTrigger(), 1.0f);
}

TEST(InputFocus, ReleaseAllLetsGoOfEverything) {
  InputState input;
  input.pressKey(Key::W);
  input.pointerDown();
  input.setGamepadButton(GamepadButton::South, true);
  input.setGamepadAxis(GamepadAxis::LeftX, 1.0f);
  input.touchBegin(3, {1.0f, 2.0f});
  // Starts a new frame after the presses, so that what follows shows releaseAll() acting on inputs
  // held since an earlier frame.
  input.beginFrame();
  // Has to produce the normal release events and not just wipe the state, so that code waiting for
  // an up event still gets one.
  input.releaseAll();
  EXPECT_TRUE(input.keyUp(Key::W));
  EXPECT_FALSE(input.keyHeld(Key::W));
  EXPECT_TRUE(input.pointerReleased());
  EXPECT_TRUE(input.gamepadButtonUp(GamepadButton::South));
  EXPECT_EQ(input.axis("Horizontal"), 0.0f);
  // ASSERT stops the test here if the list is empty, before touches()[0] is read. The finger stays
  // listed in this frame so that its Ended phase can be seen.
  ASSERT_EQ(input.touches().size(), 1u);
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::Ended);
}

TEST(InputPlatform, TouchSupportedFromDeviceOrForcedAndDesktopIsNotAndroid) {
  InputState input;
  EXPECT_FALSE(input.touchSupported());
  input.setTouchForced(true);
  EXPECT_TRUE(input.touchSupported());
  // The force is taken back first, so that the next check rests on the device alone: either of the
  // two is enough.
  input.setTouchForced(false);
  input.setTouchDevicePresent(true);
  EXPECT_TRUE(input.touchSupported());
  // Checked while compiling, so isAndroid() must stay constexpr.
  static_assert(!InputState::isAndroid(), "the desktop build is not Android");
}

TEST(InputDevices, TheLastDeviceFollowsWhatThePlayerLastTouched) {
  InputState input;
  EXPECT_EQ(input.lastDevice(), InputDevice::Pointer) << "a fresh start shows the on-screen controls";
  // One state runs through all steps, so their order matters. The resting stick expects Pointer
  // only because the mouse moved just before, the released key expects Touch from the finger step,
  // and the moving finger is the one that began in the second step.
  const struct {
    const char* what;
    void (*act)(InputState&);
    InputDevice device;
  } steps[] = {
      {"a key", [](InputState& s) { s.pressKey(Key::W); }, InputDevice::Keyboard},
      {"a finger",
       [](InputState& s) {
         s.touchBegin(1, {10, 10});
       },
       InputDevice::Touch},
      {"a pad button", [](InputState& s) { s.setGamepadButton(GamepadButton::South, true); }, InputDevice::Gamepad},
      {"the mouse moving",
       [](InputState& s) {
         s.movePointer({5, 5});
       },
       InputDevice::Pointer},
      {"a stick inside its dead zone", [](InputState& s) { s.setGamepadAxis(GamepadAxis::LeftX, 0.05f); },
       InputDevice::Pointer},
      {"a stick pushed", [](InputState& s) { s.setGamepadAxis(GamepadAxis::LeftX, 0.8f); }, InputDevice::Gamepad},
      {"a finger moving",
       [](InputState& s) {
         s.touchMove(1, {20, 20});
       },
       InputDevice::Touch},
      {"a key let go (no new input)", [](InputState& s) { s.releaseKey(Key::W); }, InputDevice::Touch},
  };
  for (const auto& step : steps) {
    step.act(input);
    EXPECT_EQ(input.lastDevice(), step.device) << step.what;
  }
}

// lastDevice() alone cannot answer this. It is Pointer on a fresh start, when the controls are
// wanted, and Pointer again after the mouse moves, when they must stay away because a key was used
// before.
TEST(InputDevices, OnScreenControlsGoWithAKeyOrAPadAndComeBackWithAFingerNotTheMouse) {
  InputState input;
  EXPECT_TRUE(input.onScreenControlsWanted());
  input.pressKey(Key::W);
  EXPECT_FALSE(input.onScreenControlsWanted());
  input.movePointer({3, 3});
  input.pointerDown();
  EXPECT_FALSE(input.onScreenControlsWanted()) << "looking with the mouse keeps them away";
  // A finger brings the controls back even though the key pressed at the start was never released.
  input.touchBegin(2, {1, 1});
  EXPECT_TRUE(input.onScreenControlsWanted());
  input.setGamepadButton(GamepadButton::South, true);
  EXPECT_FALSE(input.onScreenControlsWanted());
}

}  // namespace
}  // namespace ss::input
