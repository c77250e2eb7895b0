#pragma once
// Turns laid-out canvases into overlay commands: images as quads, texts as
// overlay text, buttons tinting their image, custom drawers, and the keyboard
// focus ring. Later commands draw on top, so children cover their parents.

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Overlay.h"
#include "platform/ui/CanvasLayout.h"

namespace ss {

class Button;

struct UiPaintContext {
  /// Picture under assets by path to a texture; an invalid id draws plain colour.
  std::function<render::TextureId(const std::string&)> texture;
  /// Height in pixels of one line of text (style, pixel size); null uses the pixel size.
  std::function<float(const std::string&, render::FontStyle, int)> lineHeight;
  /// The button with keyboard/gamepad focus, ringed when `showFocus`.
  const Button* focused = nullptr;
  bool showFocus = false;
  /// Colour and thickness (screen pixels) of the focus ring.
  glm::vec4 focusColor{1.0f, 0.85f, 0.2f, 1.0f};
  float focusThickness = 3.0f;
  /// Which device's keys are shown as hints on the buttons: none (pointer and touch),
  /// the keyboard's key names or the gamepad's button letters.
  enum class Hints { None, Keyboard, Gamepad };
  Hints hints = Hints::None;
};

/// The hint shown on `button` for `hints`: its key ("Enter" for Return, "Esc"), or its
/// gamepad button as the pad prints it (A, B, X, Y; B also for a button on the back key);
/// the focused button without one of its own shows what presses it (Enter / A). Empty for none.
std::string buttonHint(const Button& button, UiPaintContext::Hints hints, bool focused);

/// Type size in pixels of a key hint on a canvas of `scale` screen pixels per reference pixel.
float hintPixels(float scale);
/// The size (z, w) of the key cap that shows `hint`.
glm::vec4 hintCapSize(const std::string& hint, float scale);
/// Where the key cap of `hint` goes for a button at `button` (screen pixels): outside the
/// button so that it never covers its caption, inside `screen` and clear of `obstacles`
/// (other controls, texts and caps), trying above and below its right end, beside it, then
/// above and below its left end; with no room anywhere, astride its top-right corner.
glm::vec4 placeHint(const std::string& hint, const glm::vec4& button, float scale, const glm::vec4& screen,
                    const std::vector<glm::vec4>& obstacles);

/// Appends the commands of `elements` (as layoutCanvases returns them) in drawing order.
void paintUi(const std::vector<UiElement>& elements, const UiPaintContext& context,
             std::vector<render::OverlayCommand>& out);

/// Four thin quads around `rect` (pixels, origin top-left), `thickness` pixels wide, outside it.
void appendRing(const glm::vec4& rect, float thickness, const glm::vec4& color,
                std::vector<render::OverlayCommand>& out);

}  // namespace ss
