/*
 * Builds basic shapes and judges them by geometry instead of by stored vertex lists. A table of
 * cases feeds two parameterised tests: one checks indices, normals and winding, the other pairs up
 * edges and measures the volume of the closed shapes. Plain tests after them pin exact counts,
 * sizes and the lower limit on segments. Edges are compared by rounded position, because vertices
 * at the same place may differ in normal or texture coordinate.
 */
#include "platform/render/MeshGenerators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>

namespace ss::render {
namespace {

constexpr float kPi = 3.14159265358979323846f;

// One shape and what is expected of it. It holds a function and not a mesh, so each test builds
// its own and nothing is generated while the table is set up.
struct GeneratorCase {
  std::string name;
  std::function<MeshData()> make;
  bool closed;
  float expectedVolume;   ///< Closed meshes only.
  float volumeTolerance;  ///< Relative; tessellated curves lose a little volume.
};

// GoogleTest prints a failing parameter through this operator, which gives the shape's name in
// place of raw bytes.
std::ostream& operator<<(std::ostream& os, const GeneratorCase& c) { return os << c.name; }

/// Signed volume by the divergence theorem: positive only when triangles wind outward.
float signedVolume(const MeshData& mesh) {
  // Summed in double because the terms can have both signs and partly cancel.
  double volume = 0.0;
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const glm::vec3& a = mesh.vertices[mesh.indices[i]].position;
    const glm::vec3& b = mesh.vertices[mesh.indices[i + 1]].position;
    const glm::vec3& c = mesh.vertices[mesh.indices[i + 2]].position;
    // Each triangle forms a tetrahedron with the origin, whose signed volume is a . (b x c) / 6.
    // Parts outside the mesh cancel out when it is closed, so the origin need not lie inside; for
    // an open mesh the sum means nothing.
    volume += glm::dot(a, glm::cross(b, c)) / 6.0;
  }
  return static_cast<float>(volume);
}

using WeldedPoint = std::tuple<long, long, long>;
WeldedPoint weld(const glm::vec3& p) {
  return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

// Needs no state of its own; the base class supplies GetParam().
class MeshGeneratorTest : public ::testing::TestWithParam<GeneratorCase> {};

TEST_P(MeshGeneratorTest, IndicesNormalsAndWindingAreSound) {
  const MeshData mesh = GetParam().make();
  ASSERT_GT(mesh.triangleCount(), 0u);
  ASSERT_EQ(mesh.indices.size() % 3, 0u);
  // Must pass before the loops below, which use the indices without checking them again.
  for (std::uint32_t index : mesh.indices) ASSERT_LT(index, mesh.vertices.size());
  for (const Vertex& v : mesh.vertices) {
    EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    // Only u is checked, with a small margin for rounding at both ends.
    EXPECT_GE(v.uv.x, -1e-5f);
    EXPECT_LE(v.uv.x, 1.0f + 1e-5f);
  }
  // Each non-degenerate triangle faces the same way as its vertex normals (no flipped faces).
  for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
    const Vertex& a = mesh.vertices[mesh.indices[i]];
    const Vertex& b = mesh.vertices[mesh.indices[i + 1]];
    const Vertex& c = mesh.vertices[mesh.indices[i + 2]];
    const glm::vec3 faceNormal = glm::cross(b.position - a.position, c.position - a.position);
    // A triangle without area has no facing, and the sign test below would then say nothing about
    // its winding.
    ASSERT_GT(glm::length(faceNormal), 1e-7f) << "degenerate triangle " << i / 3;
    // The sum is left unnormalised, since only the sign of the dot product matters.
    const glm::vec3 averaged = a.normal + b.normal + c.normal;
    EXPECT_GT(glm::dot(faceNormal, averaged), 0.0f) << "triangle " << i / 3 << " winds against its normals";
  }
}

TEST_P(MeshGeneratorTest, ClosedMeshesAreWatertightWithOutwardVolume) {
  const GeneratorCase& c = GetParam();
  if (!c.closed) GTEST_SKIP() << "open surface";
  const MeshData mesh = c.make();
  // Every directed edge between welded positions must be matched by exactly one opposite edge.
  std::map<std::pair<WeldedPoint, WeldedPoint>, int> directed;
  for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
    // Takes the edges 0-1, 1-2 and 2-0; the remainder brings the last one back to the first
    // corner. A new map entry starts at zero, so each count is the number of uses in that
    // direction.
    for (int k = 0; k < 3; ++k) {
      const WeldedPoint from = weld(mesh.vertices[mesh.indices[i + static_cast<std::size_t>(k)]].position);
      const WeldedPoint to = weld(mesh.vertices[mesh.indices[i + static_cast<std::size_t>((k + 1) % 3)]].position);
      ++directed[{from, to}];
    }
  }
  for (const auto& [edge, count] : directed) {
    // Two neighbours that wind alike run along their shared edge in opposite directions. A count
    // of 2 therefore means a flipped or doubled triangle.
    EXPECT_EQ(count, 1) << "edge used twice in one direction";
    const auto opposite = directed.find({edge.second, edge.first});
    // Must stop here when there is no opposite edge, since the next line reads through the
    // iterator.
    ASSERT_NE(opposite, directed.end()) << "open edge";
    EXPECT_EQ(opposite->second, 1);
  }
  // The tolerance grows with the shape: the sphere's volume is about 4.189, so 2 percent allows
  // about 0.084 either way.
  EXPECT_NEAR(signedVolume(mesh), c.expectedVolume, c.expectedVolume * c.volumeTolerance);
}

