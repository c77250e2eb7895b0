#pragma once
// A sound emitter that plays one clip at a time, e.g. the bike's engine loop.

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"

namespace ss::audio {

class AudioSource {
 public:
  virtual ~AudioSource() = default;

  /// Sets the clip to play. Stops the source if it is playing. A null clip is allowed.
  virtual void setClip(ClipPtr clip) = 0;
  virtual const ClipPtr& clip() const = 0;
  /// Starts the clip from its beginning (restarts it when already playing). With no
  /// clip it does nothing. The loop setting is taken at this call.
  virtual void play() = 0;
  /// Stops at once. Harmless when not playing.
  virtual void stop() = 0;
  /// True from play() until the clip's end (never, when looping) or stop().
  virtual bool isPlaying() const = 0;
  /// Whether play() repeats the clip until stopped.
  virtual void setLoop(bool loop) = 0;
  virtual bool loop() const = 0;
  /// Volume in 0..1 (clamped), applied at once, also to a playing clip.
  virtual void setVolume(float volume) = 0;
  virtual float volume() const = 0;
  /// Left-right balance in -1 (left only) .. 1 (right only), 0 centred (clamped),
  /// applied at once, also to a playing clip.
  virtual void setPan(float pan) = 0;
  virtual float pan() const = 0;
  /// Playback rate of a looping clip: 1 as recorded, 1.25 a quarter faster and higher,
  /// clamped to kMinPitch..kMaxPitch; applied at once, also to a playing loop, which
  /// glides on from where it is. A clip played once always plays as recorded.
  virtual void setPitch(float pitch) = 0;
  virtual float pitch() const = 0;
};

inline constexpr float kMinPitch = 0.5f;
inline constexpr float kMaxPitch = 2.0f;

/// `pitch` clamped to kMinPitch..kMaxPitch; not a number gives 1.
inline float clampPitch(float pitch) { return std::isnan(pitch) ? 1.0f : std::clamp(pitch, kMinPitch, kMaxPitch); }

}  // namespace ss::audio
