/*
 * Builds indexed triangle meshes for simple solids and a flat grid, centred on the origin with
 * counter-clockwise faces seen from outside. Round shapes describe their outline as a
 * bottom-to-top profile, which appendRevolved turns into rings of vertices joined by triangles;
 * flat ends are added by appendDisk. Both helpers append to the mesh they are given and offset
 * their indices by the vertices already there, so parts can be combined in one mesh. Box and plane
 * write their vertices directly.
 */
#include "platform/render/MeshGenerators.h"

#include <algorithm>
#include <cmath>

namespace ss::render {
namespace {

constexpr float kPi = 3.14159265358979323846f;

/// One point of a profile swept around the Y axis: distance from the axis, height, and the
/// outward normal in the (radial, up) plane.
struct ProfilePoint {
  float radius;
  float y;
  glm::vec2 normal;
};

// Angle 0 points along +Z and a quarter turn along +X, so growing angles run counter-clockwise
// seen from above. The winding in both helpers relies on this direction.
glm::vec3 ringDirection(float angle) { return {std::sin(angle), 0.0f, std::cos(angle)}; }

/// Sweeps a bottom-to-top profile around +Y. Rows whose radius is zero (poles, apex) produce
/// one triangle per segment instead of a degenerate quad.
void appendRevolved(MeshData& mesh, const std::vector<ProfilePoint>& profile, int segments) {
  const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
  const auto rows = static_cast<int>(profile.size());
  for (int row = 0; row < rows; ++row) {
    const ProfilePoint& p = profile[static_cast<std::size_t>(row)];
    // Each ring has segments + 1 vertices: the last lies where the first does but carries u = 1
    // instead of 0, so the texture does not run backwards across the closing segment.
    for (int seg = 0; seg <= segments; ++seg) {
      const float angle = 2.0f * kPi * static_cast<float>(seg) / static_cast<float>(segments);
      const glm::vec3 dir = ringDirection(angle);
      Vertex v;
      v.position = dir * p.radius + glm::vec3(0.0f, p.y, 0.0f);
      v.normal = glm::normalize(dir * p.normal.x + glm::vec3(0.0f, p.normal.y, 0.0f));
      v.uv = {static_cast<float>(seg) / static_cast<float>(segments),
              1.0f - static_cast<float>(row) / static_cast<float>(rows - 1)};
      mesh.vertices.push_back(v);
    }
  }
  const auto stride = static_cast<std::uint32_t>(segments + 1);
  for (int row = 0; row + 1 < rows; ++row) {
    // On a zero-radius row neighbouring vertices coincide. With the bottom pinched, bl and br are
    // one point, so triangle bl-br-tr has no area and is dropped; with the top pinched the same
    // holds for tl and tr.
    const bool bottomPinched = profile[static_cast<std::size_t>(row)].radius <= 0.0f;
    const bool topPinched = profile[static_cast<std::size_t>(row) + 1].radius <= 0.0f;
    for (int seg = 0; seg < segments; ++seg) {
      const std::uint32_t bl = base + static_cast<std::uint32_t>(row) * stride + static_cast<std::uint32_t>(seg);
      const std::uint32_t br = bl + 1;
      const std::uint32_t tl = bl + stride;
      const std::uint32_t tr = tl + 1;
      if (!bottomPinched) mesh.indices.insert(mesh.indices.end(), {bl, br, tr});
      if (!topPinched) mesh.indices.insert(mesh.indices.end(), {bl, tr, tl});
    }
  }
}

/// Flat disk at height y facing +Y (up = true) or -Y.
void appendDisk(MeshData& mesh, float radius, float y, bool up, int segments) {
  const auto centre = static_cast<std::uint32_t>(mesh.vertices.size());
  const glm::vec3 normal(0.0f, up ? 1.0f : -1.0f, 0.0f);
  mesh.vertices.push_back({{0.0f, y, 0.0f}, normal, {0.5f, 0.5f}});
  for (int seg = 0; seg <= segments; ++seg) {
    const float angle = 2.0f * kPi * static_cast<float>(seg) / static_cast<float>(segments);
    const glm::vec3 dir = ringDirection(angle);
    mesh.vertices.push_back(
        {dir * radius + glm::vec3(0.0f, y, 0.0f), normal, {0.5f + 0.5f * dir.x, 0.5f - 0.5f * dir.z}});
  }
  for (int seg = 0; seg < segments; ++seg) {
    const std::uint32_t a = centre + 1 + static_cast<std::uint32_t>(seg);
    const std::uint32_t b = a + 1;
    // From +Y the rim runs counter-clockwise, so a disk facing down swaps the last two indices to
    // keep its front outward.
    if (up)
      mesh.indices.insert(mesh.indices.end(), {centre, a, b});
    else
      mesh.indices.insert(mesh.indices.end(), {centre, b, a});
  }
}

}  // namespace

MeshData makeBox(const glm::vec3& size) {
  MeshData mesh;
  const glm::vec3 half = size * 0.5f;
  struct Face {
    glm::vec3 normal, up;
  };
  // `up` sets which way the top of the picture points on each face; on the +Y face that is -Z, as
  // on makePlane.
  const Face faces[] = {
      {{1, 0, 0}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}},
      {{0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, -1}}, {{0, -1, 0}, {0, 0, 1}},
  };
  for (const Face& face : faces) {
    // This order of the cross product gives the direction to the right for someone looking at the
    // face from outside, which makes the corners below run counter-clockwise.
    const glm::vec3 right = glm::cross(face.up, face.normal);
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    const glm::vec2 corners[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const glm::vec2& c : corners) {
      // A corner of the cube from -1 to 1, scaled by half the size. For size (2, 4, 6), the +X
      // face's first corner (1, -1, 1) becomes (1, -2, 3). Faces share no vertices, so each keeps
      // its flat normal.
      const glm::vec3 unit = face.normal + right * c.x + face.up * c.y;
      mesh.vertices.push_back({unit * half, face.normal, {0.5f + 0.5f * c.x, 0.5f - 0.5f * c.y}});
    }
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  return mesh;
}

MeshData makePlane(float sizeX, float sizeZ, int subdivisions) {
  MeshData mesh;
  const int cells = std::max(1, subdivisions);
  const auto stride = static_cast<std::uint32_t>(cells + 1);
  for (int i = 0; i <= cells; ++i) {
    for (int j = 0; j <= cells; ++j) {
      const float fx = static_cast<float>(i) / static_cast<float>(cells);
      const float fz = static_cast<float>(j) / static_cast<float>(cells);
      mesh.vertices.push_back({{(fx - 0.5f) * sizeX, 0.0f, (fz - 0.5f) * sizeZ}, {0, 1, 0}, {fx, fz}});
    }
  }
  for (int i = 0; i < cells; ++i) {
    for (int j = 0; j < cells; ++j) {
      // Vertices are stored in runs along Z, so + 1 steps in Z and + stride steps in X. With 2
      // cells a side the stride is 3, and the first cell uses a = 0, b = 1, c = 4, d = 3.
      const std::uint32_t a = static_cast<std::uint32_t>(i) * stride + static_cast<std::uint32_t>(j);
      const std::uint32_t b = a + 1;
      const std::uint32_t c = b + stride;
      const std::uint32_t d = a + stride;
      mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
    }
  }
  return mesh;
}

MeshData makeSphere(float radius, int segments, int rings) {
  segments = std::max(3, segments);
  rings = std::max(2, rings);
  std::vector<ProfilePoint> profile;
  for (int r = 0; r <= rings; ++r) {
    const float phi = -0.5f * kPi + kPi * static_cast<float>(r) / static_cast<float>(rings);
    // The cosine of a rounded half pi need not be exactly 0, so the poles get a literal 0 that
    // appendRevolved's pinch test recognises.
    const bool pole = r == 0 || r == rings;
    profile.push_back({pole ? 0.0f : radius * std::cos(phi), radius * std::sin(phi), {std::cos(phi), std::sin(phi)}});
  }
  MeshData mesh;
  appendRevolved(mesh, profile, segments);
  return mesh;
}

MeshData makeCylinder(float radius, float height, int segments) {
  segments = std::max(3, segments);
  const float h = height * 0.5f;
  MeshData mesh;
  // Both rows use a purely radial normal, so the wall is shaded round while the disks stay flat.
  appendRevolved(mesh, {{radius, -h, {1, 0}}, {radius, h, {1, 0}}}, segments);
  appendDisk(mesh, radius, h, true, segments);
  appendDisk(mesh, radius, -h, false, segments);
  return mesh;
}

MeshData makeCone(float radius, float height, int segments) {
  segments = std::max(3, segments);
  const float h = height * 0.5f;
  // The side runs by (-radius, height) in the (radial, up) plane, and (height, radius) is
  // perpendicular to it. Radius 3 and height 4 give (0.8, 0.6).
  const glm::vec2 slopeNormal = glm::normalize(glm::vec2(height, radius));
  MeshData mesh;
  appendRevolved(mesh, {{radius, -h, slopeNormal}, {0.0f, h, slopeNormal}}, segments);
  appendDisk(mesh, radius, -h, false, segments);
  return mesh;
}

MeshData makeCapsule(float radius, float height, int segments, int capRings) {
  segments = std::max(3, segments);
  capRings = std::max(1, capRings);
  // `height` includes both caps: height 2 with radius 0.5 leaves 0.5 on each side of the centre. A
  // height below twice the radius clamps to 0 and yields a sphere of that radius, taller than
  // asked.
  const float halfStraight = std::max(0.0f, height * 0.5f - radius);
  std::vector<ProfilePoint> profile;
  for (int k = 0; k <= capRings; ++k) {
    const float phi = -0.5f * kPi + 0.5f * kPi * static_cast<float>(k) / static_cast<float>(capRings);
    profile.push_back({k == 0 ? 0.0f : radius * std::cos(phi),
                       -halfStraight + radius * std::sin(phi),
                       {std::cos(phi), std::sin(phi)}});
  }
  // With no straight part the equator rings coincide; keep only one of them.
  for (int k = halfStraight > 0.0f ? 0 : 1; k <= capRings; ++k) {
    const float phi = 0.5f * kPi * static_cast<float>(k) / static_cast<float>(capRings);
    // The first row of this upper cap and the last of the lower one have equal radius, so the
    // quads joining them form the straight wall without rows of its own.
    profile.push_back({k == capRings ? 0.0f : radius * std::cos(phi),
                       halfStraight + radius * std::sin(phi),
                       {std::cos(phi), std::sin(phi)}});
  }
  MeshData mesh;
  appendRevolved(mesh, profile, segments);
  return mesh;
}

}  // namespace ss::render
