/*
 * Turns a state's motions into one pose. The weights from stateMotionWeights() feed both
 * stateCycleLength() and sampleState(), which pair them with the motions by index, so their order
 * must match state.motions.
 */
#include "platform/anim/StateMotion.h"

#include "platform/anim/BlendWeights.h"
#include "platform/anim/PoseBlend.h"

#include <algorithm>
#include <cmath>

namespace ss::anim {

std::vector<float> stateMotionWeights(const StateDefinition& state, const AnimatorParameters& parameters) {
  switch (state.kind) {
    case MotionKind::Clip:
      return std::vector<float>(state.motions.size(), 1.0f);
    case MotionKind::Blend1D: {
      std::vector<float> thresholds;
      thresholds.reserve(state.motions.size());
      for (const auto& motion : state.motions) thresholds.push_back(motion.threshold);
      return blend1DWeights(thresholds, parameters.getFloat(state.parameterX));
    }
    case MotionKind::Blend2D: {
      std::vector<glm::vec2> positions;
      positions.reserve(state.motions.size());
      for (const auto& motion : state.motions) positions.push_back(motion.position);
      const glm::vec2 point(parameters.getFloat(state.parameterX), parameters.getFloat(state.parameterY));
      return blend2DWeights(positions, point);
    }
  }
  return {};
}

float stateCycleLength(const StateDefinition& state, const std::vector<float>& weights) {
  float length = 0.0f;
  float total = 0.0f;
  for (std::size_t i = 0; i < state.motions.size() && i < weights.size(); ++i) {
    // Clips of 1 s and 2 s weighted 0.25 and 0.75 give a cycle of 1.75 s.
    length += weights[i] * state.motions[i].clip->length();
    total += weights[i];
  }
  // With no positive total the first clip's length stands in, so the state needs at least one
  // motion.
  return total > 0.0f ? length / total : state.motions.front().clip->length();
}

Pose sampleState(const StateDefinition& state, const std::vector<float>& weights, float normalizedTime) {
  // Looping turns 2.25 into 0.25 and -0.25 into 0.75; without looping they become 1 and 0.
  const float fraction =
      state.loop ? normalizedTime - std::floor(normalizedTime) : std::clamp(normalizedTime, 0.0f, 1.0f);
  // A lone clip is sampled directly and its weight is ignored.
  if (state.motions.size() == 1) {
    const AnimationClip& clip = *state.motions.front().clip;
    return clip.sampleAtLocalTime(fraction * clip.length());
  }
  PoseMixer mixer;
  for (std::size_t i = 0; i < state.motions.size() && i < weights.size(); ++i) {
    // Skipping is needed because PoseMixer lets a zero-weight pose fill channels that no other
    // clip animates.
    if (weights[i] <= 0.0f) continue;
    const AnimationClip& clip = *state.motions[i].clip;
    mixer.add(clip.sampleAtLocalTime(fraction * clip.length()), weights[i]);
  }
  return mixer.result();
}

}  // namespace ss::anim
