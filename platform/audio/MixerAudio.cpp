/*
 * Plays clips as SDL2_mixer chunks on its channels. The constructor settles whether a device
 * opened; if not, fallback_ is set and loading, playback and settings go to it. Otherwise library_
 * finds files and calls decode, which converts most in place and gives large .wav files to
 * workers, with the clip and decoding_ sharing the future. update logs failed decodes and starts
 * the sources whose samples have arrived.
 */
#include "platform/audio/MixerAudio.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <system_error>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/audio/ClipLibrary.h"
#include "platform/files/Files.h"
#include "platform/files/WorkerThreadScope.h"
#include "platform/audio/MixerAudioSource.h"
#include "platform/audio/MixerChannels.h"
#include "platform/audio/MixerClip.h"
#include "platform/audio/SilentAudio.h"

namespace ss::audio {
namespace {

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
// At 44100 Hz a buffer of 1024 frames lasts about 23 ms. A larger one delays sounds more, a
// smaller one leaves less time to mix.
constexpr int kChunkFrames = 1024;

/// Sound files from this size on (music) are decoded by a worker: converting them to the
/// device's rate takes tens of milliseconds, which a scene's first frame should not wait for.
constexpr std::uintmax_t kDecodeAheadBytes = 256u * 1024u;

MixerClip::Decoded decodeFile(const std::filesystem::path& file) {
  SDL_RWops* rw = nullptr;
  try {
    rw = files::openRw(file, {.label = {}, .kind = "sound"});
  } catch (const files::FileError& e) {
    // File errors become text here; an exception escaping on a worker would be stored in the
    // future and thrown again by get() in reportDecodes.
    return {nullptr, e.what()};
  }
  // The 1 makes the mixer close rw, on failure too.
  Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
  // SDL keeps its error text per thread, so it must be read on the thread that decoded.
  if (chunk == nullptr) return {nullptr, Mix_GetError()};
  return {std::shared_ptr<Mix_Chunk>(chunk, Mix_FreeChunk), {}};
}

ClipPtr clipOf(const std::string& name, double lengthSeconds, std::shared_future<MixerClip::Decoded> decoded) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->lengthSeconds = lengthSeconds;
  clip->native = std::make_shared<MixerClip>(MixerClip{std::move(decoded)});
  return clip;
}

ClipPtr decodeNow(const std::string& name, const std::filesystem::path& file, std::string& error) {
  MixerClip::Decoded decoded = decodeFile(file);
  if (!decoded.chunk) {
    error = decoded.error;
    return nullptr;
  }
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  // The chunk is already in the device's format, so its byte count gives the length: 16-bit stereo
  // at 44100 Hz is 2 * 2 * 44100 = 176400 bytes a second, and 352800 bytes last 2 seconds.
  const double bytesPerSecond = static_cast<double>(SDL_AUDIO_BITSIZE(format) / 8) * channels * frequency;
  const double length = bytesPerSecond > 0.0 ? decoded.chunk->alen / bytesPerSecond : 0.0;
  // The promise is fulfilled at once, so clips decoded here look the same to their users as those
  // from a worker.
  std::promise<MixerClip::Decoded> done;
  done.set_value(std::move(decoded));
  return clipOf(name, length, done.get_future().share());
}

// MIX_MAX_VOLUME is 128, so 0.5 gives 64. Callers clamp first.
int mixVolume(float volume) { return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)); }

float clampVolume(float volume) { return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }

}  // namespace

MixerAudio::MixerAudio(std::filesystem::path clipFolder, AudioLogger logger, int mixingChannels) {
  std::string failure;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    failure = SDL_GetError();
  } else if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kChunkFrames) != 0) {
    failure = Mix_GetError();
    // Undone here because the destructor returns early when there is a fallback.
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
  // The mixer returns how many channels it really has, and tokens gets one entry for each. A
  // request below 1 is raised, since a negative count would only query and 0 would remove them
  // all.
  channels_->tokens.assign(static_cast<std::size_t>(Mix_AllocateChannels(std::max(1, mixingChannels))), 0);
  library_ = std::make_unique<ClipLibrary>(
      std::move(clipFolder),
      [this](const std::string& name, const std::filesystem::path& file, std::string& error) {
        return decode(name, file, error);
      },
      logger);
  logger_ = std::move(logger);
}

ClipPtr MixerAudio::decode(const std::string& name, const std::filesystem::path& file, std::string& error) {
  std::error_code sizeError;
  const std::uintmax_t bytes = std::filesystem::file_size(file, sizeError);
  // A .wav of 262143 bytes is decoded here, one of 262144 by a worker, and an .ogg here whatever
  // its size. A file whose size cannot be read also goes to decodeNow, which sets the error if it
  // cannot be opened.
  if (sizeError || bytes < kDecodeAheadBytes || file.extension() != ".wav") return decodeNow(name, file, error);
  // The length comes from the header now; the samples from the worker.
  ClipPtr measured = measureClip(name, file, error);
  if (!measured) return nullptr;
  std::shared_future<MixerClip::Decoded> decoded = std::async(std::launch::async, [file] {
                                                     files::WorkerThreadScope worker;
                                                     return decodeFile(file);
                                                   }).share();
  // The entry also spares the game a stall: dropping the last reference to a std::async result
  // waits for its worker, which would otherwise happen when a clip is released early.
  decoding_.push_back({name, file, decoded});
  return clipOf(name, measured->lengthSeconds, std::move(decoded));
}

void MixerAudio::waitForDecodes() {
  for (const Decoding& d : decoding_) d.decoded.wait();
  reportDecodes();
}

void MixerAudio::reportDecodes() {
  std::erase_if(decoding_, [this](const Decoding& d) {
    if (d.decoded.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    // A shared_future can be read repeatedly, so looking at the result here leaves it available to
    // the clip.
    if (!d.decoded.get().chunk && logger_)
      logger_("audio: cannot load clip '" + d.name + "' from " + d.file.string() + ": " + d.decoded.get().error);
    return true;
  });
}

MixerAudio::~MixerAudio() {
  if (fallback_) {
    return;
  }
  for (const Decoding& d : decoding_) d.decoded.wait();  // no worker decodes once the mixer closes
  // Channels are halted before library_ goes, so none is still reading a chunk when it is freed.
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
  // A sound still being decoded is dropped, as when every channel is busy.
  Mix_Chunk* chunk = mixerChunk(clip);
  if (chunk == nullptr) {
    return;
  }
  const int channel = Mix_PlayChannel(-1, chunk, 0);
  if (channel >= 0) {
    // A channel keeps the volume of its previous sound, so it is set for each new one.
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
  // The device mixes on its own thread; here sources waiting for a decoded clip start.
  if (fallback_) return;
  reportDecodes();
  if (paused_) return;  // they start when the game resumes
  // Iterates over a copy because playIfDecoded removes the source from channels_->waiting when it
  // starts.
  const std::vector<MixerAudioSource*> waiting = channels_->waiting;
  for (MixerAudioSource* source : waiting) source->playIfDecoded();
}

void MixerAudio::setMasterVolume(float volume) {
  if (fallback_) {
    fallback_->setMasterVolume(volume);
    return;
  }
  masterVolume_ = clampVolume(volume);
  // The master scales on top of each channel's volume: 0.5 on both is heard at 0.25.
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

// setPaused leaves paused_ untouched when there is a fallback, so the fallback has to be asked.
bool MixerAudio::paused() const { return fallback_ ? fallback_->paused() : paused_; }

}  // namespace ss::audio
