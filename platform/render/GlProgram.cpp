/*
 * Builds a linked GL program from two shader stages: each compiles to a temporary shader object,
 * linking joins them, and only the program id outlives the constructor, held by one GlProgram at a
 * time.
 */
#include "platform/render/GlProgram.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace ss::render {
namespace {

// The caller owns the returned shader; on failure it is deleted before the throw.
GLuint compile(GLenum stage, const std::string& source, std::string_view programName) {
  const GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
    glDeleteShader(shader);
    throw std::runtime_error("shader '" + std::string(programName) +
                             (stage == GL_VERTEX_SHADER ? "' vertex" : "' fragment") +
                             " stage does not compile: " + log);
  }
  return shader;
}

}  // namespace

GlProgram::GlProgram(ShaderDialect dialect, const ShaderProgramSource& source, std::string_view defines) {
  const GLuint vs = compile(GL_VERTEX_SHADER, withHeader(dialect, source.vertex, defines), source.name);
  GLuint fs = 0;
  // No object owns the vertex shader yet, so a failing fragment stage must release it here.
  try {
    fs = compile(GL_FRAGMENT_SHADER, withHeader(dialect, source.fragment, defines), source.name);
  } catch (...) {
    glDeleteShader(vs);
    throw;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // GL only marks attached shaders for deletion; they go when the program does.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    char log[2048] = {};
    glGetProgramInfoLog(id_, sizeof(log), nullptr, log);
    // A throwing constructor never reaches the destructor, so the program is deleted here.
    glDeleteProgram(id_);
    id_ = 0;
    throw std::runtime_error("shader '" + std::string(source.name) + "' does not link: " + log);
  }
}

GlProgram::~GlProgram() {
  if (id_ != 0) glDeleteProgram(id_);
}

GlProgram::GlProgram(GlProgram&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
  // Without this check, self-assignment would keep the id of a program just deleted.
  if (this != &other) {
    if (id_ != 0) glDeleteProgram(id_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

}  // namespace ss::render
