/*
 * Turns scripted actions into closures over InputState and queues them on the world's InputSystem,
 * which gets them in call order. Presses that must last a frame are split: the press is queued at
 * once and the release is parked in nextFrame_ until beginFrame() sends it. heldKeys_ follows only
 * keyDown() and keyUp(), and holdKey() and releaseKeys() work from it.
 */
#include "app/InputScriptDevice.h"

#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/UiSystem.h"

namespace app {

using ss::input::InputState;

void InputScriptDevice::send(std::function<void(InputState&)> event) {
  // In a world without an InputSystem the event is dropped silently, though heldKeys_ still
  // changes.
  if (auto* input = world_.system<ss::InputSystem>()) input->queue(std::move(event));
}

void InputScriptDevice::beginFrame() {
  auto pending = std::move(nextFrame_);
  nextFrame_.clear();
  for (auto& event : pending) send(std::move(event));
}

glm::vec2 InputScriptDevice::windowSize() const {
  if (const ss::UiSystem* ui = ss::UiSystem::of(world_)) return glm::vec2(ui->screenSize());
  // Without a UI, relative() scales by this size, so (0.5, 0.5) becomes (640, 360).
  return {1280.0f, 720.0f};
}

void InputScriptDevice::keyDown(ss::input::Key key) {
  heldKeys_.insert(key);
  send([key](InputState& s) { s.pressKey(key); });
}

void InputScriptDevice::keyUp(ss::input::Key key) {
  heldKeys_.erase(key);
  send([key](InputState& s) { s.releaseKey(key); });
}

void InputScriptDevice::keyTap(ss::input::Key key) {
  // A tap bypasses heldKeys_, so keyHeld() stays false and releaseKeys() does not see it.
  send([key](InputState& s) { s.pressKey(key); });
  nextFrame_.push_back([key](InputState& s) { s.releaseKey(key); });
}

void InputScriptDevice::holdKey(ss::input::Key key, bool held) {
  if (held == keyHeld(key)) return;
  if (held)
    keyDown(key);
  else
    keyUp(key);
}

// Ends because keyUp() erases the key it is given; the key is passed by value, so erasing its set
// node is harmless.
void InputScriptDevice::releaseKeys() {
  while (!heldKeys_.empty()) keyUp(*heldKeys_.begin());
}

void InputScriptDevice::mouseMove(glm::vec2 pixels) {
  send([pixels](InputState& s) { s.movePointer(pixels); });
}

void InputScriptDevice::mouseDown() {
  send([](InputState& s) { s.pointerDown(); });
}

void InputScriptDevice::mouseUp() {
  send([](InputState& s) { s.pointerUp(); });
}

void InputScriptDevice::click(glm::vec2 pixels) {
  // One event moves and presses, so the press happens at the new position.
  send([pixels](InputState& s) {
    s.movePointer(pixels);
    s.pointerDown();
  });
  nextFrame_.push_back([](InputState& s) { s.pointerUp(); });
}

void InputScriptDevice::touchDown(std::int64_t id, glm::vec2 pixels) {
  send([id, pixels](InputState& s) { s.touchBegin(id, pixels); });
}

void InputScriptDevice::touchMove(std::int64_t id, glm::vec2 pixels) {
  send([id, pixels](InputState& s) { s.touchMove(id, pixels); });
}

void InputScriptDevice::touchUp(std::int64_t id, glm::vec2 pixels) {
  send([id, pixels](InputState& s) { s.touchEnd(id, pixels); });
}

void InputScriptDevice::padButton(ss::input::GamepadButton button, bool down) {
  send([button, down](InputState& s) { s.setGamepadButton(button, down); });
}

void InputScriptDevice::padAxis(ss::input::GamepadAxis axis, float value) {
  send([axis, value](InputState& s) { s.setGamepadAxis(axis, value); });
}

}  // namespace app
