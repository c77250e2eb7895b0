#pragma once
// A sound source on a scene object: a clip by resource name (assets/audio/<name>.wav),
// played, stopped, looped; and one-shots. The audio system gives it its backend
// source when it wakes; without an audio system it keeps its state silently.

#include <memory>
#include <string>

#include "platform/audio/AudioSystem.h"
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

  void setClip(audio::ClipPtr clip) {
    clip_ = std::move(clip);
    if (source) source->setClip(clip_);
  }
  const audio::ClipPtr& clip() const { return clip_; }
  void Play() {
    playing_ = true;
    if (source) {
      source->setLoop(loop);
      source->setVolume(volume);
      source->play();
    }
  }
  void Stop() {
    playing_ = false;
    if (source) source->stop();
  }
  bool isPlaying() const { return source ? source->isPlaying() : playing_; }
  /// Plays `clip` once over whatever this source plays.
  void PlayOneShot(const audio::ClipPtr& clip, float scale = 1.0f) {
    if (auto* system = world().service<audio::AudioSystem>()) system->playOneShot(clip, volume * scale);
  }

  // --- for the audio system ---
  std::shared_ptr<audio::AudioSource> source;

 private:
  audio::ClipPtr clip_;
  bool playing_ = false;
};

/// Loads a clip by resource name through the world's audio system (null without one).
inline audio::ClipPtr LoadAudioClip(World& world, const std::string& name) {
  auto* system = world.service<audio::AudioSystem>();
  return system ? system->loadClip(name) : nullptr;
}

}  // namespace ss
