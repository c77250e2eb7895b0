#pragma once

#include <glm/glm.hpp>

#include <cstdint>

namespace ss::render {

/// How a camera prepares its viewport before drawing.
enum class ClearMode {
  Sky,        ///< Clear depth and draw the sky gradient as background.
  Color,      ///< Clear colour to `Camera::clearColor` and depth.
  DepthOnly,  ///< Keep the colour already drawn (e.g. by a lower-depth camera), clear depth.
};

enum class Projection { Perspective, Orthographic };

/// Normalised viewport rectangle: origin at the bottom-left of the screen, 0..1 units.
struct ViewportRect {
  float x = 0.0f, y = 0.0f, width = 1.0f, height = 1.0f;
};

/// One view of the world. Cameras are drawn in increasing `depth` order.
struct Camera {
  Projection projection = Projection::Perspective;
  float fovDegrees = 60.0f;       ///< Vertical field of view, perspective only.
  float orthographicSize = 5.0f;  ///< Half of the visible height in metres, orthographic only.
  float nearClip = 0.1f;          ///< Metres.
  float farClip = 500.0f;         ///< Metres.
  glm::mat4 view{1.0f};           ///< World to camera space; the camera looks along its -Z, +Y up.
  int depth = 0;                  ///< Lower depths draw first.
  ViewportRect viewport{};
  ClearMode clear = ClearMode::Sky;
  glm::vec4 clearColor{0.0f, 0.0f, 0.0f, 1.0f};
  std::uint32_t layerMask = 0xFFFFFFFFu;  ///< Draws items whose layer bit (1 << layer) is set here.

  /// Projection matrix (camera to clip space) for a viewport of the given aspect (width / height).
  [[nodiscard]] glm::mat4 projectionMatrix(float aspect) const;
  /// Camera position in world space, taken from the inverse of `view`.
  [[nodiscard]] glm::vec3 worldPosition() const;
  /// Whether an item on `layer` (0..31) is drawn by this camera.
  [[nodiscard]] bool seesLayer(int layer) const { return layer >= 0 && layer < 32 && ((layerMask >> layer) & 1u) != 0; }
};

}  // namespace ss::render
