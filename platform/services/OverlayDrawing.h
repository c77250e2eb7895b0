#pragma once
// Small drawing helpers shared by the desktop services' overlays (house ads, the
// share notice): cards designed for a 720-pixel-high screen, in screen pixels with
// the origin top-left.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/input/InputState.h"
#include "platform/render/Overlay.h"

namespace ss::overlay {

/// Pixels per design pixel: the cards are designed for a 720-pixel-high screen.
inline float uiScale(glm::ivec2 screen) { return std::max(0.25f, static_cast<float>(screen.y) / 720.0f); }

/// Whether `p` lies in the rectangle `r` (x, y, width, height).
inline bool contains(const glm::vec4& r, glm::vec2 p) {
  return p.x >= r.x && p.x < r.x + r.z && p.y >= r.y && p.y < r.y + r.w;
}

/// Whether a click or a finger ended on the rectangle `r` this frame.
inline bool tappedIn(const input::InputState& input, const glm::vec4& r) {
  if (input.pointerReleased() && contains(r, input.pointerPosition())) return true;
  for (const auto& t : input.touches())
    if (t.phase == input::TouchPhase::Ended && contains(r, t.position)) return true;
  return false;
}

inline void quad(std::vector<render::OverlayCommand>& out, const glm::vec4& r, const glm::vec4& color) {
  render::OverlayQuad q;
  q.rect = {r.x, r.y, r.z, r.w};
  q.color = color;
  out.emplace_back(q);
}

/// One line of text centred on `topCentre`.
inline void text(std::vector<render::OverlayCommand>& out, std::string line, glm::vec2 topCentre, float pixels,
                 bool bold, const glm::vec4& color) {
  render::OverlayText t;
  t.text = std::move(line);
  t.position = topCentre;
  t.align = render::TextAlign::Center;
  t.pixelSize = std::max(1, static_cast<int>(std::lround(pixels)));
  t.style = bold ? render::FontStyle::Bold : render::FontStyle::Regular;
  t.color = color;
  out.emplace_back(t);
}

/// The type size, at most `pixels`, at which `line` fits in `width` pixels. The width is
/// estimated from the face's widest common glyphs (DejaVu Sans: capitals and "m" about 0.7
/// of the size, 0.78 in bold), so a fitted line never runs past the edges.
inline float fittedPixels(const std::string& line, float pixels, float width, bool bold) {
  const float perChar = bold ? 0.78f : 0.7f;
  const float needed = perChar * static_cast<float>(std::max<std::size_t>(1, line.size()));
  return std::max(1.0f, std::min(pixels, width / needed));
}

/// One line of text centred on `topCentre`, shrunk when needed to fit `width` pixels.
inline void fittedText(std::vector<render::OverlayCommand>& out, const std::string& line, glm::vec2 topCentre,
                       float pixels, float width, bool bold, const glm::vec4& color) {
  const float fitted = fittedPixels(line, pixels, width, bold);
  // Keep the line's middle where the full size would have put it.
  text(out, line, {topCentre.x, topCentre.y + (pixels - fitted) * 0.5f}, fitted, bold, color);
}

inline const glm::vec4 kBackdrop{0.0f, 0.0f, 0.0f, 0.82f};
inline const glm::vec4 kCard{0.12f, 0.14f, 0.2f, 1.0f};
inline const glm::vec4 kArtGround{0.07f, 0.09f, 0.12f, 1.0f};
inline const glm::vec4 kAccent{1.0f, 0.62f, 0.1f, 1.0f};
inline const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline const glm::vec4 kDim{0.75f, 0.78f, 0.85f, 1.0f};

}  // namespace ss::overlay
