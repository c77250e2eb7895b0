#pragma once
// The audio system without a device: clips load from the same folder and keep their
// real lengths, sources keep time through update(), nothing is heard. Used headless,
// in tests, and by MixerAudio when no device can be opened.
//
// Clip lengths come from the files: WAV files are read with SDL (no device needed).
// OGG files cannot be measured without a device, so they load with an error line.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipLibrary.h"

namespace ss::audio {

class SilentAudioSource;

/// A clip with its name and length read from a WAV file's header and size, and no samples.
/// Fails (null, with `error`) for other files.
ClipPtr measureClip(const std::string& name, const std::filesystem::path& file, std::string& error);

class SilentAudio final : public AudioSystem {
 public:
  /// Clips are looked up in `clipFolder` (normally assets/audio).
  SilentAudio(std::filesystem::path clipFolder, AudioLogger logger);

  ClipPtr loadClip(const std::string& name) override;
  void playOneShot(const ClipPtr& clip, float volume = 1.0f, float pan = 0.0f) override;
  std::shared_ptr<AudioSource> createSource() override;
  void update(double realDt) override;
  void setMasterVolume(float volume) override;
  float masterVolume() const override { return masterVolume_; }
  void setPaused(bool paused) override { paused_ = paused; }
  bool paused() const override { return paused_; }

  /// Names of the one-shots played so far, oldest first (for tests and headless checks).
  const std::vector<std::string>& oneShotsPlayed() const { return oneShots_; }
  /// How each of those was asked to sound: its volume and pan, clamped as a device would.
  struct OneShotMix {
    float volume = 1.0f;
    float pan = 0.0f;
  };
  const std::vector<OneShotMix>& oneShotMixes() const { return oneShotMixes_; }

 private:
  ClipLibrary library_;
  std::vector<std::weak_ptr<SilentAudioSource>> sources_;
  std::vector<std::string> oneShots_;
  std::vector<OneShotMix> oneShotMixes_;
  float masterVolume_ = 1.0f;
  bool paused_ = false;
};

}  // namespace ss::audio
