#pragma once
// A sound source on a scene object: a clip by resource name (assets/audio/<name>.wav),
// played, stopped, looped; and one-shots. The audio system gives it its backend
// source when it wakes; without an audio system it keeps its state silently.
//
// A `spatial` source sits in the world: every frame the audio system sets its gain
// for its distance from the listener and its pan for the side it is on (SpatialMix.h),
// and its one-shots are placed the same way when they start. The listener is the
// object tagged "MainCamera", the camera the player sees through.

#include <memory>
#include <string>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/SpatialMix.h"
#include "platform/core/Component.h"
#include "platform/core/World.h"

namespace ss {

class AudioSource : public Component {
 public:
  // --- scene data ---
  std::string clipName;
  float volume = 1.0f;
  bool loop = false;
  bool playOnAwake = false;
  /// Heard from where the object stands (distance attenuation and pan), not flat.
  bool spatial = false;
  /// Metres: full volume up to minDistance, silent from maxDistance on.
  float minDistance = 3.0f;
  float maxDistance = 60.0f;

  void setClip(audio::ClipPtr clip) {
    clip_ = std::move(clip);
    if (source) source->setClip(clip_);
  }
  const audio::ClipPtr& clip() const { return clip_; }
  void Play() {
    playing_ = true;
    if (source) {
      source->setLoop(loop);
      source->setVolume(volume * mix_.gain);
      source->setPan(mix_.pan);
      source->setPitch(pitch_);
      source->play();
    }
  }
  /// Playback rate of a looping clip (audio::AudioSource::setPitch), at once.
  void setPitch(float pitch) {
    pitch_ = audio::clampPitch(pitch);
    if (source) source->setPitch(pitch_);
  }
  float pitch() const { return pitch_; }
  void Stop() {
    playing_ = false;
    if (source) source->stop();
  }
  bool isPlaying() const { return source ? source->isPlaying() : playing_; }
  /// Plays `clip` once over whatever this source plays; a spatial source places it
  /// where the object stands now.
  void PlayOneShot(const audio::ClipPtr& clip, float scale = 1.0f);

  /// The gain and pan the audio system last gave this source (1 and 0 when not spatial).
  const audio::SpatialMix& spatialMix() const { return mix_; }
  /// Called by the audio system: applies a new placement to the playing sound.
  void setSpatialMix(const audio::SpatialMix& mix) {
    mix_ = mix;
    if (source) {
      source->setVolume(volume * mix_.gain);
      source->setPan(mix_.pan);
    }
  }

  // --- for the audio system ---
  std::shared_ptr<audio::AudioSource> source;

 private:
  audio::ClipPtr clip_;
  bool playing_ = false;
  float pitch_ = 1.0f;
  audio::SpatialMix mix_;
};

/// Loads a clip by resource name through the world's audio system (null without one).
inline audio::ClipPtr LoadAudioClip(World& world, const std::string& name) {
  auto* system = world.service<audio::AudioSystem>();
  return system ? system->loadClip(name) : nullptr;
}

}  // namespace ss
