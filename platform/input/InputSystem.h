#pragma once
// The input system: starts each frame's InputState and, when the program has a window,
// feeds it the frame's SDL events. The state is the world's input::InputState service,
// which game code reads; tests and headless runs feed that state directly.

#include <memory>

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

  /// Starts the frame (forgets last frame's downs and ups), then applies pending SDL events.
  /// Closing the window or SDL_QUIT asks the world to quit.
  void onInput(World& world) override;

 private:
  World& world_;
  input::InputState state_;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<input::SdlInputSource> source_;
};

}  // namespace ss
