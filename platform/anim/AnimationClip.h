#pragma once

#include "platform/anim/Pose.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ss::anim {

/// One key of a channel: a value at a time in seconds from the start of the clip.
template <typename Value>
struct Keyframe {
  float time = 0.0f;
  Value value{};
};

/// The keys of one part of a model. Each channel is optional (empty = not animated);
/// keys of a channel are in strictly increasing time order.
struct PartTrack {
  std::vector<Keyframe<glm::vec3>> positionKeys;  ///< Local position, metres.
  std::vector<Keyframe<glm::quat>> rotationKeys;  ///< Local rotation, unit quaternions.
  std::vector<Keyframe<glm::vec3>> scaleKeys;     ///< Local per-axis scale factor.
};

/// A named animation: keyframed local transforms of named parts, with a length and a loop flag.
///
/// Sampling: between two keys, position and scale are interpolated linearly and rotation by
/// slerp (shorter arc). Before the first key a channel holds the first key's value, after the
/// last key it holds the last key's value. The playing time is wrapped into [0, length) for a
/// looping clip and clamped to [0, length] otherwise.
class AnimationClip {
 public:
  using TrackMap = std::map<std::string, PartTrack, std::less<>>;

  /// Makes a clip. `lengthSeconds` must be > 0 and every channel's keys must be in strictly
  /// increasing time order; throws std::invalid_argument otherwise. Rotations are normalised.
  AnimationClip(std::string name, float lengthSeconds, bool looping, TrackMap tracks);

  /// The clip's name, unique within its library.
  [[nodiscard]] const std::string& name() const { return name_; }

  /// Length of one play-through, seconds.
  [[nodiscard]] float length() const { return length_; }

  /// True when playback wraps around at the end instead of holding the last frame.
  [[nodiscard]] bool looping() const { return looping_; }

  /// The keys of every animated part.
  [[nodiscard]] const TrackMap& tracks() const { return tracks_; }

  /// Time inside the clip (seconds, 0..length) reached after playing for `playingTime`
  /// seconds: wrapped when looping (negative times wrap backward), clamped otherwise.
  [[nodiscard]] float localTime(float playingTime) const;

  /// Local pose of every animated part after playing for `playingTime` seconds.
  [[nodiscard]] Pose sample(float playingTime) const;

  /// Local pose at a time already inside the clip (seconds, clamped to 0..length, no wrap).
  [[nodiscard]] Pose sampleAtLocalTime(float clipTime) const;

  /// The same as `out = sample(playingTime)`, but when `out` already holds exactly this clip's
  /// parts (as it does from one frame to the next) their values are written in place.
  void sampleInto(float playingTime, Pose& out) const;

 private:
  std::string name_;
  float length_;
  bool looping_;
  TrackMap tracks_;
};

}  // namespace ss::anim
