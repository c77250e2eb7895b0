#pragma once
// The sound system the game talks to. Implementations: MixerAudio (SDL2_mixer,
// a real device; in a module of its own, started on a worker by DeferredAudio) and
// SilentAudio (no device; keeps time so logic that waits for a sound to finish works
// headless). The program picks one at start-up.

#include <functional>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"

namespace ss::audio {

/// Receives one line per problem (unknown clip, device failure, ...).
using AudioLogger = std::function<void(const std::string&)>;

class AudioSystem {
 public:
  virtual ~AudioSystem() = default;

  /// Loads the clip `name` from the clip folder: `<folder>/<name>.wav`, else
  /// `<folder>/<name>.ogg`. Loading a name again returns the same clip. An unknown
  /// or unreadable name writes one error line and returns a null clip.
  virtual ClipPtr loadClip(const std::string& name) = 0;
  /// Plays `clip` once, fire and forget, at `volume` in 0..1 and balance `pan` in -1..1
  /// (see AudioSource::setPan). A null clip does nothing.
  virtual void playOneShot(const ClipPtr& clip, float volume = 1.0f, float pan = 0.0f) = 0;
  /// A new source with no clip, volume 1, not looping. It may outlive the system
  /// (it then stays silent).
  virtual std::shared_ptr<AudioSource> createSource() = 0;
  /// Advances the system by `realDt` seconds of real (unscaled) time; called once per frame.
  virtual void update(double realDt) = 0;
  /// Overall volume in 0..1 (clamped), on top of every clip's own volume.
  virtual void setMasterVolume(float volume) = 0;
  virtual float masterVolume() const = 0;
  /// Holds every sound where it is (e.g. the app went to the background), or resumes.
  virtual void setPaused(bool paused) = 0;
  virtual bool paused() const = 0;
  /// True when sound goes to a real device (false for the silent backend, and while none is open).
  virtual bool hasDevice() const { return false; }
};

}  // namespace ss::audio
