#pragma once
// Builds Bullet collision shapes from ShapeSettings (internal to the physics module).

#include <memory>
#include <vector>

#include "platform/physics/ShapeSettings.h"

class btCollisionShape;
class btStridingMeshInterface;

namespace ss::physics {

/// A Bullet shape with everything it references (child shapes, mesh arrays).
class OwnedShape {
 public:
  OwnedShape();
  ~OwnedShape();
  OwnedShape(const OwnedShape&) = delete;
  OwnedShape& operator=(const OwnedShape&) = delete;

  btCollisionShape* shape() const { return root_; }
  /// True when the shape (or a child of it) is a triangle mesh, which only static bodies may use.
  bool hasTriangleMesh() const { return hasTriangleMesh_; }

 private:
  friend std::unique_ptr<OwnedShape> buildShape(const ShapeSettings& settings);
  btCollisionShape* root_ = nullptr;
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btStridingMeshInterface>> meshes_;
  std::vector<std::vector<float>> vertexData_;
  std::vector<std::vector<int>> indexData_;
  bool hasTriangleMesh_ = false;
};

/// Builds the shape; throws std::invalid_argument for sizes that are not positive and finite,
/// empty or malformed meshes, and empty compounds.
std::unique_ptr<OwnedShape> buildShape(const ShapeSettings& settings);

}  // namespace ss::physics
