#pragma once
// The audio system on SDL2_mixer: opens the default sound device (44.1 kHz stereo)
// and mixes clips on a fixed number of channels. When no device can be opened it
// writes one line and behaves exactly like SilentAudio.
//
// SDL2_mixer has one device per process: create at most one MixerAudio at a time.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/MixerClip.h"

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
  bool hasDevice() const override { return fallback_ == nullptr; }

  /// Long WAV clips (music) are decoded by a worker: the clip, with its length, comes back
  /// at once, and a source told to play it starts in update() once its samples are ready.
  ClipPtr loadClip(const std::string& name) override;
  /// Waits until every clip being decoded is ready (tests, and runs that step a fixed clock).
  void waitForDecodes();
  /// Plays on a free channel; when every channel is busy the sound is dropped.
  void playOneShot(const ClipPtr& clip, float volume = 1.0f, float pan = 0.0f) override;
  std::shared_ptr<AudioSource> createSource() override;
  void update(double realDt) override;
  void setMasterVolume(float volume) override;
  float masterVolume() const override;
  void setPaused(bool paused) override;
  bool paused() const override;

 private:
  struct Decoding {
    std::string name;
    std::filesystem::path file;
    std::shared_future<MixerClip::Decoded> decoded;
  };
  ClipPtr decode(const std::string& name, const std::filesystem::path& file, std::string& error);
  /// Logs the decodes that failed once they are over, and forgets the finished ones.
  void reportDecodes();

  std::unique_ptr<SilentAudio> fallback_;
  AudioLogger logger_;
  std::vector<Decoding> decoding_;
  std::unique_ptr<ClipLibrary> library_;
  std::shared_ptr<MixerChannels> channels_;
  float masterVolume_ = 1.0f;
  bool paused_ = false;
};

}  // namespace ss::audio
