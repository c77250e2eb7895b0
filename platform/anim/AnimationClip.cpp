/*
 * Turns keyframes into poses. The constructor checks the keys once, and sampling then relies on
 * their order without checking again. A playing time is first mapped into the clip by localTime,
 * then each part's track is sampled channel by channel, with locate choosing the pair of keys to
 * blend. sampleInto follows the same path but reuses the caller's pose when its parts match.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace ss::anim {
namespace {

template <typename Value>
void requireIncreasing(const std::vector<Keyframe<Value>>& keys, const std::string& clip, const std::string& part) {
  for (std::size_t i = 1; i < keys.size(); ++i) {
    // Written as a negated comparison so that a NaN time is refused too. Equal times are refused
    // because locate divides by the gap between neighbouring keys.
    if (!(keys[i].time > keys[i - 1].time)) {
      throw std::invalid_argument("clip '" + clip + "', part '" + part + "': key times must increase strictly");
    }
  }
}

/// Index of the last key whose time is <= t, with the interpolation fraction toward the next.
/// Returns {index, 0} when t is outside the keyed range (hold first or last key).
template <typename Value>
std::pair<std::size_t, float> locate(const std::vector<Keyframe<Value>>& keys, float t) {
  // The list must not be empty, since front and back are read unchecked; sampleTrack tests for
  // that before it samples.
  if (t <= keys.front().time) {
    return {0, 0.0f};
  }
  if (t >= keys.back().time) {
    return {keys.size() - 1, 0.0f};
  }
  // The search finds the first key later than t, and the one before it starts the span. With keys
  // at 0, 1 and 3 and t = 2 it finds index 2, so i is 1, the span is 2 and the fraction is 0.5.
  const auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                     [](float time, const Keyframe<Value>& key) { return time < key.time; });
  const std::size_t i = static_cast<std::size_t>(next - keys.begin()) - 1;
  const float span = keys[i + 1].time - keys[i].time;
  return {i, (t - keys[i].time) / span};
}

glm::vec3 sampleVector(const std::vector<Keyframe<glm::vec3>>& keys, float t) {
  const auto [i, fraction] = locate(keys, t);
  // A zero fraction may come with the last index, where keys[i + 1] would lie past the end.
  if (fraction == 0.0f) {
    return keys[i].value;
  }
  return glm::mix(keys[i].value, keys[i + 1].value, fraction);
}

glm::quat sampleRotation(const std::vector<Keyframe<glm::quat>>& keys, float t) {
  const auto [i, fraction] = locate(keys, t);
  if (fraction == 0.0f) {
    return keys[i].value;
  }
  return glm::normalize(glm::slerp(keys[i].value, keys[i + 1].value, fraction));
}

}  // namespace

AnimationClip::AnimationClip(std::string name, float lengthSeconds, bool looping, TrackMap tracks)
    : name_(std::move(name)), length_(lengthSeconds), looping_(looping), tracks_(std::move(tracks)) {
  // The messages use name_ because the parameter has already been moved from. A length of zero
  // would also break the fmod in localTime.
  if (!(length_ > 0.0f) || !std::isfinite(length_)) {
    throw std::invalid_argument("clip '" + name_ + "': length must be a positive number of seconds");
  }
  for (auto& [part, track] : tracks_) {
    requireIncreasing(track.positionKeys, name_, part);
    requireIncreasing(track.rotationKeys, name_, part);
    requireIncreasing(track.scaleKeys, name_, part);
    // Keys are brought to unit length here, once, so that slerp can work on them directly at every
    // sample.
    for (auto& key : track.rotationKeys) {
      if (glm::length(key.value) <= 0.0f) {
        throw std::invalid_argument("clip '" + name_ + "', part '" + part + "': a rotation key is a zero quaternion");
      }
      key.value = glm::normalize(key.value);
    }
  }
}

float AnimationClip::localTime(float playingTime) const {
  if (!looping_) {
    return std::clamp(playingTime, 0.0f, length_);
  }
  // fmod keeps the sign of the playing time. For a length of 2, a time of 5 gives 1, while -0.5
  // stays -0.5 and becomes 1.5 after the length is added.
  float wrapped = std::fmod(playingTime, length_);
  if (wrapped < 0.0f) {
    wrapped += length_;
  }
  // fmod of a tiny negative value plus length can round up to length itself.
  return wrapped >= length_ ? 0.0f : wrapped;
}

Pose AnimationClip::sample(float playingTime) const { return sampleAtLocalTime(localTime(playingTime)); }

namespace {

PartTransform sampleTrack(const PartTrack& track, float t) {
  PartTransform transform;
  // A channel without keys is left unset in the transform, so it can be told apart from one keyed
  // to a default value.
  if (!track.positionKeys.empty()) {
    transform.setPosition(sampleVector(track.positionKeys, t));
  }
  if (!track.rotationKeys.empty()) {
    transform.setRotation(sampleRotation(track.rotationKeys, t));
  }
  if (!track.scaleKeys.empty()) {
    transform.setScale(sampleVector(track.scaleKeys, t));
  }
  return transform;
}

}  // namespace

Pose AnimationClip::sampleAtLocalTime(float clipTime) const {
  const float t = std::clamp(clipTime, 0.0f, length_);
  Pose pose;
  for (const auto& [part, track] : tracks_) {
    pose.set(part, sampleTrack(track, t));
  }
  return pose;
}

void AnimationClip::sampleInto(float playingTime, Pose& out) const {
  Pose::PartMap& parts = out.partsInPlace();
  // Both maps are sorted by name: the same parts means the same names in the same order.
  bool same = parts.size() == tracks_.size();
  auto track = tracks_.begin();
  // When the sizes differ the loop does not run at all, so the track iterator cannot run past its
  // end.
  for (auto part = parts.begin(); same && part != parts.end(); ++part, ++track) {
    same = part->first == track->first;
  }
  if (!same) {
    out = sample(playingTime);
    return;
  }
  const float t = std::clamp(localTime(playingTime), 0.0f, length_);
  auto part = parts.begin();
  for (const auto& entry : tracks_) {
    part->second = sampleTrack(entry.second, t);
    ++part;
  }
}

}  // namespace ss::anim
