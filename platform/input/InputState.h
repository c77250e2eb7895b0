#pragma once
// The input of one frame: keys, the pointer (mouse), touches, a gamepad and the
// virtual axes built from them.
//
// Feeding: once per frame the loop calls beginFrame(), then hands over the
// frame's events (SdlInputSource translates SDL events into the calls below;
// tests call them directly). Queries then describe the frame until the next
// beginFrame(). "Down"/"pressed" means it went down during this frame, "up"/
// "released" that it went up during this frame, "held" that it is down now.
//
// Spaces: pointer and touch positions are window pixels, origin top-left, +Y down.
// Sticks are -1..1 with +Y up (away from the player); triggers 0..1.

#include <array>
#include <bitset>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/input/Gamepad.h"
#include "platform/input/Key.h"
#include "platform/input/Touch.h"

namespace ss::input {

enum class PointerButton : std::uint8_t { Primary, Secondary, Middle, Count };

/// The kind of device the player used last (see InputState::lastDevice()).
enum class InputDevice { Pointer, Touch, Keyboard, Gamepad };

class InputState {
 public:
  /// Starts a new frame: forgets what went down/up last frame, drops touches
  /// that ended, marks remaining touches stationary with zero movement.
  void beginFrame();

  // --- feeding -----------------------------------------------------------
  /// A key went down. Repeats while already held are ignored.
  void pressKey(Key key);
  /// A key went up. Ignored when the key is not held.
  void releaseKey(Key key);
  /// The pointer moved to `windowPixels`. Counts as mouse use (see gamepadInUse()).
  void movePointer(glm::vec2 windowPixels);
  /// A pointer button went down at the current pointer position.
  void pointerDown(PointerButton button = PointerButton::Primary);
  /// A pointer button went up.
  void pointerUp(PointerButton button = PointerButton::Primary);
  /// A finger touched the screen at `windowPixels`. A live id begins again as a new touch.
  void touchBegin(std::int64_t id, glm::vec2 windowPixels);
  /// A finger moved to `windowPixels`; movements within one frame add up. Unknown ids are ignored.
  void touchMove(std::int64_t id, glm::vec2 windowPixels);
  /// A finger lifted at `windowPixels`. The touch stays visible as Ended until the next frame.
  void touchEnd(std::int64_t id, glm::vec2 windowPixels);
  /// Raw gamepad axis value: sticks -1..1 (+Y up), triggers 0..1; values outside are clamped.
  void setGamepadAxis(GamepadAxis axis, float value);
  /// A gamepad button went down (`down` true) or up.
  void setGamepadButton(GamepadButton button, bool down);
  /// Whether a gamepad is plugged in (set by the SDL source).
  void setGamepadConnected(bool connected) { gamepadConnected_ = connected; }
  /// An extra source of a virtual axis, e.g. an on-screen joystick, in -1..1 (clamped).
  /// It stays until set again; set it back to 0 when the control is released.
  void setVirtualAxis(const std::string& name, float value);
  /// Whether SDL reports a touch device (set by the SDL source).
  void setTouchDevicePresent(bool present) { touchDevicePresent_ = present; }
  /// Forces touchSupported() true, e.g. from a setting or a test of the touch controls.
  void setTouchForced(bool forced) { touchForced_ = forced; }
  /// Lets go of every held key, pointer button and gamepad button (as "up" this
  /// frame) and ends every touch; used when the window loses focus so nothing sticks.
  void releaseAll();
  /// The window gained (true) or lost (false) input focus in this frame.
  void setFocus(bool hasFocus) { focusChanged_ = hasFocus ? 1 : 0; }
  /// Forgets a focus change of this frame.
  void clearFocusChange() { focusChanged_ = -1; }
  /// Whether the focus changed in this frame (-1: no change, 0: lost, 1: gained).
  int focusChanged() const { return focusChanged_; }
  /// Radial dead zone of the sticks as a fraction of full travel (default 0.2).
  void setStickDeadZone(float fraction);

  // --- keys ----------------------------------------------------------------
  /// The key went down this frame.
  bool keyDown(Key key) const { return keysDown_.test(index(key)); }
  /// The key went up this frame.
  bool keyUp(Key key) const { return keysUp_.test(index(key)); }
  /// The key is down now.
  bool keyHeld(Key key) const { return keysHeld_.test(index(key)); }
  /// The back action was asked for this frame: Escape (also the phone's back key),
  /// or the gamepad's East (B) or Back button.
  bool backPressed() const;

  // --- pointer -------------------------------------------------------------
  /// Pointer position in window pixels, origin top-left.
  glm::vec2 pointerPosition() const { return pointerPosition_; }
  /// Pointer movement in window pixels since the previous frame.
  glm::vec2 pointerDelta() const { return pointerDelta_; }
  bool pointerHeld(PointerButton button = PointerButton::Primary) const;
  /// Movement of the pointer with the primary button held, in window pixels this frame: in
  /// the frame it went down, only the movement after the press (a click at a new place is
  /// no drag).
  glm::vec2 pointerDragDelta() const;
  /// The button went down this frame.
  bool pointerPressed(PointerButton button = PointerButton::Primary) const;
  /// The button went up this frame.
  bool pointerReleased(PointerButton button = PointerButton::Primary) const;

