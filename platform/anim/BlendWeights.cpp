/*
 * Turns blend parameters into one weight per motion, in input order. The 1-D form finds the
 * interval around the value; the 2-D form scores each sample against the others and then
 * normalises.
 */
#include "platform/anim/BlendWeights.h"

#include <algorithm>

namespace ss::anim {

std::vector<float> blend1DWeights(std::span<const float> thresholds, float value) {
  std::vector<float> weights(thresholds.size(), 0.0f);
  if (thresholds.empty()) {
    return weights;
  }
  if (value <= thresholds.front()) {
    weights.front() = 1.0f;
    return weights;
  }
  if (value >= thresholds.back()) {
    weights.back() = 1.0f;
    return weights;
  }
  for (std::size_t i = 0; i + 1 < thresholds.size(); ++i) {
    if (value < thresholds[i + 1]) {
      // The early returns leave only values strictly inside the range. Thresholds 0 and 2 with
      // value 0.5 give weights 0.75 and 0.25.
      const float fraction = (value - thresholds[i]) / (thresholds[i + 1] - thresholds[i]);
      weights[i] = 1.0f - fraction;
      weights[i + 1] = fraction;
      break;
    }
  }
  return weights;
}

std::vector<float> blend2DWeights(std::span<const glm::vec2> positions, glm::vec2 point) {
  std::vector<float> weights(positions.size(), 0.0f);
  if (positions.empty()) {
    return weights;
  }
  float total = 0.0f;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    float band = 1.0f;
    for (std::size_t j = 0; j < positions.size(); ++j) {
      if (i == j) {
        continue;
      }
      const glm::vec2 edge = positions[j] - positions[i];
      const float lengthSquared = glm::dot(edge, edge);
      // Coinciding samples have no direction between them, and skipping the pair avoids dividing
      // by zero.
      if (lengthSquared <= 0.0f) {
        continue;
      }
      // For samples (0,0) and (2,0) and point (0.5,0), the bands are 0.75 and 0.25.
      const float h = 1.0f - glm::dot(point - positions[i], edge) / lengthSquared;
      band = std::min(band, std::clamp(h, 0.0f, 1.0f));
    }
    weights[i] = band;
    total += band;
  }
  if (total <= 0.0f) {
    std::size_t nearest = 0;
    for (std::size_t i = 1; i < positions.size(); ++i) {
      const glm::vec2 a = positions[i] - point;
      const glm::vec2 b = positions[nearest] - point;
      if (glm::dot(a, a) < glm::dot(b, b)) {
        nearest = i;
      }
    }
    weights[nearest] = 1.0f;
    return weights;
  }
  // With three or more samples the bands need not sum to 1.
  for (float& weight : weights) {
    weight /= total;
  }
  return weights;
}

}  // namespace ss::anim
