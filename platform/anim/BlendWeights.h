#pragma once

#include <glm/glm.hpp>

#include <span>
#include <vector>

namespace ss::anim {

/// Weights of a 1-D blend. `thresholds` are in strictly increasing order (one per motion).
/// At or below the first threshold the first motion has weight 1, at or above the last the last
/// one; in between, the two neighbouring motions share the weight linearly. The weights sum to 1.
/// An empty list gives an empty result.
[[nodiscard]] std::vector<float> blend1DWeights(std::span<const float> thresholds, float value);

/// Weights of a 2-D freeform blend by gradient bands: each sample i gets
/// min over j != i of clamp(1 - dot(p - p_i, p_j - p_i) / |p_j - p_i|^2, 0, 1), then the weights
/// are normalised to sum to 1. A point on a sample gives that sample weight 1; between samples
/// the weight changes linearly along the line joining them. Sample positions must be distinct.
/// If every band is 0 (cannot happen for distinct samples, kept as a guard) the nearest sample
/// takes weight 1.
[[nodiscard]] std::vector<float> blend2DWeights(std::span<const glm::vec2> positions, glm::vec2 point);

}  // namespace ss::anim
