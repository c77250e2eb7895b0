#pragma once
// Input scripts: a small text file of timed inputs that the program replays through the
// same input queue SDL's events reach (--input-script FILE). One step per line; blank
// lines and text after '#' are ignored. Positions are window coordinates 0..1 (x right,
// y down). Input steps take effect in the next frame; a wait holds the script until its
// condition holds before a frame. The run ends after the last line.
//
//   wait frame N                      until frame N (counted from 0) is next
//   wait frames N | wait seconds S    N more frames | S seconds of frame time
//   wait shown PATH [timeout S]       until the object at PATH is shown (default 30 s)
//   wait hidden PATH [timeout S]      until it is not shown
//   wait interactive PATH [timeout S] until it is shown, pressable and not covered
//   wait scene NAME [timeout S]       until the scene NAME is the active one
//   key down|up|tap NAME              "W", "Space", "Escape", "Return", "Left", ...
//   mouse move X Y | mouse down | mouse up | mouse click X Y
//   click PATH                        a mouse click on the centre of a shown UI object
//   touch down|move|up ID X Y         a finger (ID a whole number)
//   pad button NAME down|up           "South", "East", "West", "North", "Start", ...
//   pad axis NAME VALUE               LeftX LeftY RightX RightY (-1..1, +Y up), LeftTrigger RightTrigger (0..1)
//   close ad [timeout S]              when an ad card is up: waits until it can be closed,
//                                     clicks its close button and waits until it is gone
//   aim enemy|car [within M] [timeout S]
//                                     a finger dragged on the free screen turns the view
//                                     toward the nearest live enemy robot (enemy vehicle)
//                                     until the crosshair is on it, within M metres of the
//                                     player when given; the view then keeps following that
//                                     one through the next steps (for screenshots and tests)
//   aim off                           stops following; the finger lifts
//   shot FILE                         saves the next frame drawn as PNG (needs a display)
//   quit                              ends the run here
//
// A line that cannot be read stops the program before it starts; a wait that times out,
// a click on something not shown or a failed shot stops it with a non-zero exit code.
// Each message names the file and the line.

#include <cstdint>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "app/InputScriptDevice.h"
#include "app/LookFinger.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/input/Gamepad.h"
#include "platform/input/Key.h"

namespace ss {
class World;
}

namespace app {

/// A script line that cannot be read, or a step that failed; what() names file and line.
class InputScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct InputScriptStep {
  enum class Kind {
    WaitFrame,
    WaitFrames,
    WaitSeconds,
    WaitShown,
    WaitHidden,
    WaitInteractive,
    WaitScene,
    KeyDown,
    KeyUp,
    KeyTap,
    MouseMove,
    MouseDown,
    MouseUp,
    MouseClick,
    ClickObject,
    TouchDown,
    TouchMove,
    TouchUp,
    PadButton,
    PadAxis,
    CloseAd,
    Aim,
    Shot,
    Quit,
  };
  Kind kind = Kind::Quit;
  int line = 0;              ///< 1-based line in the file
  std::string text;          ///< the line as written (for messages)
  std::string name;          ///< object path, scene name, file, or what to aim at
  double number = 0.0;       ///< frame, frame count, seconds, axis value or aim distance (0: any)
  double timeout = 30.0;     ///< seconds of frame time a wait may take
  glm::vec2 position{0.0f};  ///< window coordinates 0..1
  std::int64_t touchId = 0;
  ss::input::Key key = ss::input::Key::Unknown;
  ss::input::GamepadButton button = ss::input::GamepadButton::South;
  ss::input::GamepadAxis axis = ss::input::GamepadAxis::LeftX;
  bool down = false;
};

class InputScript {
 public:
  /// Reads a script; throws InputScriptError naming `fileName` and the line.
  static InputScript parse(std::istream& in, const std::string& fileName);
  /// Reads the file; throws InputScriptError when it cannot be opened or read.
  static InputScript load(const std::string& path);

  const std::vector<InputScriptStep>& steps() const { return steps_; }
  const std::string& fileName() const { return fileName_; }
  /// True when some step saves a screenshot (the program then needs a drawing window).
  bool takesShots() const;

 private:
  std::string fileName_;
  std::vector<InputScriptStep> steps_;
};

/// Plays a script into a world, one call before each frame.
class InputScriptPlayer {
 public:
  InputScriptPlayer(ss::World& world, InputScript script);

  /// Before frame `frame` (0-based): runs the steps that are due and sends their input.
  /// Returns an exit code when the run should end now: 0 after the last step or "quit";
  /// non-zero after a failed step (the message is in error()).
  std::optional<int> beforeFrame(std::int64_t frame);
  const std::string& error() const { return error_; }
  /// When the run stopped before the script's end: "file:line: ... not reached"; else empty.
  std::string unfinished() const;

 private:
  /// Runs the steps that are due; an exit code when the run should end now.
  std::optional<int> runSteps(std::int64_t frame);
  /// True when the step is done (input sent or wait over); false to hold until next frame.
  bool run(const InputScriptStep& step, std::int64_t frame);
  bool waitDone(const InputScriptStep& step, std::int64_t frame);
  /// One frame of an "aim" step: true once the crosshair is on the target.
  bool aimed(const InputScriptStep& step);
  /// Keeps the view on the target of the last "aim" step, or lifts the finger once it may.
  void follow();
  [[noreturn]] void fail(const InputScriptStep& step, const std::string& why) const;

  ss::World& world_;
  InputScript script_;
  InputScriptDevice device_;
  LookFinger look_;
  ss::Ref<ss::GameObject> aimTarget_;
  bool following_ = false;
  bool turnedThisFrame_ = false;
  std::size_t next_ = 0;
  bool waiting_ = false;
  std::int64_t waitStartFrame_ = 0;
  double waitStartTime_ = 0.0;
  bool shotPending_ = false;
  std::int64_t adClickFrame_ = -1000;
  std::string error_;
};

}  // namespace app
