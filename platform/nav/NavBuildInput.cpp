#include "platform/nav/NavBuildInput.h"

namespace ss::nav {

void NavBuildInput::addGroundRectangle(const glm::vec2& min, const glm::vec2& max, float y) {
  const auto base = static_cast<std::uint32_t>(groundVertices.size());
  groundVertices.insert(groundVertices.end(),
                        {{min.x, y, min.y}, {max.x, y, min.y}, {max.x, y, max.y}, {min.x, y, max.y}});
  // Counter-clockwise seen from above, so the faces point up.
  groundIndices.insert(groundIndices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

void NavBuildInput::addBoxObstacle(const glm::vec3& c, const glm::vec3& h) {
  const auto base = static_cast<std::uint32_t>(obstacleVertices.size());
  for (int i = 0; i < 8; ++i) {
    obstacleVertices.push_back(
        {c.x + ((i & 1) ? h.x : -h.x), c.y + ((i & 2) ? h.y : -h.y), c.z + ((i & 4) ? h.z : -h.z)});
  }
  // Obstacles are rasterised as solid whatever their winding; faces are listed by side.
  static constexpr std::uint32_t kFaces[36] = {
      0, 1, 3, 0, 3, 2,  // bottom (y-)
      4, 6, 7, 4, 7, 5,  // top    (y+)
      0, 4, 5, 0, 5, 1,  // z-
      2, 3, 7, 2, 7, 6,  // z+
      0, 2, 6, 0, 6, 4,  // x-
      1, 5, 7, 1, 7, 3,  // x+
  };
  for (std::uint32_t i : kFaces) obstacleIndices.push_back(base + i);
}

}  // namespace ss::nav