// The expected volumes come from the textbook formulas. The capsule's 3.0 is its full height: less
// two radii of 0.5 it leaves a straight part of 2.0, plus one whole sphere. At height 0.2 the caps
// alone are taller, so just the sphere is expected. The names become test names, so they must be
// unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Shapes, MeshGeneratorTest,
    ::testing::Values(GeneratorCase{"box",
                                    [] {
                                      return makeBox({2.0f, 3.0f, 4.0f});
                                    },
                                    true, 24.0f, 1e-4f},
                      GeneratorCase{"sphere", [] { return makeSphere(1.0f, 48, 32); }, true, 4.0f / 3.0f * kPi, 0.02f},
                      GeneratorCase{"cylinder", [] { return makeCylinder(0.5f, 2.0f, 64); }, true, kPi * 0.25f * 2.0f,
                                    0.01f},
                      GeneratorCase{"cone", [] { return makeCone(1.0f, 3.0f, 64); }, true, kPi * 3.0f / 3.0f, 0.01f},
                      GeneratorCase{"capsule", [] { return makeCapsule(0.5f, 3.0f, 48, 12); }, true,
                                    kPi * 0.25f * 2.0f + 4.0f / 3.0f * kPi * 0.125f, 0.02f},
                      GeneratorCase{"capsule_without_straight_part", [] { return makeCapsule(0.5f, 0.2f, 48, 12); },
                                    true, 4.0f / 3.0f * kPi * 0.125f, 0.02f},
                      GeneratorCase{"plane", [] { return makePlane(4.0f, 2.0f, 3); }, false, 0.0f, 0.0f}),
    [](const ::testing::TestParamInfo<GeneratorCase>& info) { return info.param.name; });

TEST(MeshGenerators, PlaneFacesUpAndCoversItsSize) {
  // Three segments each way give 4 * 4 = 16 vertices and 3 * 3 * 2 = 18 triangles.
  const MeshData plane = makePlane(4.0f, 2.0f, 3);
  EXPECT_EQ(plane.vertices.size(), 16u);
  EXPECT_EQ(plane.triangleCount(), 18u);
  float area = 0.0f;
  for (std::size_t i = 0; i < plane.indices.size(); i += 3) {
    const glm::vec3 n =
        glm::cross(plane.vertices[plane.indices[i + 1]].position - plane.vertices[plane.indices[i]].position,
                   plane.vertices[plane.indices[i + 2]].position - plane.vertices[plane.indices[i]].position);
    EXPECT_GT(n.y, 0.0f);
    // The cross product is as long as twice the triangle's area. The sum must be 4 * 2 = 8, which
    // shows there are no gaps or overlaps.
    area += 0.5f * glm::length(n);
  }
  EXPECT_NEAR(area, 8.0f, 1e-4f);
}

TEST(MeshGenerators, BoxHasFlatFacesWithFourVerticesEach) {
  // Corners are not shared between faces, since each face needs its own normal: 6 * 4 = 24. The
  // default box has sides of 1 around the origin, which puts each face 0.5 along its normal.
  const MeshData box = makeBox();
  EXPECT_EQ(box.vertices.size(), 24u);
  EXPECT_EQ(box.triangleCount(), 12u);
  for (const Vertex& v : box.vertices) {
    // Each vertex lies on the face its normal names.
    EXPECT_NEAR(glm::dot(v.position, v.normal), 0.5f, 1e-6f);
  }
}

TEST(MeshGenerators, TooFewSegmentsAreRaisedToTheMinimum) {
  // One segment is asked for, but a ring needs at least three points to enclose any area.
  const MeshData cylinder = makeCylinder(0.5f, 1.0f, 1);
  // Three segments: 3 side quads (6 triangles) and two 3-triangle caps.
  EXPECT_EQ(cylinder.triangleCount(), 12u);
}

}  // namespace
}  // namespace ss::render