  // --- touches -------------------------------------------------------------
  /// The touches of this frame in the order the fingers went down.
  const std::vector<Touch>& touches() const { return touches_; }
  /// The touch with this id, or nullptr.
  const Touch* touch(std::int64_t id) const;
  /// True when SDL reports a touch device, or when forced by setTouchForced().
  bool touchSupported() const { return touchDevicePresent_ || touchForced_; }

  // --- gamepad -------------------------------------------------------------
  /// Left stick after the radial dead zone, length at most 1, +Y up.
  glm::vec2 leftStick() const { return applyDeadZone(axes_[0], axes_[1]); }
  /// Right stick after the radial dead zone, length at most 1, +Y up.
  glm::vec2 rightStick() const { return applyDeadZone(axes_[2], axes_[3]); }
  /// Trigger pull in 0..1.
  float leftTrigger() const { return axes_[4]; }
  float rightTrigger() const { return axes_[5]; }
  bool gamepadButtonHeld(GamepadButton button) const { return buttonsHeld_.test(index(button)); }
  /// The gamepad button went down this frame.
  bool gamepadButtonDown(GamepadButton button) const { return buttonsDown_.test(index(button)); }
  /// The gamepad button went up this frame.
  bool gamepadButtonUp(GamepadButton button) const { return buttonsUp_.test(index(button)); }
  bool gamepadConnected() const { return gamepadConnected_; }
  /// True after gamepad input (a button, or a stick beyond its dead zone), false
  /// after touch or mouse input; keys leave it as it is. Menus use it to show focus.
  bool gamepadInUse() const { return gamepadInUse_; }
  /// The device of the last input: a key press (Keyboard), the mouse moving or pressing
  /// (Pointer), a finger (Touch), a gamepad button or a stick or trigger beyond its dead
  /// zone (Gamepad). The on-screen controls and the button hints follow it.
  InputDevice lastDevice() const { return lastDevice_; }
  /// Whether the on-screen touch controls should show: from the start and after a
  /// finger, not after a key or a gamepad; the mouse leaves it as it is (a desktop
  /// player walks with the keys and looks with the mouse).
  bool onScreenControlsWanted() const { return onScreenControls_; }

  // --- virtual axes --------------------------------------------------------
  /// A virtual axis in -1..1. "Horizontal": D/Right = +1, A/Left = -1, the left
  /// stick's X, and the on-screen value. "Vertical": W/Up = +1, S/Down = -1, the
  /// left stick's Y, and the on-screen value. The source with the largest
  /// magnitude wins. Any other name reads its on-screen value only (0 if never set).
  float axis(const std::string& name) const;

  /// True on an Android build; decided at compile time.
  static constexpr bool isAndroid() {
#if defined(__ANDROID__)
    return true;
#else
    return false;
#endif
  }

 private:
  static std::size_t index(Key key) { return static_cast<std::size_t>(key); }
  static std::size_t index(GamepadButton button) { return static_cast<std::size_t>(button); }
  glm::vec2 applyDeadZone(float x, float y) const;
  float keyAxis(Key negativeA, Key negativeB, Key positiveA, Key positiveB) const;
  float onScreenAxis(const std::string& name) const;
  Touch* findTouch(std::int64_t id);
  /// Moves a touch that has not ended (adding to its movement); null when there is none.
  Touch* moveLiveTouch(std::int64_t id, glm::vec2 windowPixels);

  std::bitset<kKeyCount> keysHeld_, keysDown_, keysUp_;
  glm::vec2 pointerPosition_{0.0f};
  glm::vec2 pointerDelta_{0.0f};
  glm::vec2 pressPosition_{0.0f};
  bool pointerPositionKnown_ = false;
  std::array<bool, static_cast<std::size_t>(PointerButton::Count)> pointerHeld_{};
  std::array<bool, static_cast<std::size_t>(PointerButton::Count)> pointerPressed_{};
  std::array<bool, static_cast<std::size_t>(PointerButton::Count)> pointerReleased_{};
  std::vector<Touch> touches_;
  std::array<float, kGamepadAxisCount> axes_{};
  std::bitset<kGamepadButtonCount> buttonsHeld_, buttonsDown_, buttonsUp_;
  std::map<std::string, float, std::less<>> onScreenAxes_;
  float stickDeadZone_ = 0.2f;
  bool gamepadConnected_ = false;
  bool gamepadInUse_ = false;
  InputDevice lastDevice_ = InputDevice::Pointer;
  bool onScreenControls_ = true;
  bool touchDevicePresent_ = false;
  bool touchForced_ = false;
  int focusChanged_ = -1;
};

}  // namespace ss::input
