#pragma once

#include "platform/anim/ClipLibrary.h"
#include "platform/anim/Pose.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ss::anim {

/// A simple player of named clips, without a state machine.
///
/// play() switches to a clip at once and stops every other; crossFade() fades the named clip in
/// and every other clip out, linearly over the given seconds, after which only the new clip
/// plays. Starting a clip that is already playing does not rewind it (one that has finished is
/// restarted). A clip loops or not by its own flag; a non-looping clip stops at its end and the
/// pose keeps its last frame. With nothing playing, update() leaves the pose as it is.
class ClipPlayer {
 public:
  /// An empty player; add clips with addClip().
  ClipPlayer() = default;

  /// A player holding every clip of `library`.
  explicit ClipPlayer(const ClipLibrary& library);

  /// Adds a clip; returns false when null or a clip of that name is already held.
  bool addClip(std::shared_ptr<const AnimationClip> clip);

  /// True when a clip called `name` is held.
  [[nodiscard]] bool hasClip(std::string_view name) const { return clips_.contains(name); }

  /// Length of the clip `name` in seconds, or 0 when no such clip is held.
  [[nodiscard]] float clipLength(std::string_view name) const;

  /// Plays `name` from its start at full weight, stopping every other clip at once.
  /// Returns false (and changes nothing) for an unknown clip.
  bool play(std::string_view name);

  /// Fades `name` in and every other playing clip out over `durationSeconds` (<= 0 acts as
  /// play). Returns false (and changes nothing) for an unknown clip.
  bool crossFade(std::string_view name, float durationSeconds);

  /// Stops every clip; the pose stays as it is.
  void stop();

  /// True while `name` plays, including while it fades in or out.
  [[nodiscard]] bool isPlaying(std::string_view name) const;

  /// True while any clip plays.
  [[nodiscard]] bool isPlaying() const { return !active_.empty(); }

  /// Seconds `name` has played since it started, or 0 when it is not playing.
  [[nodiscard]] float time(std::string_view name) const;

  /// Current blend weight (0..1) of `name`, 0 when it is not playing.
  [[nodiscard]] float weight(std::string_view name) const;

  /// Advances every playing clip and its fade by `deltaTime` seconds and refreshes pose().
  /// A negative or NaN step counts as 0.
  void update(float deltaTime);

  /// The local pose of the model's parts after the last update, play() or crossFade().
  /// Worked out when read: a cross-fade asked for every frame costs nothing until then.
  [[nodiscard]] const Pose& pose() const {
    if (poseStale_) evaluatePose();
    return pose_;
  }

 private:
  struct ActiveClip {
    std::shared_ptr<const AnimationClip> clip;
    float time = 0.0f;
    float weight = 1.0f;
    float targetWeight = 1.0f;
    float fadeRate = 0.0f;  ///< Weight change per second toward targetWeight.
  };

  [[nodiscard]] const ActiveClip* findActive(std::string_view name) const;
  [[nodiscard]] bool finished(const ActiveClip& active) const;
  void evaluatePose() const;

  ClipLibrary clips_;
  std::vector<ActiveClip> active_;
  mutable Pose pose_;
  /// Set when the playing clips changed after pose_ was last worked out.
  mutable bool poseStale_ = false;
};

}  // namespace ss::anim
