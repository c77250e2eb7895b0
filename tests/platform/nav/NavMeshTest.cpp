// Baking and querying a real Recast/Detour mesh.

#include <gtest/gtest.h>

#include "NavTestScene.h"
#include "platform/nav/NavMeshBaker.h"

namespace ss::nav {
namespace {

using namespace ss::nav::testing;

// The mesh is baked once for the whole suite and shared through a static pointer, since the tests
// only query it. It is released after the last test of the suite.
class SlalomMesh : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { mesh = std::make_unique<NavMesh>(NavMeshBaker::bake(slalomLevel())); }
  static void TearDownTestSuite() { mesh.reset(); }
  static std::unique_ptr<NavMesh> mesh;
};
std::unique_ptr<NavMesh> SlalomMesh::mesh;

TEST_F(SlalomMesh, PathWindsAroundTheBoxesAndKeepsTheAgentRadius) {
  const NavPath path = mesh->findPath(kStart, kGoal);
  ASSERT_TRUE(path.complete);
  ASSERT_GE(path.corners.size(), 4u) << "a straight line would cross the boxes";
  EXPECT_NEAR(glm::distance(path.corners.front(), kStart), 0.0f, 0.3f);
  EXPECT_NEAR(glm::distance(path.corners.back(), kGoal), 0.0f, 0.3f);
  float length = 0.0f;
  for (std::size_t i = 1; i < path.corners.size(); ++i) {
    length += glm::distance(path.corners[i - 1], path.corners[i]);
    for (const Box& box : kBoxes) {
      // Corners sit on the eroded border; allow one voxel of slack below the 0.5 m radius.
      EXPECT_FALSE(segmentCrossesFootprint(path.corners[i - 1], path.corners[i], box, 0.5f - 0.31f))
          << "segment " << i << " cuts box at x=" << box.centre.x;
    }
  }
  // Rounding the wall ends near z = 8.5, -8.5 and 8.5 at x = -6, 0 and 6 takes roughly 12 + 18 +
  // 18 + 12 = 60 m, so 50 leaves room for how the corners are cut.
  EXPECT_GT(length, 50.0f) << "the slalom is much longer than the 30 m straight line";
}

// The roof case starts at y = 2, the top of the middle box, and must still come down to the
// ground. The last query lies 40 m beyond the ground's edge at z = 20, where no point may be
// returned.
TEST_F(SlalomMesh, NearestPointTable) {
  struct Case {
    const char* name;
    glm::vec3 query;
    bool found;
    float minBoxDistance;  // the answer keeps at least this far from every box footprint
  } cases[] = {
      {"open ground answers itself", {-15, 0.5f, 5}, true, 1.0f},
      {"inside a box moves out of it", {0, 0, 0}, true, 0.4f},
      {"on a roof moves down beside the box", {0, 2, 10}, true, 0.4f},
      {"far off the ground is not found", {0, 0, 60}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<glm::vec3> p = mesh->nearestPoint(c.query);
    ASSERT_EQ(p.has_value(), c.found);
    // The case that expects no point ends here, as there is nothing to measure.
    if (!p) continue;
    EXPECT_NEAR(p->y, 0.0f, 0.25f);
    for (const Box& box : kBoxes) EXPECT_GE(distanceToFootprint(*p, box), c.minBoxDistance);
  }
}

TEST_F(SlalomMesh, RaycastStopsAtAWall) {
  const std::optional<NavRaycastHit> blocked = mesh->raycast(kStart, kGoal);
  ASSERT_TRUE(blocked.has_value());
  EXPECT_TRUE(blocked->blocked);
  // The first box is centred at x = -6 with half width 1, so its near face is at -7 and the 0.5 m
  // agent radius stops the ray at -7.5.
  EXPECT_NEAR(blocked->point.x, -7.5f, 0.35f) << "stops the agent radius before the first box";
  const std::optional<NavRaycastHit> clear = mesh->raycast({-15, 0, -15}, {-15, 0, 15});
  ASSERT_TRUE(clear.has_value());
  EXPECT_FALSE(clear->blocked) << "the start lane is open from south to north";
}

TEST(NavMeshBaker, RejectsBadInput) {
  NavBuildInput empty;
  EXPECT_THROW(NavMeshBaker::bake(empty), std::invalid_argument);
  NavBuildInput badIndex = slalomLevel();
  // Three indices are added so that the list still consists of whole triangles and the
  // out-of-range 999 is the only thing wrong with it.
  badIndex.groundIndices.push_back(999);
  badIndex.groundIndices.push_back(0);
  badIndex.groundIndices.push_back(1);
  EXPECT_THROW(NavMeshBaker::bake(badIndex), std::invalid_argument);
  NavBuildSettings zeroCell;
  zeroCell.cellSize = 0.0f;
  EXPECT_THROW(NavMeshBaker::bake(slalomLevel(), zeroCell), std::invalid_argument);
  // Ground too steep to walk leaves nothing.
  NavBuildInput wall;
  // The quad rises 10 m over 0.1 m of depth, so it is almost vertical. The input is well formed,
  // which is why a different exception is expected from the one for bad arguments.
  wall.groundVertices = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0.1f}, {0, 10, 0.1f}};
  wall.groundIndices = {0, 1, 2, 0, 2, 3};
  EXPECT_THROW(NavMeshBaker::bake(wall), NavBuildError);
}

TEST(NavMesh, RejectsDataDetourCannotRead) {
  std::string error;
  EXPECT_FALSE(NavMesh::fromTileData({1, 2, 3}, &error).has_value());
  EXPECT_FALSE(error.empty());
  // Three bytes are too short for a Detour tile header. This block is long enough for one, so here
  // the contents have to be what is refused.
  std::vector<unsigned char> junk(4096, 0xAB);
  EXPECT_FALSE(NavMesh::fromTileData(junk, &error).has_value());
}

}  // namespace
}  // namespace ss::nav
