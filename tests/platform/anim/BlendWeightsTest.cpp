/*
 * Checks how blend weights are derived from parameter values, for thresholds on a line and for
 * sample points in a plane. Known positions are compared with weights worked out by hand, and a
 * grid sweep then checks the rules that hold at every tested point: no negative weight and a sum
 * of 1.
 */
#include "platform/anim/BlendWeights.h"

#include <gtest/gtest.h>

#include <numeric>

namespace ss::anim {
namespace {

TEST(Blend1DWeights, AtAndBetweenThresholds) {
  const std::vector<float> thresholds{0.0f, 3.0f, 6.0f};
  const struct {
    float value;
    // Weights are linear between neighbouring thresholds: 4.0 lies a third of the way from 3 to 6,
    // giving 2/3 and 1/3. Values outside the range take the end threshold entirely.
    std::vector<float> expected;
  } cases[] = {
      {-2.0f, {1, 0, 0}},         {0.0f, {1, 0, 0}}, {1.5f, {0.5f, 0.5f, 0}},
      {2.25f, {0.25f, 0.75f, 0}}, {3.0f, {0, 1, 0}}, {4.0f, {0, 2.f / 3, 1.f / 3}},
      {6.0f, {0, 0, 1}},          {9.0f, {0, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const auto weights = blend1DWeights(thresholds, c.value);
    ASSERT_EQ(weights.size(), c.expected.size());
    for (std::size_t i = 0; i < weights.size(); ++i) EXPECT_NEAR(weights[i], c.expected[i], 1e-5f) << i;
  }
  // A lone threshold has no neighbour to blend with and gets the full weight for any value.
  EXPECT_EQ(blend1DWeights(std::vector<float>{2.0f}, -7.0f), std::vector<float>{1.0f});
}

TEST(Blend2DWeights, SamplePointsAreExactAndEdgesAreLinear) {
  const std::vector<glm::vec2> samples{{0, 0}, {0, 1}, {1, 0}, {-1, 0}};
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const auto weights = blend2DWeights(samples, samples[i]);
    for (std::size_t j = 0; j < samples.size(); ++j) EXPECT_NEAR(weights[j], i == j ? 1.0f : 0.0f, 1e-5f);
  }
  // A quarter of the way from the centre to (1, 0).
  const auto weights = blend2DWeights(samples, {0.25f, 0.0f});
  EXPECT_NEAR(weights[0], 0.75f, 1e-5f);
  EXPECT_NEAR(weights[2], 0.25f, 1e-5f);
  EXPECT_NEAR(weights[1] + weights[3], 0.0f, 1e-5f);
}

TEST(Blend2DWeights, WeightsAreNonNegativeAndSumToOneEverywhere) {
  const std::vector<glm::vec2> samples{{0, 0}, {0, 1}, {1, 0}, {-1, 0}, {0, -1}};
  // Steps of 0.25 are exact in binary, so the grid includes both ends and hits the sample points
  // themselves as well as points far outside them.
  for (float x = -2.0f; x <= 2.0f; x += 0.25f) {
    for (float y = -2.0f; y <= 2.0f; y += 0.25f) {
      const auto weights = blend2DWeights(samples, {x, y});
      for (float w : weights) EXPECT_GE(w, 0.0f);
      EXPECT_NEAR(std::accumulate(weights.begin(), weights.end(), 0.0f), 1.0f, 1e-5f) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace ss::anim
