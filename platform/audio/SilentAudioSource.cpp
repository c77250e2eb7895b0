/*
 * Simulates playback as a clock that play() rewinds and starts, and advance() moves until the clip
 * ends or wraps.
 */
#include "platform/audio/SilentAudioSource.h"

#include <algorithm>
#include <cmath>

namespace ss::audio {

void SilentAudioSource::setClip(ClipPtr clip) {
  // advance() relies on clip_ being set while playing_ is true, so the play ends before a null
  // clip can arrive.
  stop();
  clip_ = std::move(clip);
}

void SilentAudioSource::play() {
  if (!clip_) {
    return;
  }
  position_ = 0.0;
  // Fixed for this play: a later setLoop() counts from the next play().
  playingLoop_ = loop_;
  playing_ = true;
}

void SilentAudioSource::setVolume(float volume) {
  volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

void SilentAudioSource::setPan(float pan) { pan_ = std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f); }

void SilentAudioSource::advance(double dt) {
  if (!playing_ || !(dt > 0.0)) {
    return;
  }
  const double length = clip_->lengthSeconds;
  position_ += playingLoop_ ? dt * pitch_ : dt;
  if (position_ < length) {
    return;
  }
  if (playingLoop_ && length > 0.0) {
    // A 2 s loop at 1.9 s moved on by 0.5 s reaches 2.4 and resumes at 0.4.
    position_ = std::fmod(position_, length);
  } else {
    playing_ = false;
    position_ = 0.0;
  }
}

}  // namespace ss::audio
