#pragma once

#include "platform/anim/AnimationClip.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ss::anim {

/// Kind of an animator parameter.
enum class ParameterType {
  Bool,
  Float,
  Trigger,  ///< A bool that a transition consumes (resets) when it fires on it.
};

/// A parameter the controller declares, with its starting value.
struct ParameterDefinition {
  std::string name;
  ParameterType type = ParameterType::Float;
  float defaultFloat = 0.0f;
  bool defaultBool = false;  ///< For Bool and Trigger.
};

/// How a transition condition tests its parameter.
enum class ConditionMode {
  IsTrue,     ///< bool parameter is true
  IsFalse,    ///< bool parameter is false
  Greater,    ///< float parameter > threshold
  Less,       ///< float parameter < threshold
  Triggered,  ///< trigger parameter is set
};

/// One condition of a transition; all conditions of a transition must hold at once.
struct TransitionCondition {
  std::string parameter;
  ConditionMode mode = ConditionMode::IsTrue;
  float threshold = 0.0f;  ///< For Greater and Less.
};

/// What a state plays.
enum class MotionKind {
  Clip,     ///< one clip
  Blend1D,  ///< clips blended by one float parameter and thresholds
  Blend2D,  ///< clips blended by two float parameters and sample positions (gradient bands)
};

/// One clip of a state's motion, with its place in the blend.
struct BlendMotion {
  std::shared_ptr<const AnimationClip> clip;
  float threshold = 0.0f;    ///< Blend1D: parameter value where this clip has full weight.
  glm::vec2 position{0.0f};  ///< Blend2D: (x, y) parameter values of full weight.
};

/// A state of the machine. All clips of a blend share one normalised time, so they stay in
/// step; the state's length is the weight-averaged length of its clips.
struct StateDefinition {
  std::string name;
  MotionKind kind = MotionKind::Clip;
  std::vector<BlendMotion> motions;  ///< One for Clip; thresholds increase for Blend1D.
  std::string parameterX;            ///< Blend1D parameter, or Blend2D x parameter.
  std::string parameterY;            ///< Blend2D y parameter.
  float speed = 1.0f;                ///< Playback speed multiplier.
  bool loop = true;                  ///< Wraps at the end, or holds the last frame.
};

/// A transition from one state (or from any state) to another.
struct TransitionDefinition {
  std::optional<std::size_t> from;  ///< Source state index; nullopt = from any state.
  std::size_t to = 0;               ///< Destination state index.
  float duration = 0.0f;            ///< Cross-fade length, seconds (0 = cut).
  /// Normalised time of the source state from which the transition may leave; nullopt = leave
  /// as soon as the conditions hold. See Animator for how exit time is tested.
  std::optional<float> exitTime;
  std::vector<TransitionCondition> conditions;
};

/// An animator's definition: parameters, states, transitions and the state it starts in.
/// Built by loadAnimatorController / parseAnimatorController and shared by every Animator
/// that uses it.
struct AnimatorController {
  std::string sourceName;  ///< File it came from, for messages.
  std::vector<ParameterDefinition> parameters;
  std::vector<StateDefinition> states;
  std::vector<TransitionDefinition> transitions;  ///< In file order; checked in that order.
  std::size_t defaultState = 0;

  /// Index of the state called `name`, or nullopt.
  [[nodiscard]] std::optional<std::size_t> findState(std::string_view name) const;

  /// The parameter called `name`, or nullptr.
  [[nodiscard]] const ParameterDefinition* findParameter(std::string_view name) const;
};

}  // namespace ss::anim
