#pragma once

#include <glm/glm.hpp>

namespace ss::render {

/// The single directional light (sun) of a frame.
struct DirectionalLight {
  glm::vec3 direction{-0.4f, -1.0f, -0.3f};  ///< World-space direction the light travels (need not be unit).
  glm::vec3 color{1.0f};                     ///< Linear colour times intensity.
  bool castShadows = true;
  float shadowDistance = 40.0f;  ///< Metres from the camera within which its view gets shadows.
  float shadowBias = 0.0015f;    ///< Depth bias in shadow-map units, against acne.
};

enum class FogMode { None, Linear, Exponential };

struct Fog {
  FogMode mode = FogMode::None;
  glm::vec3 color{0.7f, 0.75f, 0.8f};
  float start = 20.0f;    ///< Metres from the camera where linear fog begins.
  float end = 200.0f;     ///< Metres where linear fog is full.
  float density = 0.01f;  ///< Per metre, exponential fog: factor = 1 - exp(-density * distance).
};

/// Background gradient drawn by cameras with ClearMode::Sky.
struct Sky {
  glm::vec3 top{0.25f, 0.45f, 0.85f};
  glm::vec3 horizon{0.75f, 0.85f, 0.95f};
};

/// Lighting and atmosphere shared by all cameras of a frame.
struct Environment {
  DirectionalLight sun{};
  glm::vec3 ambient{0.25f};
  Fog fog{};
  Sky sky{};
};

}  // namespace ss::render
