/*
 * Routes SDL events one at a time into a shared InputState, converting them on the way: keycodes
 * become keys, touch positions become pixels and raw axis values become fractions. The source
 * keeps little of its own, just the window size for scaling touches and the controllers it has
 * opened. Controllers are opened and closed by their added and removed events, so those events
 * must reach handleEvent before a pad's input can. Axis and button events are applied without
 * looking at which pad sent them, so several pads act as one.
 */
#include "platform/input/SdlInputSource.h"

#include <SDL.h>

#include "platform/input/InputState.h"
#include "platform/input/SdlKeyMap.h"

namespace ss::input {
namespace {

// Sint16 reaches one step further down than up, so -32768 / 32767 would fall just below -1.
// Pinning the low end keeps the result in -1..1, also after the Y axes are negated. A raw 16384
// gives about 0.5.
float stickValue(Sint16 raw) { return raw <= -32767 ? -1.0f : static_cast<float>(raw) / 32767.0f; }

// Returns false and leaves `out` untouched for buttons without a counterpart here, so callers must
// check the result before using it. The face buttons are translated from SDL's letters to
// positions, A being the bottom one.
bool mapButton(Uint8 sdlButton, GamepadButton& out) {
  switch (sdlButton) {
    case SDL_CONTROLLER_BUTTON_A:
      out = GamepadButton::South;
      return true;
    case SDL_CONTROLLER_BUTTON_B:
      out = GamepadButton::East;
      return true;
    case SDL_CONTROLLER_BUTTON_X:
      out = GamepadButton::West;
      return true;
    case SDL_CONTROLLER_BUTTON_Y:
      out = GamepadButton::North;
      return true;
    case SDL_CONTROLLER_BUTTON_BACK:
      out = GamepadButton::Back;
      return true;
    case SDL_CONTROLLER_BUTTON_GUIDE:
      out = GamepadButton::Guide;
      return true;
    case SDL_CONTROLLER_BUTTON_START:
      out = GamepadButton::Start;
      return true;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      out = GamepadButton::LeftStick;
      return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      out = GamepadButton::RightStick;
      return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      out = GamepadButton::LeftShoulder;
      return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      out = GamepadButton::RightShoulder;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      out = GamepadButton::DPadUp;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      out = GamepadButton::DPadDown;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      out = GamepadButton::DPadLeft;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      out = GamepadButton::DPadRight;
      return true;
    default:
      return false;
  }
}

// Works like mapButton: extra mouse buttons, such as the side ones, return false and leave `out`
// as it was.
bool mapPointerButton(Uint8 sdlButton, PointerButton& out) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      out = PointerButton::Primary;
      return true;
    case SDL_BUTTON_RIGHT:
      out = PointerButton::Secondary;
      return true;
    case SDL_BUTTON_MIDDLE:
      out = PointerButton::Middle;
      return true;
    default:
      return false;
  }
}

}  // namespace

// Opens no controllers. SDL announces pads that are already plugged in with
// SDL_CONTROLLERDEVICEADDED events, so they take the same path as pads connected later.
SdlInputSource::SdlInputSource(InputState& state, int windowWidth, int windowHeight)
    : state_(state), windowWidth_(windowWidth), windowHeight_(windowHeight) {}

// The map owns one open handle per controller. Destroy the source while SDL's game controller
// subsystem is still running, because shutting that down invalidates the handles.
SdlInputSource::~SdlInputSource() {
  for (auto& [id, controller] : controllers_) {
    SDL_GameControllerClose(controller);
  }
}

void SdlInputSource::setWindowSize(int width, int height) {
  windowWidth_ = width;
  windowHeight_ = height;
}

// SDL may report no touch device until the screen is first used, so a zero here is not final;
// finger events in handleEvent set the flag as well. The gamepad flag comes from the controllers
// opened so far, not from a fresh scan.
void SdlInputSource::refreshDevices() {
  state_.setTouchDevicePresent(SDL_GetNumTouchDevices() > 0);
  state_.setGamepadConnected(!controllers_.empty());
}

