#pragma once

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

/// Full compilable source: header followed by the body.
std::string withHeader(ShaderDialect dialect, std::string_view body);

}  // namespace ss::render
