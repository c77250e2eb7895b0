#pragma once

#include "platform/render/Handles.h"

#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ss::render {

/// Rectangle in screen pixels, origin at the top-left corner, +Y down.
struct PixelRect {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};

/// How much of an overlay image is shown.
enum class FillMode {
  None,        ///< Whole quad.
  Horizontal,  ///< From the left edge, `fill` of the width.
  Radial360,   ///< Clockwise from the top (12 o'clock), `fill` of the full turn.
};

/// A coloured or textured rectangle of the 2D overlay.
struct OverlayQuad {
  PixelRect rect{};
  glm::vec4 color{1.0f};
  TextureId texture{};
  glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};  ///< u0, v0, u1, v1 (v0 at the top of the picture).
  FillMode fillMode = FillMode::None;
  float fill = 1.0f;              ///< 0..1, clamped.
  std::optional<PixelRect> clip;  ///< Pixels outside are not drawn.
};

enum class FontStyle { Regular, Bold };
enum class TextAlign { Left, Center, Right };

/// A line of text of the 2D overlay, rendered with SDL2_ttf.
struct OverlayText {
  std::string text;  ///< UTF-8, one line.
  FontStyle style = FontStyle::Regular;
  int pixelSize = 24;  ///< Font size in screen pixels.
  glm::vec4 color{1.0f};
  glm::vec2 position{0.0f};  ///< Top of the text box; x is its left, centre or right per `align`.
  TextAlign align = TextAlign::Left;
  std::optional<PixelRect> clip;
};

using OverlayCommand = std::variant<OverlayQuad, OverlayText>;

}  // namespace ss::render
