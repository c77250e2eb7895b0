#include "platform/audio/MixerAudio.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/audio/ClipLibrary.h"
#include "platform/files/Files.h"
#include "platform/audio/MixerAudioSource.h"
#include "platform/audio/MixerChannels.h"
#include "platform/audio/SilentAudio.h"

namespace ss::audio {
namespace {

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kChunkFrames = 1024;

ClipPtr decodeChunk(const std::string& name, const std::filesystem::path& file, std::string& error) {
  SDL_RWops* rw = nullptr;
  try {
    rw = files::openRw(file, {.label = {}, .kind = "sound"});
  } catch (const files::FileError& e) {
    error = e.what();
    return nullptr;
  }
  Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
  if (chunk == nullptr) {
    error = Mix_GetError();
    return nullptr;
  }
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  const double bytesPerSecond = static_cast<double>(SDL_AUDIO_BITSIZE(format) / 8) * channels * frequency;
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->lengthSeconds = bytesPerSecond > 0.0 ? chunk->alen / bytesPerSecond : 0.0;
  clip->native = std::shared_ptr<void>(chunk, [](void* p) { Mix_FreeChunk(static_cast<Mix_Chunk*>(p)); });
  return clip;
}

int mixVolume(float volume) { return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)); }

float clampVolume(float volume) { return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }

}  // namespace

MixerAudio::MixerAudio(std::filesystem::path clipFolder, AudioLogger logger, int mixingChannels) {
  std::string failure;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    failure = SDL_GetError();
  } else if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kChunkFrames) != 0) {
    failure = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  if (!failure.empty()) {
    if (logger) {
      logger("audio: no sound device (" + failure + "); sound is off");
    }
    fallback_ = std::make_unique<SilentAudio>(std::move(clipFolder), std::move(logger));
    return;
  }
  Mix_Init(MIX_INIT_OGG);
  channels_ = std::make_shared<MixerChannels>();
  channels_->tokens.assign(static_cast<std::size_t>(Mix_AllocateChannels(std::max(1, mixingChannels))), 0);
  library_ = std::make_unique<ClipLibrary>(std::move(clipFolder), decodeChunk, std::move(logger));
}

MixerAudio::~MixerAudio() {
  if (fallback_) {
    return;
  }
  Mix_HaltChannel(-1);
  channels_.reset();  // sources still alive go quiet and no longer touch the mixer
  library_.reset();   // chunks the game no longer holds are freed while the mixer is open
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

ClipPtr MixerAudio::loadClip(const std::string& name) {
  return fallback_ ? fallback_->loadClip(name) : library_->load(name);
}

void MixerAudio::playOneShot(const ClipPtr& clip, float volume, float pan) {
  if (fallback_) {
    fallback_->playOneShot(clip, volume, pan);
    return;
  }
  if (!clip || !clip->native) {
    return;
  }
  const int channel = Mix_PlayChannel(-1, static_cast<Mix_Chunk*>(clip->native.get()), 0);
  if (channel >= 0) {
    Mix_Volume(channel, mixVolume(clampVolume(volume)));
    MixerChannels::pan(channel, pan);
    channels_->claim(channel);
  }
}

std::shared_ptr<AudioSource> MixerAudio::createSource() {
  if (fallback_) {
    return fallback_->createSource();
  }
  return std::make_shared<MixerAudioSource>(channels_);
}

void MixerAudio::update(double realDt) {
  if (fallback_) {
    fallback_->update(realDt);
  }
  // The device mixes on its own thread; nothing to advance here.
}

void MixerAudio::setMasterVolume(float volume) {
  if (fallback_) {
    fallback_->setMasterVolume(volume);
    return;
  }
  masterVolume_ = clampVolume(volume);
  Mix_MasterVolume(mixVolume(masterVolume_));
}

float MixerAudio::masterVolume() const { return fallback_ ? fallback_->masterVolume() : masterVolume_; }

void MixerAudio::setPaused(bool paused) {
  if (fallback_) {
    fallback_->setPaused(paused);
    return;
  }
  paused_ = paused;
  if (paused) {
    Mix_Pause(-1);
  } else {
    Mix_Resume(-1);
  }
}

bool MixerAudio::paused() const { return fallback_ ? fallback_->paused() : paused_; }

}  // namespace ss::audio
