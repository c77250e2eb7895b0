#pragma once
// Turns collider components into physics shapes (used by the physics system; the
// navigation system reads the same sizes for its bake).

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/ShapeSettings.h"

namespace ss {

class Collider;

/// A collider's shape in its object's space: the shape, already scaled by `scale` (the object's
/// world scale), placed at `offset` (the scaled centre, object axes, metres).
struct ScaledColliderShape {
  physics::ShapeSettings shape;
  glm::vec3 offset{0.0f};
};

/// Triangle meshes of MeshColliders by name: "plane" (1 x 1 m facing +Y), "box" (1 m cube),
/// or an OBJ file under `<assetDir>/models` (the name with or without ".obj"). Files are read once.
class ColliderMeshLibrary {
 public:
  explicit ColliderMeshLibrary(std::filesystem::path assetDir) : assetDir_(std::move(assetDir)) {}
  /// The mesh named `name`; throws std::runtime_error when the file is missing or unreadable.
  const physics::ShapeSettings& mesh(const std::string& name);

 private:
  std::filesystem::path assetDir_;
  std::map<std::string, physics::ShapeSettings> meshes_;
};

/// The shape of `collider` scaled by `scale` (absolute values are used; a sphere takes the
/// largest axis, a capsule the largest of X and Z for its radius and Y for its height).
/// Throws std::runtime_error for a mesh that cannot be loaded.
ScaledColliderShape scaledShapeOf(const Collider& collider, const glm::vec3& scale, ColliderMeshLibrary& meshes);

/// The eight corners of an axis-aligned box of `halfExtents` around `centre`, in the order
/// used by boxTriangles().
std::vector<glm::vec3> boxCorners(const glm::vec3& centre, const glm::vec3& halfExtents);
/// Twelve triangles (36 indices) over the corners of boxCorners(), outward facing.
const std::vector<std::uint32_t>& boxTriangles();

}  // namespace ss
