/*
 * Parses model text with tinyobjloader and flattens its shapes into one indexed triangle mesh.
 * Each triangle is handled in two passes: the first checks and gathers its three positions, from
 * which a face normal is computed, and the second emits its corners, reusing earlier vertices
 * where it can. Failures to read, parse or index positions, and a result without triangles, leave
 * as LoadError.
 */
#include "platform/render/ObjLoader.h"

#include "platform/files/Files.h"
#include "platform/render/Handles.h"

#include <tiny_obj_loader.h>

#include <map>
#include <tuple>

namespace ss::render {

MeshData loadObjMesh(const std::string& path) {
  tinyobj::ObjReaderConfig config;
  config.triangulate = true;
  config.vertex_color = false;
  tinyobj::ObjReader reader;
  std::string text;
  try {
    text = files::readBytes(path, {.label = {}, .kind = "model", .maxBytes = files::kMaxModelFileBytes});
  } catch (const files::FileError& e) {
    // Callers then have one error type to handle, whether reading or parsing failed.
    throw LoadError(e.what());
  }
  // The models name no material files: their colours come from the palette picture.
  if (!reader.ParseFromString(text, "", config)) {
    throw LoadError("cannot read model '" + path + "': " + reader.Error());
  }
  const tinyobj::attrib_t& attrib = reader.GetAttrib();
  MeshData mesh;
  // Maps position, normal and uv indices to the vertex already emitted for them. It lives across
  // shapes, so corners are shared between shapes too: a second corner (4, 2, 7) adds only an
  // index.
  std::map<std::tuple<int, int, int>, std::uint32_t> welded;
  for (const tinyobj::shape_t& shape : reader.GetShapes()) {
    const auto& indices = shape.mesh.indices;
    for (std::size_t tri = 0; tri + 2 < indices.size(); tri += 3) {
      glm::vec3 corners[3];
      for (int k = 0; k < 3; ++k) {
        const auto vi = static_cast<std::size_t>(indices[tri + static_cast<std::size_t>(k)].vertex_index);
        // A negative index is caught here as well: -1 becomes the largest size_t, and 3 * vi + 2
        // wraps round to that same largest value, which is beyond the array.
        if (3 * vi + 2 >= attrib.vertices.size()) throw LoadError("model '" + path + "' has a bad vertex index");
        corners[k] = {attrib.vertices[3 * vi], attrib.vertices[3 * vi + 1], attrib.vertices[3 * vi + 2]};
      }
      const glm::vec3 cross = glm::cross(corners[1] - corners[0], corners[2] - corners[0]);
      const float area = glm::length(cross);
      // A triangle with no area has no direction of its own; straight up avoids dividing by zero.
      const glm::vec3 flatNormal = area > 0.0f ? cross / area : glm::vec3(0, 1, 0);
      for (int k = 0; k < 3; ++k) {
        const tinyobj::index_t& idx = indices[tri + static_cast<std::size_t>(k)];
        // Corners without a normal are not shared: each takes its own face's normal.
        const bool hasNormal =
            idx.normal_index >= 0 && 3 * static_cast<std::size_t>(idx.normal_index) + 2 < attrib.normals.size();
        const auto key = std::make_tuple(idx.vertex_index, hasNormal ? idx.normal_index : -1, idx.texcoord_index);
        if (hasNormal) {
          if (auto found = welded.find(key); found != welded.end()) {
            mesh.indices.push_back(found->second);
            continue;
          }
        }
        Vertex v;
        v.position = corners[k];
        if (hasNormal) {
          const auto ni = static_cast<std::size_t>(idx.normal_index);
          v.normal =
              glm::normalize(glm::vec3(attrib.normals[3 * ni], attrib.normals[3 * ni + 1], attrib.normals[3 * ni + 2]));
        } else {
          v.normal = flatNormal;
        }
        // A missing or out-of-range uv index is tolerated, unlike a bad position index: the vertex
        // keeps its initial uv.
        if (idx.texcoord_index >= 0 && 2 * static_cast<std::size_t>(idx.texcoord_index) + 1 < attrib.texcoords.size()) {
          const auto ti = static_cast<std::size_t>(idx.texcoord_index);
          // OBJ puts v = 0 at the bottom of the picture; our meshes put it at the top.
          v.uv = {attrib.texcoords[2 * ti], 1.0f - attrib.texcoords[2 * ti + 1]};
        }
        const auto index = static_cast<std::uint32_t>(mesh.vertices.size());
        mesh.vertices.push_back(v);
        mesh.indices.push_back(index);
        if (hasNormal) welded.emplace(key, index);
      }
    }
  }
  if (mesh.indices.empty()) throw LoadError("model '" + path + "' holds no triangles");
  return mesh;
}

}  // namespace ss::render
