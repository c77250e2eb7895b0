#pragma once

#include "platform/render/Handles.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

namespace ss::render {

/// One mesh instance to draw this frame. Items sharing mesh and material are drawn instanced.
struct DrawItem {
  MeshId mesh{};
  MaterialId material{};
  glm::mat4 model{1.0f};  ///< Local to world space.
  int layer = 0;          ///< 0..31, tested against each camera's layer mask.
  bool castShadows = true;
};

/// A textured quad in the world. Drawn alpha blended after opaque items.
struct Sprite {
  TextureId texture{};  ///< None draws a plain quad of `color`.
  glm::vec4 color{1.0f};
  glm::vec3 position{0.0f};  ///< World-space centre, metres.
  glm::vec2 size{1.0f};      ///< Width and height in metres.
  bool faceCamera = true;    ///< Billboard; otherwise the quad lies in the XY plane of `orientation`.
  glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};  ///< u0, v0, u1, v1 of the texture (v0 at the top).
  int layer = 0;
};

/// One particle as the renderer draws it: a camera-facing quad.
struct Particle {
  glm::vec3 position{0.0f};  ///< World space, metres.
  float size = 0.1f;         ///< Quad width and height, metres.
  glm::vec4 color{1.0f};
  float rotation = 0.0f;  ///< Around the view axis, radians.
};

enum class ParticleBlend { Additive, Alpha };

/// A list of particles sharing texture and blending (typically one particle system).
struct ParticleBatch {
  TextureId texture{};  ///< None uses the built-in soft round dot.
  ParticleBlend blend = ParticleBlend::Additive;
  std::vector<Particle> particles;
  int layer = 0;
};

}  // namespace ss::render
