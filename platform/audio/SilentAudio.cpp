/*
 * Keeps audio state and time without a device: a clip is reduced to its name and length, one-shots
 * are only recorded, and sources advance when update() is called. Callers own the sources, since
 * the list here holds weak references and keeps none alive. Pausing stops time for the sources but
 * not the recording of one-shots.
 */
#include "platform/audio/SilentAudio.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "platform/audio/SilentAudioSource.h"

namespace ss::audio {
ClipPtr measureClip(const std::string& name, const std::filesystem::path& file, std::string& error) {
  if (file.extension() != ".wav") {
    error = "only WAV clips can be measured without an audio device";
    return nullptr;
  }
  SDL_AudioSpec spec{};
  Uint8* buffer = nullptr;
  Uint32 bytes = 0;
  if (SDL_LoadWAV(file.string().c_str(), &spec, &buffer, &bytes) == nullptr) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_FreeWAV(buffer);
  // 16-bit stereo at 44100 Hz gives 2 * 2 * 44100 = 176400 bytes per second, so 352800 bytes last
  // 2 seconds.
  const double bytesPerSecond = static_cast<double>(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels * spec.freq;
  if (bytesPerSecond <= 0.0) {
    error = "the file has no playable format";
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->lengthSeconds = static_cast<double>(bytes) / bytesPerSecond;
  return clip;
}

SilentAudio::SilentAudio(std::filesystem::path clipFolder, AudioLogger logger)
    : library_(std::move(clipFolder), measureClip, std::move(logger)) {}

ClipPtr SilentAudio::loadClip(const std::string& name) { return library_.load(name); }

void SilentAudio::playOneShot(const ClipPtr& clip, float volume, float pan) {
  if (clip) {
    oneShots_.push_back(clip->name);
    // Both lists grow together, so an index means the same play in each. NaN is tested first
    // because std::clamp would pass it through.
    oneShotMixes_.push_back({std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f),
                             std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f)});
  }
}

std::shared_ptr<AudioSource> SilentAudio::createSource() {
  auto source = std::make_shared<SilentAudioSource>();
  sources_.push_back(source);
  return source;
}

void SilentAudio::update(double realDt) {
  // Comes before the pause check, so dropped sources leave the list while paused too.
  std::erase_if(sources_, [](const std::weak_ptr<SilentAudioSource>& s) { return s.expired(); });
  if (paused_) {
    return;
  }
  for (const auto& weak : sources_) {
    if (auto source = weak.lock()) {
      source->advance(realDt);
    }
  }
}

void SilentAudio::setMasterVolume(float volume) {
  masterVolume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace ss::audio
