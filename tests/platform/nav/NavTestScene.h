#pragma once
// The shared test level: a 40 x 40 m ground with three box walls forming a slalom between
// the start (-15, 0, 0) and the goal (15, 0, 0).

#include <array>

#include <glm/glm.hpp>

#include "platform/nav/NavBuildInput.h"

namespace ss::nav::testing {

struct Box {
  glm::vec3 centre;
  glm::vec3 halfExtents;
};

inline constexpr glm::vec3 kStart{-15.0f, 0.0f, 0.0f};
inline constexpr glm::vec3 kGoal{15.0f, 0.0f, 0.0f};
inline constexpr std::array<Box, 3> kBoxes{{
    {{-6.0f, 1.0f, -6.0f}, {1.0f, 1.0f, 14.0f}},  // from the south edge to z = 8
    {{0.0f, 1.0f, 6.0f}, {1.0f, 1.0f, 14.0f}},    // from z = -8 to the north edge
    {{6.0f, 1.0f, -6.0f}, {1.0f, 1.0f, 14.0f}},   // from the south edge to z = 8
}};

/// The slalom level's geometry.
NavBuildInput slalomLevel();

/// Horizontal distance from `p` to the footprint of `box` (0 inside it).
float distanceToFootprint(const glm::vec3& p, const Box& box);

/// True when the segment a-b crosses the footprint of `box` grown by `margin` (on X/Z).
bool segmentCrossesFootprint(const glm::vec3& a, const glm::vec3& b, const Box& box, float margin);

}  // namespace ss::nav::testing
