#pragma once

#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimatorParameters.h"
#include "platform/anim/Pose.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ss::anim {

/// A running state machine over one controller (layer 0), producing a pose each update.
///
/// Each update(dt), when enabled:
///  - With no transition running, the current state advances by dt * speed (in normalised time:
///    seconds divided by the state's cycle length), then the transitions are checked: first those
///    from "any state" (skipping ones that lead to the current state), then those from the current
///    state, each in file order. The first whose conditions all hold and whose exit time (if any)
///    is reached starts; triggers it tests are consumed. The destination starts at normalised
///    time 0; a zero duration switches at once.
///  - With a transition running, both states advance by dt and the cross-fade weight is
///    elapsed / duration. No other transition can start until it finishes.
///  - Exit time: for a looping source with exit time below 1 the transition may leave once per
///    cycle, on the update in which the normalised time passes exitTime + k (k = 0, 1, ...); for
///    any other source it may leave on any update at which the normalised time is >= exitTime.
///
/// Current state: during a transition the source stays the current state (isInState,
/// currentStateName) until the transition completes, then the destination is current.
/// A disabled animator ignores update(): times, transitions and the pose stay as they are.
class Animator {
 public:
  /// An animator in the controller's default state at time 0, parameters at their defaults,
  /// with the pose of that state already evaluated. `controller` must not be null.
  explicit Animator(std::shared_ptr<const AnimatorController> controller);

  /// Advances the machine by `deltaTime` seconds of game time and refreshes pose().
  /// A negative or NaN step counts as 0 (transitions are still checked).
  void update(float deltaTime);

  /// The blended local pose of the model's parts after the last update.
  [[nodiscard]] const Pose& pose() const { return pose_; }

  /// True when the current state of layer 0 is called `stateName` (see class notes).
  [[nodiscard]] bool isInState(std::string_view stateName) const;
  /// Name of the current state of layer 0.
  [[nodiscard]] const std::string& currentStateName() const;
  /// Normalised time of the current state (cycles since it started; 1 = one full cycle).
  [[nodiscard]] float currentStateNormalizedTime() const { return current_.normalizedTime; }
  /// True while a cross-fade between two states is running.
  [[nodiscard]] bool isInTransition() const { return transition_.has_value(); }
  /// Name of the state being faded to, or empty when no transition runs.
  [[nodiscard]] std::string nextStateName() const;

  /// Jumps to `stateName` at once at normalised time 0, cancelling any transition; returns
  /// false (and changes nothing) for an unknown state.
  bool play(std::string_view stateName);

  /// Turns updating on or off; when off, update() does nothing and the pose stays.
  void setEnabled(bool enabled) { enabled_ = enabled; }
  /// True when update() advances the machine.
  [[nodiscard]] bool enabled() const { return enabled_; }

  /// Parameter access; see AnimatorParameters for unknown names and types.
  bool setBool(std::string_view name, bool value) { return parameters_.setBool(name, value); }
  [[nodiscard]] bool getBool(std::string_view name) const { return parameters_.getBool(name); }
  bool setFloat(std::string_view name, float value) { return parameters_.setFloat(name, value); }
  /// Damped step of a float toward `target`: dampTime and deltaTime in seconds.
  bool setFloat(std::string_view name, float target, float dampTime, float deltaTime) {
    return parameters_.setFloat(name, target, dampTime, deltaTime);
  }
  [[nodiscard]] float getFloat(std::string_view name) const { return parameters_.getFloat(name); }
  bool setTrigger(std::string_view name) { return parameters_.setTrigger(name); }
  bool resetTrigger(std::string_view name) { return parameters_.resetTrigger(name); }

  /// The controller this animator runs.
  [[nodiscard]] const AnimatorController& controller() const { return *controller_; }

 private:
  struct Playback {
    std::size_t state = 0;
    float normalizedTime = 0.0f;
  };
  struct RunningTransition {
    std::size_t definition = 0;
    Playback target;
    float elapsed = 0.0f;
  };

  void advance(Playback& playback, float deltaTime) const;
  [[nodiscard]] std::optional<std::size_t> findReadyTransition(float timeBefore, float timeAfter) const;
  [[nodiscard]] bool conditionsHold(const TransitionDefinition& transition) const;
  [[nodiscard]] bool exitTimeReached(const TransitionDefinition& transition, float timeBefore, float timeAfter) const;
  void startTransition(std::size_t definition);
  [[nodiscard]] Pose poseOf(const Playback& playback) const;
  void evaluatePose();

  std::shared_ptr<const AnimatorController> controller_;
  AnimatorParameters parameters_;
  Playback current_;
  std::optional<RunningTransition> transition_;
  Pose pose_;
  bool enabled_ = true;
};

}  // namespace ss::anim
