/*
 * Turns a text script into a list of steps and plays them, frame by frame, as input on a device.
 * parse() cuts each line into words and parseLine() checks them and fills one step, so a malformed
 * line stops the load with its file and line number. In play, beforeFrame() runs as many steps as
 * it can in one frame and stops at a wait that is not yet met or at a requested screenshot. The
 * index next_ keeps the place in the script between frames. A step that fails throws, and
 * beforeFrame() turns that into exit code 3 with the message in error_.
 */
#include "app/InputScript.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/InputScriptQueries.h"
#include "game/player/PlayerFireInput.h"
#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/KeyByName.h"

namespace app {

namespace {

using Kind = InputScriptStep::Kind;

// A cursor over the words of one line. Each reading method consumes what it returns and throws
// when it is missing or malformed, so callers need no error checks. The file name is held by
// reference and must outlive the reader.
struct LineReader {
  const std::string& file;
  int line;
  std::vector<std::string> words;
  std::size_t at = 0;

  [[noreturn]] void fail(const std::string& why) const {
    throw InputScriptError(file + ":" + std::to_string(line) + ": " + why);
  }
  bool more() const { return at < words.size(); }
  std::string word(const char* what) {
    if (!more()) fail(std::string("missing ") + what);
    return words[at++];
  }
  double number(const char* what) {
    const std::string w = word(what);
    char* end = nullptr;
    const double v = std::strtod(w.c_str(), &end);
    // The whole word has to be a number: "12x" leaves strtod at the x and is refused. isfinite()
    // also refuses "inf", "nan" and overflows such as 1e999, which strtod itself accepts.
    if (end == w.c_str() || *end != '\0' || !std::isfinite(v))
      fail(std::string("expected ") + what + ", got \"" + w + "\"");
    return v;
  }
  double nonNegative(const char* what) {
    const double v = number(what);
    if (v < 0.0) fail(std::string(what) + " must not be negative");
    return v;
  }
  std::int64_t whole(const char* what) {
    const double v = nonNegative(what);
    // Read as a double, so "1e3" is 1000 while "2.5" is refused. Whole numbers up to 1e12 are
    // exact in a double and fit the 64-bit result, so the cast loses nothing.
    if (v != std::floor(v) || v > 1e12) fail(std::string("expected ") + what + " as a whole number");
    return static_cast<std::int64_t>(v);
  }
  glm::vec2 position() {
    const double x = number("x (0..1)");
    const double y = number("y (0..1)");
    if (x < 0.0 || x > 1.0 || y < 0.0 || y > 1.0) fail("window coordinates run from 0 to 1");
    return {static_cast<float>(x), static_cast<float>(y)};
  }
  void end() const {
    if (more()) fail("unexpected \"" + words[at] + "\"");
  }
};

ss::input::GamepadAxis axisByName(LineReader& r, const std::string& name) {
  using ss::input::GamepadAxis;
  static const std::pair<const char*, GamepadAxis> kAxes[] = {{"LeftX", GamepadAxis::LeftX},
                                                              {"LeftY", GamepadAxis::LeftY},
                                                              {"RightX", GamepadAxis::RightX},
                                                              {"RightY", GamepadAxis::RightY},
                                                              {"LeftTrigger", GamepadAxis::LeftTrigger},
                                                              {"RightTrigger", GamepadAxis::RightTrigger}};
  for (const auto& [n, a] : kAxes)
    if (name == n) return a;
  // fail() never returns, which is why no value follows the loop. The names are compared exactly,
  // case included.
  r.fail("unknown gamepad axis \"" + name + "\"");
}

// Reads the optional tail of a wait. Without it the step keeps the timeout that InputScriptStep
// starts with.
void readWaitTimeout(LineReader& r, InputScriptStep& s) {
  if (!r.more()) return;
  if (r.word("timeout") != "timeout") r.fail("expected \"timeout SECONDS\" after the wait");
  s.timeout = r.nonNegative("timeout seconds");
}

// The order of the word() calls is the grammar of a step. For "wait shown Canvas/HUD timeout 20"
// the kind becomes WaitShown, the name Canvas/HUD and the timeout 20; the closing end() refuses
// any word after that.
InputScriptStep parseLine(LineReader& r) {
  InputScriptStep s;
  s.line = r.line;
  const std::string verb = r.word("a step");
  if (verb == "wait") {
    const std::string what = r.word("what to wait for");
    if (what == "frame") {
      s.kind = Kind::WaitFrame;
      s.number = static_cast<double>(r.whole("a frame number"));
    } else if (what == "frames") {
      s.kind = Kind::WaitFrames;
      s.number = static_cast<double>(r.whole("a number of frames"));
    } else if (what == "seconds") {
      s.kind = Kind::WaitSeconds;
      s.number = r.nonNegative("seconds");
    } else if (what == "shown" || what == "hidden" || what == "interactive" || what == "scene") {
      s.kind = what == "shown"         ? Kind::WaitShown
               : what == "hidden"      ? Kind::WaitHidden
               : what == "interactive" ? Kind::WaitInteractive
                                       : Kind::WaitScene;
      s.name = r.word(what == "scene" ? "a scene name" : "an object path");
      readWaitTimeout(r, s);
    } else {
      r.fail("unknown wait \"" + what + "\" (frame, frames, seconds, shown, hidden, interactive, scene)");
    }
  } else if (verb == "key") {
    const std::string how = r.word("down, up or tap");
    if (how == "down")
      s.kind = Kind::KeyDown;
    else if (how == "up")
      s.kind = Kind::KeyUp;
    else if (how == "tap")
      s.kind = Kind::KeyTap;
    else
      r.fail("expected key down, up or tap, got \"" + how + "\"");
    const std::string name = r.word("a key name");
    const auto key = ss::keyByName(name);
    if (!key) r.fail("unknown key \"" + name + "\"");
    s.key = *key;
  } else if (verb == "mouse") {
    const std::string how = r.word("move, down, up or click");
    if (how == "move" || how == "click") {
      s.kind = how == "move" ? Kind::MouseMove : Kind::MouseClick;
      s.position = r.position();
    } else if (how == "down") {
      s.kind = Kind::MouseDown;
    } else if (how == "up") {
      s.kind = Kind::MouseUp;
    } else {
      r.fail("expected mouse move, down, up or click, got \"" + how + "\"");
    }
  } else if (verb == "click") {
    s.kind = Kind::ClickObject;
    s.name = r.word("an object path");
  } else if (verb == "touch") {
    const std::string how = r.word("down, move or up");
    if (how == "down")
      s.kind = Kind::TouchDown;
    else if (how == "move")
      s.kind = Kind::TouchMove;
    else if (how == "up")
      s.kind = Kind::TouchUp;
    else
      r.fail("expected touch down, move or up, got \"" + how + "\"");
    s.touchId = r.whole("a finger id");
    s.position = r.position();
  } else if (verb == "pad") {
    const std::string what = r.word("button or axis");
    const std::string name = r.word("a gamepad button or axis name");
    if (what == "button") {
      s.kind = Kind::PadButton;
      const auto button = ss::gamepadButtonByName(name);
      if (!button) r.fail("unknown gamepad button \"" + name + "\"");
      s.button = *button;
      const std::string how = r.word("down or up");
      if (how != "down" && how != "up") r.fail("expected down or up, got \"" + how + "\"");
      s.down = how == "down";
    } else if (what == "axis") {
      s.kind = Kind::PadAxis;
      s.axis = axisByName(r, name);
      s.number = r.number("an axis value");
      if (s.number < -1.0 || s.number > 1.0) r.fail("axis values run from -1 to 1");
    } else {
      r.fail("expected pad button or pad axis, got \"" + what + "\"");
    }
  } else if (verb == "close") {
    if (r.word("what to close") != "ad") r.fail("expected \"close ad\"");
    s.kind = Kind::CloseAd;
    readWaitTimeout(r, s);
  } else if (verb == "aim") {
    s.kind = Kind::Aim;
    s.name = r.word("what to aim at");
    if (s.name != "enemy" && s.name != "car" && s.name != "off")
      r.fail("expected aim enemy, car or off, got \"" + s.name + "\"");
    // Looks at the next word without consuming it, so that "aim enemy timeout 5" still reaches
    // readWaitTimeout(). When both are given, "within" must come first: "aim enemy within 30
    // timeout 5" sets number to 30, then timeout to 5.
    if (s.name != "off" && r.more() && r.words[r.at] == "within") {
      r.word("within");
      s.number = r.nonNegative("metres");
    }
    if (s.name != "off") readWaitTimeout(r, s);
  } else if (verb == "shot") {
    s.kind = Kind::Shot;
    s.name = r.word("a PNG file");
  } else if (verb == "quit") {
    s.kind = Kind::Quit;
  } else {
    r.fail("unknown step \"" + verb + "\"");
  }
  r.end();
  return s;
}

// Decides whether run() polls a step over several frames or carries it out at once. An aim at a
// target is polled, "aim off" is not. A kind added here also needs a case in waitDone(), whose
// default counts as done immediately.
bool isWait(const InputScriptStep& step) {
  if (step.kind == Kind::Aim) return step.name != "off";
  switch (step.kind) {
    case Kind::WaitFrame:
    case Kind::WaitFrames:
    case Kind::WaitSeconds:
    case Kind::WaitShown:
    case Kind::WaitHidden:
    case Kind::WaitInteractive:
    case Kind::WaitScene:
    case Kind::CloseAd:
      return true;
    default:
      return false;
  }
}

}  // namespace

InputScript InputScript::parse(std::istream& in, const std::string& fileName) {
  InputScript script;
  script.fileName_ = fileName;
  std::string text;
  int line = 0;
  while (std::getline(in, text)) {
    ++line;
    // Files with CRLF line ends leave a carriage return here. The trimming of step.text removes
    // only spaces and tabs, so it would otherwise end up in error messages.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    // A # starts a comment even inside a word: "click Canvas/A#1" is read as "click Canvas/A".
    // Without one, find() gives npos and substr() takes the whole line.
    const std::string content = text.substr(0, text.find('#'));
    std::istringstream words(content);
    LineReader r{fileName, line, {}, 0};
    for (std::string w; words >> w;) r.words.push_back(w);
    if (r.words.empty()) continue;
    InputScriptStep step = parseLine(r);
    // The line has at least one word by now, so there is a first character to find. The text is
    // kept to quote the step in messages.
    step.text = content.substr(content.find_first_not_of(" \t"));
    while (!step.text.empty() && (step.text.back() == ' ' || step.text.back() == '\t')) step.text.pop_back();
    script.steps_.push_back(std::move(step));
  }
  // The loop ends on a read error just as it does at the end of the file; without this test a
  // script cut short would play as if complete.
  if (in.bad()) throw InputScriptError(fileName + ": cannot be read");
  return script;
}

InputScript InputScript::load(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw InputScriptError(path + ": input script not found");
  return parse(in, path);
}

bool InputScript::takesShots() const {
  for (const auto& s : steps_)
    if (s.kind == Kind::Shot) return true;
  return false;
}

// Fingers of "aim" steps get ids from here on, clear of the ids a script gives its own.
constexpr std::int64_t kAimFingerIds = 1'000'000;

InputScriptPlayer::InputScriptPlayer(ss::World& world, InputScript script)
    : world_(world), script_(std::move(script)), device_(world), look_(world, device_, kAimFingerIds) {}

void InputScriptPlayer::fail(const InputScriptStep& step, const std::string& why) const {
  throw InputScriptError(script_.fileName() + ":" + std::to_string(step.line) + ": \"" + step.text + "\": " + why);
}

// Returns nothing while the script goes on, 0 when it has ended and 3 when a step failed.
// turnedThisFrame_ is cleared first and set by aimed() when it moves the view; without it,
// follow() would lift the finger in the middle of an unfinished aim.
std::optional<int> InputScriptPlayer::beforeFrame(std::int64_t frame) {
  device_.beginFrame();
  turnedThisFrame_ = false;
  try {
    const std::optional<int> code = runSteps(frame);
    // The view follows the last target aimed at while the later steps run.
    if (!code && !turnedThisFrame_) follow();
    return code;
  } catch (const InputScriptError& e) {
    error_ = e.what();
    return 3;
  }
}

std::optional<int> InputScriptPlayer::runSteps(std::int64_t frame) {
  // A screenshot asked for in an earlier frame holds back all later steps until the renderer
  // reports it done, with or without an error. next_ has already moved past the shot, hence next_
  // - 1.
  if (shotPending_) {
    const ss::RenderSystem* render = ss::RenderSystem::of(world_);
    if (render && !render->screenshotDone()) return std::nullopt;
    shotPending_ = false;
    const InputScriptStep& shot = script_.steps()[next_ - 1];
    if (!render) fail(shot, "the program has no render system");
    if (!render->screenshotError().empty()) fail(shot, render->screenshotError());
  }
  // Steps that need no waiting run together in one frame: after "key down W", a "wait frames 10"
  // starts counting in that same frame. A wait that is met lets the steps behind it run at once
  // too.
  while (next_ < script_.steps().size()) {
    const InputScriptStep& step = script_.steps()[next_];
    if (!run(step, frame)) return std::nullopt;
    ++next_;
    if (step.kind == Kind::Quit) return 0;
    // The shot is only requested so far, so the script gives up the rest of this frame and checks
    // on it in the next call.
    if (step.kind == Kind::Shot) {
      shotPending_ = true;
      return std::nullopt;
    }
  }
  // Running past the last step ends the run with the same code as a quit step, and an empty script
  // does so on its first frame.
  return shotPending_ ? std::nullopt : std::optional<int>(0);
}

// Empty when every step is done. With a shot pending, the step to name is the one before next_: if
// the last of 3 steps is a shot, next_ is 3 and steps()[2] is reported.
std::string InputScriptPlayer::unfinished() const {
  if (next_ >= script_.steps().size() && !shotPending_) return "";
  const InputScriptStep& step = script_.steps()[shotPending_ ? next_ - 1 : next_];
  return script_.fileName() + ":" + std::to_string(step.line) + ": \"" + step.text +
         "\": the run ended (frame limit or quit) before this step was done";
}

bool InputScriptPlayer::waitDone(const InputScriptStep& step, std::int64_t frame) {
  switch (step.kind) {
    case Kind::WaitFrame:
      // An absolute frame number, so a frame already past is met at once. WaitFrames below counts
      // from the first poll instead: "wait frames 3" begun at frame 10 is done at frame 13.
      return frame >= static_cast<std::int64_t>(step.number);
    case Kind::WaitFrames:
      return frame - waitStartFrame_ >= static_cast<std::int64_t>(step.number);
    case Kind::WaitSeconds:
      // The small allowance absorbs floating-point rounding: an elapsed time of 0.9999999999999999
      // still counts as 1 second instead of costing another frame.
      return world_.time().realtimeSinceStartup - waitStartTime_ >= step.number - 1e-9;
    case Kind::WaitShown:
      return isShown(world_, step.name);
    case Kind::WaitHidden:
      return !isShown(world_, step.name);
    case Kind::WaitInteractive:
      return isInteractive(world_, step.name);
    case Kind::WaitScene:
      return world_.scenes().activeSceneName() == step.name;
    case Kind::CloseAd:
      if (!adCardUp(world_)) return true;
      // Clicks again only after more than two frames, so after a click at frame 10 the next comes
      // at frame 13 at the earliest. The click itself does not finish the step; only the card
      // being gone does.
      if (auto close = adCloseButton(world_); close && frame - adClickFrame_ > 2) {
        device_.click(*close);
        adClickFrame_ = frame;
      }
      return false;
    case Kind::Aim:
      return aimed(step);
    default:
      return true;
  }
}

// Polled once a frame while an aim step waits. A missing player, camera or target fails the step
// right away instead of using up the timeout. Otherwise the view is turned a bit further, until
// the target is both near enough and under the crosshair.
bool InputScriptPlayer::aimed(const InputScriptStep& step) {
  const ss::GameObject* player = world_.findWithTag("Player");
  const ss::GameObject* camera = world_.findWithTag("MainCamera");
  if (!player || !camera) fail(step, "no player form or main camera in play");
  const bool cars = step.name == "car";
  // The nearest, looked for afresh every frame until the crosshair is on it.
  following_ = false;
  ss::GameObject* target =
      nearestTo(cars ? liveEnemyCars(world_) : liveEnemyRobots(world_), player->transform().position());
  if (!target) fail(step, cars ? "no enemy vehicle left to aim at" : "no enemy robot left to aim at");
  aimTarget_ = target;
  // A number of 0 or less sets no limit on the distance. A target that is too far is still turned
  // toward, so the step can finish as soon as the gap closes.
  const bool near = step.number <= 0.0 ||
                    glm::distance(target->transform().position(), player->transform().position()) <= step.number;
  if (near && crosshairOn(world_, *target)) {
    following_ = true;
    return true;
  }
  // Measured from the camera, not from the player, because it is the camera's view that has to
  // line up with the body.
  look_.turnToward(bodyCentre(*target) - camera->transform().position());
  turnedThisFrame_ = true;
  return false;
}

// Keeps the view on the target of a finished aim while later steps run. Once the target or the
// camera is gone, following_ is cleared, and only another successful aim sets it again.
void InputScriptPlayer::follow() {
  const ss::GameObject* camera = world_.findWithTag("MainCamera");
  if (following_ && aimTarget_ && camera && !aimTarget_->destroyRequested()) {
    look_.turnToward(bodyCentre(*aimTarget_) - camera->transform().position());
    return;
  }
  following_ = false;
  look_.liftUnlessTap();
}

// Returns true when the step is done and false when it must be tried again next frame.
bool InputScriptPlayer::run(const InputScriptStep& step, std::int64_t frame) {
  if (isWait(step)) {
    // The start is taken at the first poll only, and waiting_ is cleared when the wait is met, so
    // each wait measures from its own beginning.
    if (!waiting_) {
      waiting_ = true;
      waitStartFrame_ = frame;
      waitStartTime_ = world_.time().realtimeSinceStartup;
    }
    if (waitDone(step, frame)) {
      waiting_ = false;
      return true;
    }
    // Waits for a frame, a number of frames or seconds end by themselves, and a timeout would cut
    // a long one short. For the others the condition is tested before the timeout, so one met on
    // the last frame still succeeds.
    const bool timed = step.kind != Kind::WaitFrame && step.kind != Kind::WaitFrames && step.kind != Kind::WaitSeconds;
    if (timed && world_.time().realtimeSinceStartup - waitStartTime_ > step.timeout) {
      std::string why = "scene \"" + world_.scenes().activeSceneName() + "\"";
      if (step.kind == Kind::WaitInteractive) why += ", " + whyNotInteractive(world_, step.name);
      if (step.kind == Kind::CloseAd) why += ", the ad card is still up";
      if (step.kind == Kind::Aim) {
        const std::string what = step.name == "car" ? "enemy vehicle" : "enemy robot";
        const ss::GameObject* player = world_.findWithTag("Player");
        // Tells the two ways an aim can stall apart: the range is checked first, and the crosshair
        // is blamed only when the range is not the cause.
        if (step.number > 0.0 && aimTarget_ && player &&
            glm::distance(aimTarget_->transform().position(), player->transform().position()) > step.number)
          why += ", the nearest " + what + " \"" + aimTarget_->name() + "\" is farther than " +
                 std::to_string(static_cast<int>(step.number)) + " m";
        else
          why += ", the crosshair is not on the nearest " + what;
      }
      // The timeout is rounded for the message only, so 2.5 seconds is reported as 3.
      fail(step,
           "still waiting after " + std::to_string(static_cast<int>(std::lround(step.timeout))) + " s (" + why + ")");
    }
    return false;
  }
  switch (step.kind) {
    case Kind::KeyDown:
      device_.keyDown(step.key);
      break;
    case Kind::KeyUp:
      device_.keyUp(step.key);
      break;
    case Kind::KeyTap:
      device_.keyTap(step.key);
      break;
    case Kind::MouseMove:
      device_.mouseMove(device_.relative(step.position));
      break;
    case Kind::MouseDown:
      device_.mouseDown();
      break;
    case Kind::MouseUp:
      device_.mouseUp();
      break;
    case Kind::MouseClick:
      device_.click(device_.relative(step.position));
      break;
    case Kind::ClickObject: {
      // Looks just once: an object that appears later fails the step, so a script should put a
      // "wait shown" or "wait interactive" before the click.
      const auto centre = screenCentreOf(world_, step.name);
      if (!centre) fail(step, "\"" + step.name + "\" is not shown on the screen");
      device_.click(*centre);
      break;
    }
    case Kind::TouchDown:
      device_.touchDown(step.touchId, device_.relative(step.position));
      break;
    case Kind::TouchMove:
      device_.touchMove(step.touchId, device_.relative(step.position));
      break;
    case Kind::TouchUp:
      device_.touchUp(step.touchId, device_.relative(step.position));
      break;
    case Kind::PadButton:
      device_.padButton(step.button, step.down);
      break;
    case Kind::PadAxis:
      device_.padAxis(step.axis, static_cast<float>(step.number));
      break;
    case Kind::Aim:  // "aim off": the finger lifts as soon as that is no tap
      // With this cleared, the follow() at the end of the frame takes its lifting branch, unless a
      // later aim in the same frame turns the view again.
      following_ = false;
      aimTarget_ = nullptr;
      break;
    case Kind::Shot: {
      ss::RenderSystem* render = ss::RenderSystem::of(world_);
      if (!render) fail(step, "the program has no render system");
      // Only places the request. runSteps() then marks the shot as pending and picks up its result
      // or error in a later frame.
      render->requestScreenshot(step.name, 1);
      break;
    }
    // A quit step lands here with nothing to send; runSteps() ends the run once this returns true.
    default:
      break;
  }
  return true;
}

}  // namespace app
