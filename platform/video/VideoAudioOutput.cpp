/*
 * Plays sound by pushing samples into an SDL device queue rather than through a callback. The
 * constructor either leaves an open, paused device or a zero device_, and the other methods do
 * nothing when it is zero.
 */
#include "platform/video/VideoAudioOutput.h"

#include <SDL.h>

#include "platform/audio/DeferredAudio.h"
#include "platform/video/VideoDecoder.h"

namespace ss::video {

VideoAudioOutput::VideoAudioOutput(const std::function<void(const std::string&)>& logger) {
  // The sound mixer may be starting SDL's audio on its worker right now.
  std::lock_guard lock(audio::sdlAudioLock());
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (logger) {
      logger(std::string("video: no audio device (") + SDL_GetError() + "); the video plays without sound");
    }
    return;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = VideoDecoder::kAudioRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = 1024;
  wanted.callback = nullptr;  // queue mode
  // Allowing no changes makes SDL convert to the hardware's format itself, so queued samples
  // always keep the layout requested above.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (device_ == 0) {
    if (logger) {
      logger(std::string("video: no audio device (") + SDL_GetError() + "); the video plays without sound");
    }
    // SDL counts subsystem starts, so this undoes ours; the destructor does so only when a device
    // was opened.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

VideoAudioOutput::~VideoAudioOutput() {
  if (device_ != 0) {
    std::lock_guard lock(audio::sdlAudioLock());
    SDL_ClearQueuedAudio(device_);
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void VideoAudioOutput::setRunning(bool running) {
  if (device_ != 0) {
    SDL_PauseAudioDevice(device_, running ? 0 : 1);
  }
}

void VideoAudioOutput::queue(const std::int16_t* samples, std::size_t frames) {
  if (device_ != 0 && frames > 0) {
    // SDL wants bytes: 1024 frames x 2 channels x 2 bytes is 4096.
    SDL_QueueAudio(device_, samples, static_cast<Uint32>(frames * 2 * sizeof(std::int16_t)));
  }
}

}  // namespace ss::video
