#pragma once
// Lays out canvases against the screen: the canvas scale from its reference
// resolution, and each RectTransform's screen rectangle from its parent's.
//
// Layout works as UI layouts are written: reference pixels, origin at the
// bottom-left of the parent rectangle, +Y up. Results are written in screen
// pixels with the origin top-left and +Y down (RectTransform::screenRect).

#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Object.h"

namespace ss {

class Canvas;
class GameObject;
class RectTransform;
class World;

/// Screen pixels per reference pixel of `canvas` on a screen of `screenPixels`, by its
/// screenMatchMode ("expand" takes the smaller of the width and height factors).
float canvasScaleFactor(const Canvas& canvas, glm::vec2 screenPixels);

/// A rectangle in layout space: screen pixels, origin bottom-left, +Y up.
struct LayoutRect {
  glm::vec2 min{0.0f};
  glm::vec2 size{0.0f};
};

/// Screen pixels per reference pixel of a canvas. The width and height factors
/// (screen / reference) are blended in log space by `matchWidthOrHeight`
/// (0 = match width, 1 = match height), so halfway between a 2x and a 0.5x
/// factor gives 1x. A degenerate reference or screen gives 1.
float canvasScaleFactor(glm::vec2 referenceResolution, glm::vec2 screenPixels, float matchWidthOrHeight);

/// The rectangle of `rect` inside `parent`, with `scale` screen pixels per reference pixel.
/// Anchors place the corners as fractions of the parent; sizeDelta adds to the anchored
/// size; anchoredPosition moves the pivot from its anchored place.
LayoutRect layoutChild(const LayoutRect& parent, const RectTransform& rect, float scale);

/// Layout space to a screen rectangle (pixels, origin top-left: x, y, width, height).
glm::vec4 toScreenRect(const LayoutRect& r, float screenHeight);

/// One object of a laid-out canvas tree, in drawing order.
struct UiElement {
  Ref<GameObject> object;
  /// Screen rectangle (pixels, origin top-left: x, y, width, height).
  glm::vec4 rect{0.0f};
  /// Screen pixels per reference pixel of its canvas.
  float scale = 1.0f;
  /// Index of its canvas in drawing order (0 drawn first).
  int canvas = 0;
  /// Screen rectangle outside which it is neither drawn nor pressed (set inside a scroll
  /// view's viewport); none means the whole screen.
  std::optional<glm::vec4> clip;
};

/// Lays out every active root canvas of `world` for a screen of `screenPixels` and
/// writes each RectTransform's screenRect. Returns the active objects under the
/// canvases in drawing order: canvases by ascending sortingOrder (ties keep scene
/// order), each tree parents before children, siblings in order. Objects without a
/// RectTransform take their parent's rectangle. The descendants of an enabled ScrollView
/// are clipped to its rectangle. `bottomInset` pixels along the bottom edge are kept
/// free (the banner's strip): canvases cover and scale to the screen above it.
std::vector<UiElement> layoutCanvases(World& world, glm::vec2 screenPixels, float bottomInset = 0.0f);

}  // namespace ss
