#pragma once

#include "platform/render/Handles.h"

#include <glm/glm.hpp>

namespace ss::render {

/// Surface description of a mesh. Linear 0..1 colours.
struct Material {
  glm::vec4 baseColor{1.0f};  ///< Multiplies the texture; alpha is used when `transparent`.
  TextureId texture{};        ///< Optional; no texture samples plain white.
  glm::vec3 emissive{0.0f};   ///< Added after lighting; shadows do not darken it.
  bool unlit = false;         ///< Ignore lights and shadows: colour = base * texture + emissive.
  bool transparent = false;   ///< Alpha blended, drawn after opaque items, back to front, casts no shadow.
};

}  // namespace ss::render
