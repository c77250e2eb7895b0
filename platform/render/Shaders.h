#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ss::render {

/// Which flavour of GL the shaders are compiled for; decides the version line.
enum class ShaderDialect {
  DesktopCore33,  ///< "#version 330 core"
  Gles30,         ///< "#version 300 es" plus default precision lines.
};

/// One GL program's sources. Bodies are written in the subset of GLSL that GLSL ES 3.00 accepts
/// and carry no version line; `withHeader` prepends it.
struct ShaderProgramSource {
  std::string_view name;
  std::string_view vertex;
  std::string_view fragment;
};

/// Every program the GL renderer uses.
const std::vector<ShaderProgramSource>& shaderPrograms();

/// Finds a program by name; throws std::out_of_range when there is none.
const ShaderProgramSource& shaderProgram(std::string_view name);

/// The version line (and for GLES the default precision lines) for a dialect, ending in a newline.
std::string shaderHeader(ShaderDialect dialect);

/// Full compilable source: header, then the defines (whole lines), then the body.
std::string withHeader(ShaderDialect dialect, std::string_view body, std::string_view defines = {});

/// What one compiled variant of the "mesh" program does: sample the sun's shadow map, which fog
/// (the Fog mode: 0 none, 1 linear, 2 exponential) and sample the material's texture.
struct MeshVariant {
  bool shadows = false;
  int fogMode = 0;
  bool textured = false;
};

/// Every mesh variant, each at its meshVariantIndex.
inline constexpr std::size_t kMeshVariantCount = 12;
const std::vector<MeshVariant>& meshVariants();
std::size_t meshVariantIndex(const MeshVariant& variant);

/// Compiles the "overlay" program's fill tests in (partial bars and arcs); without it the
/// program draws quads whole.
inline constexpr std::string_view kOverlayFillDefine = "#define SS_FILL 1\n";

/// The "#define" lines that select a variant in the mesh program's sources.
std::string meshVariantDefines(const MeshVariant& variant);

}  // namespace ss::render
