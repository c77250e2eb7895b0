#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace ss::render {

/// One vertex of a triangle mesh: position and normal in the mesh's local space (metres), texture uv
/// with v = 0 at the top row of the picture.
struct Vertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec2 uv{0.0f};
};

/// CPU copy of an indexed triangle list (counter-clockwise front faces), ready to upload to a renderer.
struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;  ///< Three per triangle, each < vertices.size().

  /// Number of triangles described by the index list.
  [[nodiscard]] std::size_t triangleCount() const { return indices.size() / 3; }
};

}  // namespace ss::render
