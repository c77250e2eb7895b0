/*
 * Builds the level used by the navigation tests and measures points and paths against its boxes.
 * The obstacles and the checks both read kBoxes, so moving a wall there changes the two together.
 * The footprint helpers ignore Y, so a point on a roof counts as inside.
 */
#include "NavTestScene.h"

#include <algorithm>
#include <cmath>

namespace ss::nav::testing {

NavBuildInput slalomLevel() {
  NavBuildInput input;
  input.addGroundRectangle({-20.0f, -20.0f}, {20.0f, 20.0f});
  for (const Box& box : kBoxes) input.addBoxObstacle(box.centre, box.halfExtents);
  return input;
}

float distanceToFootprint(const glm::vec3& p, const Box& box) {
  // A negative difference means the point is within the box on that axis, and is clamped to 0. For
  // the middle box, the point (4, 0, 24) gives dx = 3 and dz = 4, a distance of 5.
  const float dx = std::max(0.0f, std::abs(p.x - box.centre.x) - box.halfExtents.x);
  const float dz = std::max(0.0f, std::abs(p.z - box.centre.z) - box.halfExtents.z);
  return std::sqrt(dx * dx + dz * dz);
}

bool segmentCrossesFootprint(const glm::vec3& a, const glm::vec3& b, const Box& box, float margin) {
  // Slab test on X and Z.
  float t0 = 0.0f, t1 = 1.0f;
  const float from[2] = {a.x, a.z};
  const float delta[2] = {b.x - a.x, b.z - a.z};
  const float lo[2] = {box.centre.x - box.halfExtents.x - margin, box.centre.z - box.halfExtents.z - margin};
  const float hi[2] = {box.centre.x + box.halfExtents.x + margin, box.centre.z + box.halfExtents.z + margin};
  for (int axis = 0; axis < 2; ++axis) {
    // A segment parallel to this slab would divide by almost zero. It is either outside for its
    // whole length or puts no limit on t.
    if (std::abs(delta[axis]) < 1e-9f) {
      if (from[axis] < lo[axis] || from[axis] > hi[axis]) return false;
      continue;
    }
    float ta = (lo[axis] - from[axis]) / delta[axis];
    float tb = (hi[axis] - from[axis]) / delta[axis];
    if (ta > tb) std::swap(ta, tb);
    // t0 to t1 is the part of the segment inside all slabs so far. From start to goal, the first
    // box without margin gives 8/30 to 10/30 on X; Z is constant and within range, so the segment
    // crosses.
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  return true;
}

}  // namespace ss::nav::testing
