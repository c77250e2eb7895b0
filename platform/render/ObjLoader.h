#pragma once

#include "platform/render/MeshData.h"

#include <string>

namespace ss::render {

/// Reads a Wavefront OBJ file (all shapes merged, faces triangulated) into one mesh in the file's
/// units. Faces without normals get flat normals; missing uvs are zero. Throws LoadError naming
/// the file when it cannot be read or holds no triangles.
MeshData loadObjMesh(const std::string& path);

}  // namespace ss::render
