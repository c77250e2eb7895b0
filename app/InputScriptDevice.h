#pragma once
// The hands of a scripted player: keys, the mouse, fingers and a gamepad, fed into the
// world's InputSystem queue exactly where SDL's events arrive, so the game cannot tell
// them from a person's. Positions are window pixels (origin top-left); relative() turns
// 0..1 window coordinates into pixels.
//
// Everything sent before a frame lands in that frame. A tap or click goes down in the
// next frame and comes up in the one after (beginFrame() sends the release), because a
// press and a release in the same frame would be seen as neither held nor clicked.

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/input/Gamepad.h"
#include "platform/input/InputState.h"
#include "platform/input/Key.h"

namespace ss {
class World;
}

namespace app {

class InputScriptDevice {
 public:
  explicit InputScriptDevice(ss::World& world) : world_(world) {}

  /// Call once before each frame, before sending that frame's input: sends the releases
  /// of the taps and clicks of the previous frame.
  void beginFrame();

  /// The window's size in pixels (as the UI lays it out).
  glm::vec2 windowSize() const;
  /// 0..1 window coordinates (x right, y down) to window pixels.
  glm::vec2 relative(glm::vec2 unit) const { return unit * windowSize(); }

  void keyDown(ss::input::Key key);
  void keyUp(ss::input::Key key);
  /// Down in the next frame, up in the one after.
  void keyTap(ss::input::Key key);
  /// Keeps `key` held or released; sends only changes.
  void holdKey(ss::input::Key key, bool held);
  bool keyHeld(ss::input::Key key) const { return heldKeys_.count(key) > 0; }
  /// Lets go of every held key.
  void releaseKeys();

  void mouseMove(glm::vec2 pixels);
  void mouseDown();
  void mouseUp();
  /// Moves there and presses in the next frame, releases in the one after.
  void click(glm::vec2 pixels);

  void touchDown(std::int64_t id, glm::vec2 pixels);
  void touchMove(std::int64_t id, glm::vec2 pixels);
  void touchUp(std::int64_t id, glm::vec2 pixels);

  void padButton(ss::input::GamepadButton button, bool down);
  void padAxis(ss::input::GamepadAxis axis, float value);

 private:
  void send(std::function<void(ss::input::InputState&)> event);

  ss::World& world_;
  std::set<ss::input::Key> heldKeys_;
  std::vector<std::function<void(ss::input::InputState&)>> nextFrame_;
};

}  // namespace app