void SdlInputSource::handleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
      // A held key makes SDL send further key-down events with a non-zero repeat count. Skipping
      // them gives the state one press for one physical press.
      if (event.key.repeat == 0) {
        state_.pressKey(keyFromSdl(event.key.keysym.sym));
      }
      break;
    case SDL_KEYUP:
      state_.releaseKey(keyFromSdl(event.key.keysym.sym));
      break;
    case SDL_MOUSEMOTION:
      state_.movePointer(glm::vec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      PointerButton button{};
      // Unmapped buttons leave before the pointer is moved, so they change nothing in the state.
      if (!mapPointerButton(event.button.button, button)) {
        break;
      }
      // The position goes in before the press or release, so the state already has the pointer at
      // the click when the button changes.
      state_.movePointer(glm::vec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        state_.pointerDown(button);
      } else {
        state_.pointerUp(button);
      }
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // A finger event proves that a touch device exists, even if SDL listed none earlier.
      state_.setTouchDevicePresent(true);
      // SDL gives finger positions as fractions of the window, so x = 0.5 in a window 1280 wide
      // becomes 640. A stale window size would misplace every touch.
      const glm::vec2 pixels(event.tfinger.x * static_cast<float>(windowWidth_),
                             event.tfinger.y * static_cast<float>(windowHeight_));
      const auto id = static_cast<std::int64_t>(event.tfinger.fingerId);
      if (event.type == SDL_FINGERDOWN) {
        state_.touchBegin(id, pixels);
      } else if (event.type == SDL_FINGERMOTION) {
        state_.touchMove(id, pixels);
      } else {
        state_.touchEnd(id, pixels);
      }
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // In an added event `which` is a device index, while in a removed event it is an instance
      // id. The map is therefore keyed by the instance id, fetched once the controller is open. A
      // failed open returns null and adds nothing.
      if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which)) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        // Opening a controller that is already open only raises SDL's reference count. Closing it
        // again drops that extra reference, and the handle in the map stays valid.
        if (controllers_.contains(id)) {
          SDL_GameControllerClose(controller);
        } else {
          controllers_[id] = controller;
        }
      }
      state_.setGamepadConnected(!controllers_.empty());
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = controllers_.find(event.cdevice.which); it != controllers_.end()) {
        SDL_GameControllerClose(it->second);
        controllers_.erase(it);
      }
      // Stays true while another controller is still open.
      state_.setGamepadConnected(!controllers_.empty());
      break;
    case SDL_CONTROLLERAXISMOTION: {
      const float value = stickValue(event.caxis.value);
      switch (event.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
          state_.setGamepadAxis(GamepadAxis::LeftX, value);
          break;
        // SDL's stick Y grows downwards; ours grows upwards.
        case SDL_CONTROLLER_AXIS_LEFTY:
          state_.setGamepadAxis(GamepadAxis::LeftY, -value);
          break;
        case SDL_CONTROLLER_AXIS_RIGHTX:
          state_.setGamepadAxis(GamepadAxis::RightX, value);
          break;
        case SDL_CONTROLLER_AXIS_RIGHTY:
          state_.setGamepadAxis(GamepadAxis::RightY, -value);
          break;
        // SDL reports triggers from 0 to 32767, so the same conversion yields 0..1 for them.
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
          state_.setGamepadAxis(GamepadAxis::LeftTrigger, value);
          break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
          state_.setGamepadAxis(GamepadAxis::RightTrigger, value);
          break;
        default:
          break;
      }
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      GamepadButton button{};
      if (mapButton(event.cbutton.button, button)) {
        state_.setGamepadButton(button, event.type == SDL_CONTROLLERBUTTONDOWN);
      }
      break;
    }
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Keys and buttons let go while another window has the focus may never be reported here,
        // so whatever is held is released now rather than staying stuck.
        state_.releaseAll();
        state_.setFocus(false);
      } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        state_.setFocus(true);
      } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        // SDL sends this event for size changes made by the user and by program calls alike, so
        // touch scaling follows both.
        setWindowSize(event.window.data1, event.window.data2);
      }
      break;
    default:
      break;
  }
}

}  // namespace ss::input
