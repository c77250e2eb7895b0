/*
 * Turns a stream of device calls into state that can be queried for one frame. Two kinds of data
 * are kept: what is held now, which lasts across frames, and what changed in this frame, which
 * beginFrame() wipes; it must therefore run before the frame's events are fed in. Button and key
 * calls act only on a real change of state, so a repeated press sets no second edge. Presses and
 * movements can also change which device counts as last used, and axis() merges keys, left stick
 * and on-screen values into one number.
 */
#include "platform/input/InputState.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace ss::input {
namespace {

// NaN needs its own test because std::clamp would hand it back unchanged, and it would then spread
// into every sum made from the axis.
float clampUnit(float value, float low) {
  if (std::isnan(value)) {
    return 0.0f;
  }
  return std::clamp(value, low, 1.0f);
}

// Compares magnitudes but returns the signed value, so {0, -0.7, 0.4} gives -0.7. On a tie the
// earlier entry wins.
float strongest(std::initializer_list<float> values) {
  float best = 0.0f;
  for (float value : values) {
    if (std::fabs(value) > std::fabs(best)) {
      best = value;
    }
  }
  return best;
}

}  // namespace

void InputState::beginFrame() {
  keysDown_.reset();
  keysUp_.reset();
  buttonsDown_.reset();
  buttonsUp_.reset();
  pointerPressed_.fill(false);
  pointerReleased_.fill(false);
  pointerDelta_ = glm::vec2(0.0f);
  focusChanged_ = -1;
  // Ended touches must go before the loop below, which would otherwise turn a lifted finger back
  // into a resting one.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.delta = glm::vec2(0.0f);
  }
}

void InputState::pressKey(Key key) {
  // The range tests come first because bitset::test throws on an index past its end.
  if (key == Key::Unknown || key >= Key::Count || keysHeld_.test(index(key))) {
    return;
  }
  keysHeld_.set(index(key));
  keysDown_.set(index(key));
  lastDevice_ = InputDevice::Keyboard;
  onScreenControls_ = false;
}

void InputState::releaseKey(Key key) {
  if (key == Key::Unknown || key >= Key::Count || !keysHeld_.test(index(key))) {
    return;
  }
  keysHeld_.reset(index(key));
  keysUp_.set(index(key));
}

bool InputState::backPressed() const {
  return keyDown(Key::Escape) || gamepadButtonDown(GamepadButton::East) || gamepadButtonDown(GamepadButton::Back);
}

void InputState::movePointer(glm::vec2 windowPixels) {
  // The first position ever reported has nothing to be measured from; without this test it would
  // count as a jump from (0, 0).
  if (pointerPositionKnown_) {
    pointerDelta_ += windowPixels - pointerPosition_;
  }
  pointerPosition_ = windowPixels;
  pointerPositionKnown_ = true;
  gamepadInUse_ = false;
  lastDevice_ = InputDevice::Pointer;
}

void InputState::pointerDown(PointerButton button) {
  const auto i = static_cast<std::size_t>(button);
  if (i >= pointerHeld_.size() || pointerHeld_[i]) {
    return;
  }
  pointerHeld_[i] = true;
  pointerPressed_[i] = true;
  // Only the primary button's press point is kept, as pointerDragDelta() deals with that button
  // alone.
  if (button == PointerButton::Primary) pressPosition_ = pointerPosition_;
  gamepadInUse_ = false;
  lastDevice_ = InputDevice::Pointer;
}

void InputState::pointerUp(PointerButton button) {
  const auto i = static_cast<std::size_t>(button);
  if (i >= pointerHeld_.size() || !pointerHeld_[i]) {
    return;
  }
  pointerHeld_[i] = false;
  pointerReleased_[i] = true;
  gamepadInUse_ = false;
}

bool InputState::pointerHeld(PointerButton button) const {
  const auto i = static_cast<std::size_t>(button);
  return i < pointerHeld_.size() && pointerHeld_[i];
}

bool InputState::pointerPressed(PointerButton button) const {
  const auto i = static_cast<std::size_t>(button);
  return i < pointerPressed_.size() && pointerPressed_[i];
}

bool InputState::pointerReleased(PointerButton button) const {
  const auto i = static_cast<std::size_t>(button);
  return i < pointerReleased_.size() && pointerReleased_[i];
}

Touch* InputState::findTouch(std::int64_t id) {
  auto it = std::find_if(touches_.begin(), touches_.end(), [id](const Touch& t) { return t.id == id; });
  return it == touches_.end() ? nullptr : &*it;
}

const Touch* InputState::touch(std::int64_t id) const {
  auto it = std::find_if(touches_.begin(), touches_.end(), [id](const Touch& t) { return t.id == id; });
  return it == touches_.end() ? nullptr : &*it;
}

void InputState::touchBegin(std::int64_t id, glm::vec2 windowPixels) {
  gamepadInUse_ = false;
  lastDevice_ = InputDevice::Touch;
  onScreenControls_ = true;
  // A lost "up" (e.g. the window lost focus) must not leave a stale finger behind.
  std::erase_if(touches_, [id](const Touch& t) { return t.id == id; });
  // Adding at the end keeps touches_ in the order the fingers went down, also for an id that
  // begins again.
  touches_.push_back(Touch{id, windowPixels, glm::vec2(0.0f), TouchPhase::Began});
}

