/*
 * Builds the physics shape of a collider component at its object's world scale, along with the
 * triangle data that box and mesh shapes need. scaledShapeOf() finds the collider's kind by
 * dynamic_cast and sizes the primitives directly; for a mesh it asks the library for the unscaled
 * triangles and scales a copy. The library keeps those triangles by name, so colliders at
 * different scales share one loaded mesh.
 */
#include "platform/physics/ColliderShapes.h"

#include <tiny_obj_loader.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/files/Files.h"
#include "platform/physics/Colliders.h"

namespace ss {

namespace {

// The winding makes the plane face +Y: for triangle 0, 2, 1 the edges (1, 0, 1) and (1, 0, 0) have
// the cross product (0, 1, 0).
physics::ShapeSettings planeMesh() {
  return physics::ShapeSettings::triangleMesh({{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}},
                                              {0, 2, 1, 0, 3, 2});
}

physics::ShapeSettings readObj(const std::filesystem::path& file) {
  tinyobj::ObjReader reader;
  tinyobj::ObjReaderConfig config;
  // Faces with more corners are split here, because the indices are used three to a triangle.
  config.triangulate = true;
  const std::string text = files::readBytes(
      file, {.label = "MeshCollider: " + file.string(), .kind = "model", .maxBytes = files::kMaxModelFileBytes});
  if (!reader.ParseFromString(text, "", config))
    throw std::runtime_error("MeshCollider: cannot read " + file.string() + ": " + reader.Error());
  const auto& positions = reader.GetAttrib().vertices;
  std::vector<glm::vec3> vertices;
  vertices.reserve(positions.size() / 3);
  for (std::size_t i = 0; i + 2 < positions.size(); i += 3)
    vertices.emplace_back(positions[i], positions[i + 1], positions[i + 2]);
  std::vector<std::uint32_t> indices;
  for (const auto& shape : reader.GetShapes())
    for (const auto& index : shape.mesh.indices) indices.push_back(static_cast<std::uint32_t>(index.vertex_index));
  if (vertices.empty() || indices.empty())
    throw std::runtime_error("MeshCollider: " + file.string() + " has no triangles");
  return physics::ShapeSettings::triangleMesh(std::move(vertices), std::move(indices));
}

physics::ShapeSettings scaledMesh(const physics::ShapeSettings& mesh, const glm::vec3& scale) {
  // Works on a copy: `mesh` is the library's cached entry and must stay unscaled.
  physics::ShapeSettings out = mesh;
  for (glm::vec3& v : out.vertices) v *= scale;
  // A mirrored scale turns the triangles inside out; flip them back.
  if (scale.x * scale.y * scale.z < 0.0f)
    for (std::size_t i = 0; i + 2 < out.indices.size(); i += 3) std::swap(out.indices[i + 1], out.indices[i + 2]);
  return out;
}

}  // namespace

const physics::ShapeSettings& ColliderMeshLibrary::mesh(const std::string& name) {
  if (auto it = meshes_.find(name); it != meshes_.end()) return it->second;
  physics::ShapeSettings shape;
  if (name == "plane") {
    shape = planeMesh();
  } else if (name == "box") {
    shape = physics::ShapeSettings::triangleMesh(boxCorners(glm::vec3(0.0f), glm::vec3(0.5f)), boxTriangles());
  } else {
    std::filesystem::path file = assetDir_ / "models" / name;
    // "rock" becomes models/rock.obj. If that does not exist, the name is tried as given, directly
    // under the asset directory.
    if (file.extension() != ".obj") file += ".obj";
    if (!files::exists(file)) file = assetDir_ / name;
    shape = readObj(file);
  }
  // A map keeps references to its entries valid through later inserts, so the result stays usable.
  // A mesh that failed to load threw before this and is not remembered.
  return meshes_.emplace(name, std::move(shape)).first->second;
}

ScaledColliderShape scaledShapeOf(const Collider& collider, const glm::vec3& scale, ColliderMeshLibrary& meshes) {
  const glm::vec3 size = glm::abs(scale);
  ScaledColliderShape out;
  // The signed scale mirrors the centre together with the object; box, sphere and capsule sizes
  // use the absolute one.
  out.offset = collider.center * scale;
  if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
    out.shape = physics::ShapeSettings::box(glm::abs(box->size) * 0.5f * size);
  } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
    out.shape = physics::ShapeSettings::sphere(sphere->radius * std::max({size.x, size.y, size.z}));
  } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
    const float radius = capsule->radius * std::max(size.x, size.z);
    // The height never drops below the two caps: radius 0.5 and height 2 at scale (3, 1, 1) give
    // radius 1.5 and height 3.
    out.shape = physics::ShapeSettings::capsule(radius, std::max(capsule->height * size.y, 2.0f * radius));
  } else if (const auto* mesh = dynamic_cast<const MeshCollider*>(&collider)) {
    out.shape = scaledMesh(meshes.mesh(mesh->mesh), scale);
  } else {
    throw std::runtime_error("collider of an unknown kind");
  }
  return out;
}

std::vector<glm::vec3> boxCorners(const glm::vec3& centre, const glm::vec3& halfExtents) {
  std::vector<glm::vec3> corners;
  corners.reserve(8);
  // Corner 5 (binary 101) lies at +X, -Y, +Z.
  for (int i = 0; i < 8; ++i)
    corners.push_back(centre +
                      halfExtents * glm::vec3((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f));
  return corners;
}

const std::vector<std::uint32_t>& boxTriangles() {
  // Corner i has +X when bit 0 is set, +Y for bit 1, +Z for bit 2.
  static const std::vector<std::uint32_t> triangles{
      0, 4, 6, 0, 6, 2,  // -X
      1, 3, 7, 1, 7, 5,  // +X
      0, 1, 5, 0, 5, 4,  // -Y
      2, 6, 7, 2, 7, 3,  // +Y
      0, 2, 3, 0, 3, 1,  // -Z
      4, 5, 7, 4, 7, 6,  // +Z
  };
  return triangles;
}

}  // namespace ss
