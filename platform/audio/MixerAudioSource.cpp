#include "platform/audio/MixerAudioSource.h"

#include <algorithm>
#include <cmath>

#include <SDL_mixer.h>

#include "platform/audio/MixerChannels.h"
#include "platform/audio/MixerClip.h"

namespace ss::audio {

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
  const int channel = Mix_PlayChannel(-1, chunk, loop_ ? -1 : 0);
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
}

bool MixerAudioSource::isPlaying() const { return waiting_ || (ownsChannel() && Mix_Playing(channel_) != 0); }

void MixerAudioSource::setPan(float pan) {
  pan_ = std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
  if (ownsChannel()) MixerChannels::pan(channel_, pan_);
}

void MixerAudioSource::setVolume(float volume) {
  volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  if (ownsChannel()) {
    Mix_Volume(channel_, static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)));
  }
}

}  // namespace ss::audio
