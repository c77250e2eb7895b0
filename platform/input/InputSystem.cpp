#include "platform/input/InputSystem.h"

#include <SDL.h>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/SdlInputSource.h"

namespace ss {

InputSystem::InputSystem(World& world, SDL_Window* window) : world_(world), window_(window) {
  world_.setService<input::InputState>(&state_);
  if (window_ && SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    source_ = std::make_unique<input::SdlInputSource>(state_, width, height);
    source_->refreshDevices();
  }
}

InputSystem::~InputSystem() {
  source_.reset();
  if (world_.service<input::InputState>() == &state_) world_.setService<input::InputState>(nullptr);
}

void InputSystem::onInput(World& world) {
  state_.beginFrame();
  auto queued = std::move(queued_);
  queued_.clear();
  for (auto& event : queued) event(state_);
  const int queuedFocus = state_.focusChanged();
  pumpWindowEvents(world);
  // The window's own focus changes can be left out (a shared test display, or a player
  // who wants the game to run on behind other windows); queued ones always count.
  if (!windowFocusReported_ && state_.focusChanged() != queuedFocus) {
    if (queuedFocus < 0)
      state_.clearFocusChange();
    else
      state_.setFocus(queuedFocus == 1);
  }
  // A change of window focus reaches every active object's "OnApplicationFocus"(bool).
  if (state_.focusChanged() >= 0) {
    const bool hasFocus = state_.focusChanged() == 1;
    std::vector<GameObject*> active;
    for (const auto& o : world.objects())
      if (o->activeInHierarchy()) active.push_back(o.get());
    for (GameObject* o : active)
      o->sendMessage("OnApplicationFocus", MethodArg(std::in_place_type<bool>, hasFocus), false);
  }
}

namespace {

/// Keys, text, mouse, joysticks, gamepads and fingers (not the window's own events).
bool isDeviceEvent(Uint32 type) { return type >= SDL_KEYDOWN && type < SDL_DOLLARGESTURE; }

}  // namespace

void InputSystem::pumpWindowEvents(World& world) {
  if (!source_ || SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  const Uint32 windowId = SDL_GetWindowID(window_);
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    if (event.type == SDL_QUIT) {
      world.requestQuit();
      continue;
    }
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE &&
        event.window.windowID == windowId) {
      world.requestQuit();
      continue;
    }
    if (!devicesHeard_ && isDeviceEvent(event.type)) continue;
    source_->handleEvent(event);
  }
}

}  // namespace ss
