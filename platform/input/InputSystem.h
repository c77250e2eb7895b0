#pragma once
// The input system: starts each frame's InputState and, when the program has a window,
// feeds it the frame's SDL events. The state is the world's input::InputState service,
// which game code reads; tests and headless runs feed that state directly.

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/input/InputState.h"

struct SDL_Window;

namespace ss {

namespace input {
class SdlInputSource;
}

class InputSystem : public EngineSystem {
 public:
  /// Registers its state as `world`'s input::InputState service. `window` is the SDL window
  /// whose events are pumped each frame; null (headless, tests) pumps nothing.
  explicit InputSystem(World& world, SDL_Window* window = nullptr);
  ~InputSystem() override;
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  /// This frame's input (the same object as the world's service).
  input::InputState& state() { return state_; }

  /// Starts the frame (forgets last frame's downs and ups), then applies pending SDL events
  /// and queued input. Closing the window or SDL_QUIT asks the world to quit. When the
  /// window gained or lost focus, calls "OnApplicationFocus"(bool) on every active object.
  void onInput(World& world) override;
  /// Feeds `event` into the next frame's input, after it starts, as a device would: how
  /// whole-game tests and a scripted player press keys and tap the screen.
  void queue(std::function<void(input::InputState&)> event) { queued_.push_back(std::move(event)); }
  /// Whether the real keyboard, mouse, touch screen and gamepads are heard (on by default);
  /// off, only queued input counts (a script or the autopilot plays, undisturbed).
  void setDevicesHeard(bool heard) { devicesHeard_ = heard; }
  /// Whether the window's gaining and losing focus reach the game (on by default).
  void setWindowFocusReported(bool reported) { windowFocusReported_ = reported; }

 private:
  void pumpWindowEvents(World& world);

  World& world_;
  input::InputState state_;
  bool windowFocusReported_ = true;
  bool devicesHeard_ = true;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<input::SdlInputSource> source_;
  std::vector<std::function<void(input::InputState&)>> queued_;
};

}  // namespace ss
