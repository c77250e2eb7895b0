/*
 * Turns a tree of shape settings into Bullet shapes, checking values as it goes. The recursion
 * appends each shape, mesh interface and array to the containers of one OwnedShape, children
 * before their compound, so the root comes last. Bullet links these objects by raw pointer, so
 * they must stay alive together while the root is in use. A failed check throws, and unwinding
 * frees whatever was built.
 */
#include "platform/physics/ShapeFactory.h"

#include <btBulletCollisionCommon.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/physics/BulletConvert.h"

namespace ss::physics {

// Defined here because the header only forward-declares the Bullet types, and the unique_ptr
// members need them complete to delete them.
OwnedShape::OwnedShape() = default;
OwnedShape::~OwnedShape() = default;

namespace {

bool positiveFinite(float v) { return std::isfinite(v) && v > 0.0f; }

void fail(const std::string& what) { throw std::invalid_argument("physics shape: " + what); }

// The returned pointer is borrowed; `shapes` owns the object. `hasMesh` is set but never cleared,
// so a mesh at any depth marks the whole tree.
btCollisionShape* buildInto(const ShapeSettings& s, std::vector<std::unique_ptr<btCollisionShape>>& shapes,
                            std::vector<std::unique_ptr<btStridingMeshInterface>>& meshes,
                            std::vector<std::vector<float>>& vertexData, std::vector<std::vector<int>>& indexData,
                            bool& hasMesh) {
  std::unique_ptr<btCollisionShape> shape;
  switch (s.kind) {
    case ShapeSettings::Kind::Box:
      if (!positiveFinite(s.halfExtents.x) || !positiveFinite(s.halfExtents.y) || !positiveFinite(s.halfExtents.z))
        fail("box half extents must be positive");
      shape = std::make_unique<btBoxShape>(toBullet(s.halfExtents));
      break;
    case ShapeSettings::Kind::Sphere:
      if (!positiveFinite(s.radius)) fail("sphere radius must be positive");
      shape = std::make_unique<btSphereShape>(s.radius);
      break;
    case ShapeSettings::Kind::Capsule:
      // Radius 0.5 and height 2 leave a straight part of 1; a height below 1 clamps to 0.
      if (!positiveFinite(s.radius) || !std::isfinite(s.height)) fail("capsule radius must be positive");
      // Bullet's capsule height is the straight part between the two caps.
      shape = std::make_unique<btCapsuleShape>(s.radius, std::max(0.0f, s.height - 2.0f * s.radius));
      break;
    case ShapeSettings::Kind::TriangleMesh: {
      if (s.vertices.empty() || s.indices.empty() || s.indices.size() % 3 != 0)
        fail("triangle mesh needs vertices and a multiple of three indices");
      std::vector<float>& verts = vertexData.emplace_back();
      verts.reserve(s.vertices.size() * 3);
      for (const glm::vec3& v : s.vertices) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) fail("mesh vertex is not finite");
        verts.insert(verts.end(), {v.x, v.y, v.z});
      }
      std::vector<int>& idx = indexData.emplace_back();
      idx.reserve(s.indices.size());
      for (std::uint32_t i : s.indices) {
        // Bullet does not check indices, so a bad one would read outside the vertex array.
        if (i >= s.vertices.size()) fail("mesh index " + std::to_string(i) + " is out of range");
        idx.push_back(static_cast<int>(i));
      }
      // Stores pointers into both arrays, not copies. Later growth of the outer vectors moves the
      // inner ones but keeps their buffers, so the pointers hold.
      auto array = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(idx.size() / 3), idx.data(), static_cast<int>(3 * sizeof(int)),
          static_cast<int>(s.vertices.size()), verts.data(), static_cast<int>(3 * sizeof(float)));
      // Builds its tree from the triangles right here, so the arrays must already be filled.
      shape = std::make_unique<btBvhTriangleMeshShape>(array.get(), true);
      meshes.push_back(std::move(array));
      hasMesh = true;
      break;
    }
    case ShapeSettings::Kind::Compound: {
      if (s.children.empty()) fail("compound needs at least one child");
      auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(s.children.size()));
      for (const CompoundChild& child : s.children) {
        btCollisionShape* part = buildInto(child.shape, shapes, meshes, vertexData, indexData, hasMesh);
        compound->addChildShape(toBullet(child.position, child.rotation), part);
      }
      shape = std::move(compound);
      break;
    }
  }
  // Taken before the move, which leaves `shape` null.
  btCollisionShape* raw = shape.get();
  shapes.push_back(std::move(shape));
  return raw;
}

}  // namespace

std::unique_ptr<OwnedShape> buildShape(const ShapeSettings& settings) {
  auto owned = std::make_unique<OwnedShape>();
  owned->root_ = buildInto(settings, owned->shapes_, owned->meshes_, owned->vertexData_, owned->indexData_,
                           owned->hasTriangleMesh_);
  return owned;
}

}  // namespace ss::physics
