#pragma once
// The audio system on SDL2_mixer: opens the default sound device (44.1 kHz stereo)
// and mixes clips on a fixed number of channels. When no device can be opened it
// writes one line and behaves exactly like SilentAudio.
//
// SDL2_mixer has one device per process: create at most one MixerAudio at a time.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/audio/AudioSystem.h"

namespace ss::audio {

class ClipLibrary;
class SilentAudio;
struct MixerChannels;

class MixerAudio final : public AudioSystem {
 public:
  /// Opens the device; clips are looked up in `clipFolder`. `mixingChannels` is
  /// how many sounds can play at once (one-shots and sources together).
  MixerAudio(std::filesystem::path clipFolder, AudioLogger logger, int mixingChannels = 32);
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  /// True when a sound device is open; false when running silently instead.
  bool hasDevice() const { return fallback_ == nullptr; }

  ClipPtr loadClip(const std::string& name) override;
  /// Plays on a free channel; when every channel is busy the sound is dropped.
  void playOneShot(const ClipPtr& clip, float volume = 1.0f, float pan = 0.0f) override;
  std::shared_ptr<AudioSource> createSource() override;
  void update(double realDt) override;
  void setMasterVolume(float volume) override;
  float masterVolume() const override;
  void setPaused(bool paused) override;
  bool paused() const override;

 private:
  std::unique_ptr<SilentAudio> fallback_;
  std::unique_ptr<ClipLibrary> library_;
  std::shared_ptr<MixerChannels> channels_;
  float masterVolume_ = 1.0f;
  bool paused_ = false;
};

}  // namespace ss::audio
