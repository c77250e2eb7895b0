#pragma once
// Translates SDL events into an InputState. Only the program's loop uses this
// file's class; game code reads InputState and never sees SDL.

#include <cstdint>
#include <map>

union SDL_Event;
struct _SDL_GameController;

namespace ss::input {

class InputState;

class SdlInputSource {
 public:
  /// Feeds `state`, which must outlive this source. Window size in pixels is
  /// needed to turn SDL's normalised touch coordinates into window pixels.
  SdlInputSource(InputState& state, int windowWidth, int windowHeight);
  ~SdlInputSource();
  SdlInputSource(const SdlInputSource&) = delete;
  SdlInputSource& operator=(const SdlInputSource&) = delete;

  /// Applies one SDL event (keys, mouse, fingers, game controllers, focus loss,
  /// window resize). Other events are ignored. Key repeats are dropped.
  void handleEvent(const SDL_Event& event);
  /// The window's size in pixels changed (also done on SDL_WINDOWEVENT_SIZE_CHANGED).
  void setWindowSize(int width, int height);
  /// Asks SDL whether a touch device exists and tells the state.
  void refreshDevices();

 private:
  InputState& state_;
  int windowWidth_;
  int windowHeight_;
  std::map<std::int32_t, _SDL_GameController*> controllers_;
};

}  // namespace ss::input
