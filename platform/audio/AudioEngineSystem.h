#pragma once
// The audio system joined to the World: picks the sound backend, registers it as
// the world service audio::AudioSystem, and connects AudioSource components to it.
//
// Each frame (in the animation phase) the system
//   - advances the backend by the frame's REAL delta time: the time scale does not
//     pause sound, so a paused game keeps its music and running sources playing;
//   - gives every enabled AudioSource on an active object that has no backend
//     source yet its backend source: the clip named by `clipName` (when set and no
//     clip was given in code), its loop and volume, and starts it when
//     `playOnAwake` is set or Play() was called before it was connected;
//   - stops the backend sources of components that were destroyed (with their
//     object or alone);
//   - places every connected spatial source for the listener, the object tagged
//     "MainCamera" (gain for distance, pan for side; no listener: full and centred).

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/SpatialMix.h"
#include "platform/core/ComponentSet.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Object.h"

namespace ss {

class AudioSource;
class World;

class AudioEngineSystem : public EngineSystem {
 public:
  /// Takes `backend` (not null); the caller registers it as the world's service.
  explicit AudioEngineSystem(std::unique_ptr<audio::AudioSystem> backend);
  ~AudioEngineSystem() override;

  /// The backend every AudioSource talks to.
  audio::AudioSystem& backend() { return *backend_; }
  /// True when sound goes to a real device (false for the silent backend).
  bool hasDevice() const { return backend_->hasDevice(); }

  /// Connects sources that woke this frame, stops those of destroyed components,
  /// then advances the backend by the frame's real delta time (seconds).
  void onAnimate(World& world, float scaledDt) override;
  /// Connects the sources of a freshly built scene at once.
  void onSceneLoaded(World& world) override;
  /// Stops the sources of an object about to be freed.
  void onObjectDestroyed(World& world, GameObject& object) override;
  void onComponentEnabled(World& world, Component& component) override;
  void onComponentDisabled(World& world, Component& component) override;

  /// Where `source` sounds from for the listener now (gain 1, pan 0 when it is not
  /// spatial or there is no listener).
  audio::SpatialMix placeSound(World& world, const AudioSource& source) const;

  /// Number of AudioSource components currently connected to a backend source.
  std::size_t connectedSources() const { return connected_.size(); }

 private:
  void connectNewSources(World& world);
  void connect(AudioSource& source);
  void dropDeadSources();
  void placeSpatialSources(World& world);

  struct Connection {
    Ref<AudioSource> component;
    std::shared_ptr<audio::AudioSource> backendSource;
  };
  std::unique_ptr<audio::AudioSystem> backend_;
  std::vector<Connection> connected_;
  ComponentSet<AudioSource> enabledSources_;
};

/// Makes the sound backend and adds the audio system to `world`:
/// SilentAudio when `silent` is set; otherwise DeferredAudio, which loads the SDL2_mixer module
/// and opens the default device on a worker (sounds asked for meanwhile start once it is
/// ready; SilentAudio takes over when the module or a device is missing). Clips are read from `clipFolder` (normally
/// <assetDir>/audio); `masterVolume` is in 0..1. Problems (unknown clips, no device) go to `log`, one line each; an
/// empty `log` writes them as errors of the world's log. The backend is registered as the world service
/// audio::AudioSystem. With `startLater`, DeferredAudio's worker waits for its start() (the
/// program's first frame). Call once per world.
AudioEngineSystem* installAudio(World& world, bool silent, std::filesystem::path clipFolder, float masterVolume,
                                std::function<void(const std::string&)> log, bool startLater = false);

}  // namespace ss
