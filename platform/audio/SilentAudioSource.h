#pragma once
// A source of the silent backend: plays nothing but keeps the play position, so
// isPlaying() ends when the clip's length has passed in SilentAudio::update().

#include "platform/audio/AudioSource.h"

namespace ss::audio {

class SilentAudioSource final : public AudioSource {
 public:
  void setClip(ClipPtr clip) override;
  const ClipPtr& clip() const override { return clip_; }
  void play() override;
  void stop() override { playing_ = false; }
  bool isPlaying() const override { return playing_; }
  void setLoop(bool loop) override { loop_ = loop; }
  bool loop() const override { return loop_; }
  void setVolume(float volume) override;
  float volume() const override { return volume_; }
  void setPan(float pan) override;
  float pan() const override { return pan_; }
  void setPitch(float pitch) override { pitch_ = clampPitch(pitch); }
  float pitch() const override { return pitch_; }

  /// Seconds into the clip; 0 when stopped.
  double position() const { return playing_ ? position_ : 0.0; }
  /// Moves the play position on by `dt` seconds (times the pitch, for a loop); a clip
  /// that reaches its end stops, or wraps around when it was started looping.
  void advance(double dt);

 private:
  ClipPtr clip_;
  double position_ = 0.0;
  float volume_ = 1.0f;
  float pan_ = 0.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  bool playingLoop_ = false;
  bool playing_ = false;
};

}  // namespace ss::audio
