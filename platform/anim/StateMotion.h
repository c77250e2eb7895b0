#pragma once

#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimatorParameters.h"
#include "platform/anim/Pose.h"

#include <vector>

namespace ss::anim {

/// The clip weights of a state for the current parameters: {1} for a single clip, the 1-D or
/// 2-D blend weights otherwise (see BlendWeights.h). One weight per motion, summing to 1.
[[nodiscard]] std::vector<float> stateMotionWeights(const StateDefinition& state, const AnimatorParameters& parameters);

/// Seconds one cycle of the state lasts at speed 1: the weight-averaged length of its clips.
[[nodiscard]] float stateCycleLength(const StateDefinition& state, const std::vector<float>& weights);

/// Pose of the state at `normalizedTime` (0 = start, 1 = one cycle). Every clip is sampled at
/// the same fraction of its own length: wrapped for a looping state, clamped to 0..1 otherwise.
[[nodiscard]] Pose sampleState(const StateDefinition& state, const std::vector<float>& weights, float normalizedTime);

}  // namespace ss::anim
