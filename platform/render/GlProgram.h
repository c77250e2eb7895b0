#pragma once

#include "platform/render/Shaders.h"

#include <epoxy/gl.h>

namespace ss::render {

/// A linked GL program built from one ShaderProgramSource with the dialect's version line.
class GlProgram {
 public:
  GlProgram() = default;
  /// Compiles and links; throws std::runtime_error with the program name and GL's log on failure.
  /// `defines` ("#define" lines) go after the version line in both stages.
  GlProgram(ShaderDialect dialect, const ShaderProgramSource& source, std::string_view defines = {});
  ~GlProgram();
  GlProgram(GlProgram&& other) noexcept;
  GlProgram& operator=(GlProgram&& other) noexcept;
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  [[nodiscard]] GLuint id() const { return id_; }
  /// Location of a uniform, -1 when the program has none of that name (GL ignores -1).
  [[nodiscard]] GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }

 private:
  GLuint id_ = 0;
};

}  // namespace ss::render