Touch* InputState::moveLiveTouch(std::int64_t id, glm::vec2 windowPixels) {
  Touch* t = findTouch(id);
  if (t == nullptr || t->phase == TouchPhase::Ended) {
    return nullptr;
  }
  gamepadInUse_ = false;
  lastDevice_ = InputDevice::Touch;
  onScreenControls_ = true;
  // Needs the old position, so it comes before the assignment. Moves from x 10 to 14 to 20 in one
  // frame add up to 10.
  t->delta += windowPixels - t->position;
  t->position = windowPixels;
  return t;
}

void InputState::touchMove(std::int64_t id, glm::vec2 windowPixels) {
  Touch* t = moveLiveTouch(id, windowPixels);
  // A touch that began in this frame stays Began even when it moves, so its start is not hidden;
  // its movement is still added.
  if (t != nullptr && t->phase == TouchPhase::Stationary) {
    t->phase = TouchPhase::Moved;
  }
}

void InputState::touchEnd(std::int64_t id, glm::vec2 windowPixels) {
  if (Touch* t = moveLiveTouch(id, windowPixels)) {
    t->phase = TouchPhase::Ended;
  }
}

void InputState::setGamepadAxis(GamepadAxis axis, float value) {
  const auto i = static_cast<std::size_t>(axis);
  if (i >= axes_.size()) {
    return;
  }
  const bool trigger = axis == GamepadAxis::LeftTrigger || axis == GamepadAxis::RightTrigger;
  axes_[i] = clampUnit(value, trigger ? 0.0f : -1.0f);
  // Smaller values are stored all the same, but a slightly drifting stick does not take over as
  // the device in use.
  const float threshold = trigger ? 0.1f : stickDeadZone_;
  if (std::fabs(axes_[i]) > threshold) {
    gamepadInUse_ = true;
    lastDevice_ = InputDevice::Gamepad;
    onScreenControls_ = false;
  }
}

void InputState::setGamepadButton(GamepadButton button, bool down) {
  const auto i = index(button);
  if (i >= kGamepadButtonCount || buttonsHeld_.test(i) == down) {
    return;
  }
  buttonsHeld_.set(i, down);
  if (down) {
    buttonsDown_.set(i);
    gamepadInUse_ = true;
    lastDevice_ = InputDevice::Gamepad;
    onScreenControls_ = false;
  } else {
    buttonsUp_.set(i);
  }
}

void InputState::releaseAll() {
  // Going through the normal release calls sets the "up" flags for whatever was held and skips the
  // rest.
  for (std::size_t i = 0; i < kKeyCount; ++i) {
    releaseKey(static_cast<Key>(i));
  }
  for (std::size_t i = 0; i < pointerHeld_.size(); ++i) {
    pointerUp(static_cast<PointerButton>(i));
  }
  for (std::size_t i = 0; i < kGamepadButtonCount; ++i) {
    setGamepadButton(static_cast<GamepadButton>(i), false);
  }
  axes_.fill(0.0f);
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Ended;
  }
}

void InputState::setStickDeadZone(float fraction) {
  // The cap of 0.95 keeps the divisor 1 - stickDeadZone_ in applyDeadZone() clear of zero.
  stickDeadZone_ = std::isnan(fraction) ? 0.0f : std::clamp(fraction, 0.0f, 0.95f);
}

glm::vec2 InputState::applyDeadZone(float x, float y) const {
  const glm::vec2 raw(x, y);
  const float length = glm::length(raw);
  // Using <= also catches a centred stick when the dead zone is 0, which would otherwise divide by
  // a zero length below.
  if (length <= stickDeadZone_) {
    return glm::vec2(0.0f);
  }
  // Rescale so the output grows from 0 at the dead zone's edge to 1 at full travel;
  // diagonals of square-gated pads are capped at length 1.
  const float scaled = std::min(1.0f, (length - stickDeadZone_) / (1.0f - stickDeadZone_));
  // Scales both parts alike, so the direction is kept. With a dead zone of 0.2, (0.6, 0) has a
  // scaled length of 0.4 / 0.8 = 0.5 and comes out as (0.5, 0).
  return raw * (scaled / length);
}

void InputState::setVirtualAxis(const std::string& name, float value) { onScreenAxes_[name] = clampUnit(value, -1.0f); }

float InputState::onScreenAxis(const std::string& name) const {
  auto it = onScreenAxes_.find(name);
  return it == onScreenAxes_.end() ? 0.0f : it->second;
}

float InputState::keyAxis(Key negativeA, Key negativeB, Key positiveA, Key positiveB) const {
  // Two keys for the same direction still count as 1, and opposite directions held together cancel
  // to 0.
  float value = 0.0f;
  if (keyHeld(positiveA) || keyHeld(positiveB)) {
    value += 1.0f;
  }
  if (keyHeld(negativeA) || keyHeld(negativeB)) {
    value -= 1.0f;
  }
  return value;
}

float InputState::axis(const std::string& name) const {
  if (name == "Horizontal") {
    return strongest({keyAxis(Key::A, Key::Left, Key::D, Key::Right), leftStick().x, onScreenAxis(name)});
  }
  if (name == "Vertical") {
    return strongest({keyAxis(Key::S, Key::Down, Key::W, Key::Up), leftStick().y, onScreenAxis(name)});
  }
  return onScreenAxis(name);
}

// If the pointer goes from (10, 10) to (100, 50), presses, then moves to (103, 50) in one frame,
// pointerDelta_ is (93, 40) but the drag is (3, 0). A press already released again within the
// frame gives zero.
glm::vec2 InputState::pointerDragDelta() const {
  if (!pointerHeld()) return glm::vec2(0.0f);
  // Pressed this frame: only what it moved after going down, not the jump to where it went down.
  return pointerPressed() ? pointerPosition_ - pressPosition_ : pointerDelta_;
}

}  // namespace ss::input
