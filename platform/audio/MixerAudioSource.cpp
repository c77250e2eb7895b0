#include "platform/audio/MixerAudioSource.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <SDL_mixer.h>

#include "platform/audio/LoopResampler.h"
#include "platform/audio/MixerChannels.h"
#include "platform/audio/MixerClip.h"

namespace ss::audio {

// A loop's rate changer on a mixing channel: an effect that writes, in place of what
// the channel mixed, the clip played by a LoopResampler. SDL2_mixer converted the clip to
// the device's format when it loaded it, so its frames are the device's frames. The
// effect is registered before the channel starts and before any panning of it, so the
// panning and the channel's volume still apply on top.
struct MixerAudioSource::Resampler : LoopResampler {
  static void run(int, void* stream, int bytes, void* data) {
    auto& self = **static_cast<std::shared_ptr<Resampler>*>(data);
    self.render(static_cast<std::int16_t*>(stream), bytes / static_cast<int>(sizeof(std::int16_t)) / self.channels);
  }
  static void done(int, void* data) { delete static_cast<std::shared_ptr<Resampler>*>(data); }
};

namespace {

/// A rate changer for `chunk` on `channel`, or null when the device's format is not the
/// 16-bit one it reads (the loop then plays as recorded).
std::shared_ptr<MixerAudioSource::Resampler> changeRate(int channel, const Mix_Chunk& chunk, float rate) {
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  if (Mix_QuerySpec(&frequency, &format, &channels) == 0 || format != AUDIO_S16SYS || channels <= 0) return nullptr;
  const Uint32 frames = chunk.alen / (sizeof(std::int16_t) * static_cast<Uint32>(channels));
  if (frames == 0) return nullptr;
  auto resampler = std::make_shared<MixerAudioSource::Resampler>();
  resampler->frames = reinterpret_cast<const std::int16_t*>(chunk.abuf);
  resampler->frameCount = frames;
  resampler->channels = channels;
  resampler->rate = rate;
  auto* handle = new std::shared_ptr<MixerAudioSource::Resampler>(resampler);
  if (Mix_RegisterEffect(channel, &MixerAudioSource::Resampler::run, &MixerAudioSource::Resampler::done, handle) == 0) {
    delete handle;
    return nullptr;
  }
  return resampler;
}

int firstFreeChannel() {
  const int count = Mix_AllocateChannels(-1);
  for (int channel = 0; channel < count; ++channel)
    if (Mix_Playing(channel) == 0) return channel;
  return -1;
}

}  // namespace

MixerAudioSource::~MixerAudioSource() { stop(); }

void MixerAudioSource::setClip(ClipPtr clip) {
  stop();
  clip_ = std::move(clip);
}

bool MixerAudioSource::ownsChannel() const {
  auto channels = channels_.lock();
  return channels && channels->owns(channel_, token_);
}

void MixerAudioSource::play() {
  stop();
  auto channels = channels_.lock();
  if (!clip_ || !clip_->native || !channels) {
    return;
  }
  if (static_cast<const MixerClip*>(clip_->native.get())->decoding()) {
    waiting_ = true;
    channels->waiting.push_back(this);
    return;
  }
  if (Mix_Chunk* chunk = mixerChunk(clip_)) start(chunk, *channels);
}

void MixerAudioSource::playIfDecoded() {
  if (!waiting_ || !clip_ || static_cast<const MixerClip*>(clip_->native.get())->decoding()) return;
  stopWaiting();
  auto channels = channels_.lock();
  if (Mix_Chunk* chunk = mixerChunk(clip_); chunk && channels) start(chunk, *channels);
}

void MixerAudioSource::start(Mix_Chunk* chunk, MixerChannels& channels) {
  int channel = -1;
  if (loop_) {
    // A loop always gets its rate changer, so that its pitch can change while it plays
    // without a jump back to its start. It goes on a free channel before the channel
    // starts: first of the channel's effects, and from the loop's first frame.
    const int free = firstFreeChannel();
    if (free < 0) return;
    resampler_ = changeRate(free, *chunk, pitch_);
    channel = Mix_PlayChannel(free, chunk, -1);
    if (channel < 0) {
      Mix_UnregisterAllEffects(free);
      resampler_.reset();
    }
  } else {
    channel = Mix_PlayChannel(-1, chunk, 0);
  }
  if (channel < 0) {
    return;
  }
  Mix_Volume(channel, static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)));
  MixerChannels::pan(channel, pan_);
  channel_ = channel;
  token_ = channels.claim(channel);
}

void MixerAudioSource::stopWaiting() {
  if (!waiting_) return;
  waiting_ = false;
  if (auto channels = channels_.lock()) std::erase(channels->waiting, this);
}

void MixerAudioSource::stop() {
  stopWaiting();
  if (ownsChannel()) {
    Mix_HaltChannel(channel_);
  }
  channel_ = -1;
  token_ = 0;
  resampler_.reset();  // the mixer dropped its own share when the channel halted
}

bool MixerAudioSource::isPlaying() const { return waiting_ || (ownsChannel() && Mix_Playing(channel_) != 0); }

void MixerAudioSource::setPan(float pan) {
  pan_ = std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
  if (ownsChannel()) MixerChannels::pan(channel_, pan_);
}

void MixerAudioSource::setPitch(float pitch) {
  pitch_ = clampPitch(pitch);
  if (resampler_ && ownsChannel()) resampler_->rate = pitch_;
}

void MixerAudioSource::setVolume(float volume) {
  volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  if (ownsChannel()) {
    Mix_Volume(channel_, static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)));
  }
}

}  // namespace ss::audio
