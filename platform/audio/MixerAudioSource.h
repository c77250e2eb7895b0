#pragma once
// A source of the SDL2_mixer backend: plays its clip on a free mixing channel.

#include <cstdint>
#include <memory>

#include "platform/audio/AudioSource.h"

struct Mix_Chunk;

namespace ss::audio {

struct MixerChannels;

class MixerAudioSource final : public AudioSource {
 public:
  explicit MixerAudioSource(std::weak_ptr<MixerChannels> channels) : channels_(std::move(channels)) {}
  ~MixerAudioSource() override;
  MixerAudioSource(const MixerAudioSource&) = delete;
  MixerAudioSource& operator=(const MixerAudioSource&) = delete;

  void setClip(ClipPtr clip) override;
  const ClipPtr& clip() const override { return clip_; }
  /// Starts on a free channel; when all channels are busy the source stays stopped. A clip
  /// still being decoded starts when it is ready (MixerAudio::update), and counts as playing.
  void play() override;
  /// Starts a play that waited for its clip once the clip is decoded (given up if it failed).
  void playIfDecoded();
  void stop() override;
  bool isPlaying() const override;
  void setLoop(bool loop) override { loop_ = loop; }
  bool loop() const override { return loop_; }
  void setVolume(float volume) override;
  float volume() const override { return volume_; }
  void setPan(float pan) override;
  float pan() const override { return pan_; }
  void setPitch(float pitch) override;
  float pitch() const override { return pitch_; }

  /// What a loop's rate changer reads on the mixer's thread (MixerAudioSource.cpp).
  struct Resampler;

 private:
  bool ownsChannel() const;
  void start(Mix_Chunk* chunk, MixerChannels& channels);
  void stopWaiting();

  std::weak_ptr<MixerChannels> channels_;
  ClipPtr clip_;
  int channel_ = -1;
  std::uint64_t token_ = 0;
  float volume_ = 1.0f;
  float pan_ = 0.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  /// The rate changer of the loop playing; shared with the mixer's thread.
  std::shared_ptr<Resampler> resampler_;
  bool waiting_ = false;  ///< Told to play; its clip is still being decoded.
};

}  // namespace ss::audio
