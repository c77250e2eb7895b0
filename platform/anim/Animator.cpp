/*
 * Runs a state machine and turns it into one pose per update. A step moves the current state's
 * clock, or both clocks during a cross-fade; a new transition is looked for only if none was
 * running, and the pose is rebuilt last so that it shows the result. Parameters drive the
 * transition conditions, the motion weights and, through those weights, the cycle length.
 */
#include "platform/anim/Animator.h"

#include "platform/anim/PoseBlend.h"
#include "platform/anim/StateMotion.h"

#include <cmath>
#include <stdexcept>

namespace ss::anim {

// The null test sits in the parameter initialiser because that runs before the body can throw.
Animator::Animator(std::shared_ptr<const AnimatorController> controller)
    : controller_(std::move(controller)),
      parameters_(controller_ ? controller_->parameters : std::vector<ParameterDefinition>{}) {
  if (!controller_ || controller_->states.empty()) {
    throw std::invalid_argument("an Animator needs a controller with at least one state");
  }
  current_.state = controller_->defaultState;
  evaluatePose();
}

void Animator::update(float deltaTime) {
  if (!enabled_) {
    return;
  }
  // Time never runs backward here; a bad step acts as a zero step (which still re-evaluates).
  if (!(deltaTime > 0.0f)) {
    deltaTime = 0.0f;
  }
  if (transition_) {
    advance(current_, deltaTime);
    advance(transition_->target, deltaTime);
    transition_->elapsed += deltaTime;
    const float duration = controller_->transitions[transition_->definition].duration;
    if (transition_->elapsed >= duration) {
      // The target keeps the time it gathered during the fade, this step included, so its motion
      // carries on without a jump.
      current_ = transition_->target;
      transition_.reset();
    }
  } else {
    const float before = current_.normalizedTime;
    advance(current_, deltaTime);
    if (const auto ready = findReadyTransition(before, current_.normalizedTime)) {
      startTransition(*ready);
    }
  }
  evaluatePose();
}

void Animator::advance(Playback& playback, float deltaTime) const {
  const StateDefinition& state = controller_->states[playback.state];
  const float length = stateCycleLength(state, stateMotionWeights(state, parameters_));
  // Time is not wrapped and counts on past 1, which the exit test relies on. At speed 2, 0.1 s of
  // a 0.8 s cycle adds 0.25.
  playback.normalizedTime += deltaTime * state.speed / length;
}

std::optional<std::size_t> Animator::findReadyTransition(float timeBefore, float timeAfter) const {
  const auto& transitions = controller_->transitions;
  // "Any state" transitions take precedence over those of the current state.
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < transitions.size(); ++i) {
      const TransitionDefinition& transition = transitions[i];
      const bool fromAny = !transition.from.has_value();
      if (fromAny != (pass == 0)) continue;
      // Otherwise a condition that stays true would keep restarting the state it had led to.
      if (fromAny && transition.to == current_.state) continue;
      if (!fromAny && *transition.from != current_.state) continue;
      if (transition.exitTime && !exitTimeReached(transition, timeBefore, timeAfter)) continue;
      if (!conditionsHold(transition)) continue;
      return i;
    }
  }
  return std::nullopt;
}

// An empty condition list passes. An undeclared parameter reads as false or 0, so IsFalse holds
// for it, and so does Less with a positive threshold.
bool Animator::conditionsHold(const TransitionDefinition& transition) const {
  for (const TransitionCondition& condition : transition.conditions) {
    bool holds = false;
    switch (condition.mode) {
      case ConditionMode::IsTrue:
        holds = parameters_.getBool(condition.parameter);
        break;
      case ConditionMode::IsFalse:
        holds = !parameters_.getBool(condition.parameter);
        break;
      case ConditionMode::Greater:
        holds = parameters_.getFloat(condition.parameter) > condition.threshold;
        break;
      case ConditionMode::Less:
        holds = parameters_.getFloat(condition.parameter) < condition.threshold;
        break;
      case ConditionMode::Triggered:
        holds = parameters_.isTriggerSet(condition.parameter);
        break;
    }
    if (!holds) return false;
  }
  return true;
}

bool Animator::exitTimeReached(const TransitionDefinition& transition, float timeBefore, float timeAfter) const {
  const float exitTime = *transition.exitTime;
  const StateDefinition& source = controller_->states[current_.state];
  // With exit time 0.75, a step from 1.7 to 1.8 lifts the floor from 0 to 1 and passes; the next,
  // from 1.8 to 1.9, stays at 1 and fails.
  if (source.loop && exitTime < 1.0f) {
    // Once per cycle: the step crossed exitTime + k for some whole k.
    return std::floor(timeAfter - exitTime) > std::floor(timeBefore - exitTime);
  }
  return timeAfter >= exitTime;
}

void Animator::startTransition(std::size_t definition) {
  const TransitionDefinition& transition = controller_->transitions[definition];
  // Triggers are cleared only once a transition really starts, and before the early return, so
  // cuts consume them too.
  for (const TransitionCondition& condition : transition.conditions) {
    if (condition.mode == ConditionMode::Triggered) parameters_.resetTrigger(condition.parameter);
  }
  Playback target{transition.to, 0.0f};
  // A cut must not be stored as a running transition, because evaluatePose divides by the
  // duration.
  if (transition.duration <= 0.0f) {
    current_ = target;
    return;
  }
  transition_ = RunningTransition{definition, target, 0.0f};
}

bool Animator::isInState(std::string_view stateName) const { return currentStateName() == stateName; }

const std::string& Animator::currentStateName() const { return controller_->states[current_.state].name; }

std::string Animator::nextStateName() const {
  return transition_ ? controller_->states[transition_->target.state].name : std::string{};
}

bool Animator::play(std::string_view stateName) {
  const auto index = controller_->findState(stateName);
  if (!index) return false;
  // A fade left running would later overwrite the state set here with its own target.
  transition_.reset();
  current_ = Playback{*index, 0.0f};
  evaluatePose();
  return true;
}

Pose Animator::poseOf(const Playback& playback) const {
  const StateDefinition& state = controller_->states[playback.state];
  return sampleState(state, stateMotionWeights(state, parameters_), playback.normalizedTime);
}

void Animator::evaluatePose() {
  if (!transition_) {
    pose_ = poseOf(current_);
    return;
  }
  const float duration = controller_->transitions[transition_->definition].duration;
  // Finished fades are already removed, so the ratio stays below 1; 0.1 s into a 0.4 s fade gives
  // 0.25.
  pose_ = blendPoses(poseOf(current_), poseOf(transition_->target), transition_->elapsed / duration);
}

}  // namespace ss::anim
