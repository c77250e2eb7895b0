/*
 * Walks the laid-out elements once in list order and appends commands for each one, so an element
 * later in the list covers an earlier one. The focus ring and the key hints are only noted during
 * that walk and appended after it, which keeps them above the rest. Hints need a second pass over
 * the elements to learn the screen's extent and the rectangles to avoid, and each placed cap
 * becomes an obstacle for the next. No state is kept between calls: the caller supplies the
 * lookups, the focus and the hint mode in the context, and the output vector is only added to.
 */
#include "platform/ui/UiPainter.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/UiPointerHandler.h"

namespace ss {

namespace {

render::PixelRect toPixelRect(const glm::vec4& r) { return {r.x, r.y, r.z, r.w}; }

// There is no default case, so a compiler can warn when a new FillMethod is not handled here;
// until then such a value would be drawn unfilled, as None.
render::FillMode toFillMode(FillMethod method) {
  switch (method) {
    case FillMethod::Horizontal:
      return render::FillMode::Horizontal;
    case FillMethod::Radial360:
      return render::FillMode::Radial360;
    case FillMethod::None:
      break;
  }
  return render::FillMode::None;
}

// Matching is exact and case-sensitive; an unknown or empty alignment is centred.
render::TextAlign toTextAlign(const std::string& alignment) {
  if (alignment == "left") return render::TextAlign::Left;
  if (alignment == "right") return render::TextAlign::Right;
  return render::TextAlign::Center;
}

// No clip stays no clip, which is different from an empty rectangle.
std::optional<render::PixelRect> toClip(const std::optional<glm::vec4>& clip) {
  if (!clip) return std::nullopt;
  return toPixelRect(*clip);
}

/// The tint of a button's state on its own image: greyed while not interactable, darker
/// while held down.
glm::vec4 stateTint(const Button* button) {
  // White is the neutral tint, since colours are multiplied by it. A disabled Button component
  // leaves its image as it is.
  if (!button || !button->enabled()) return glm::vec4(1.0f);
  // Tested before `pressed`, so a button that is switched off while held shows as greyed, not as
  // held.
  if (!button->interactable) return button->disabledTint;
  if (button->pressed) return button->pressedTint;
  return glm::vec4(1.0f);
}

/// What is drawn on a held-down button (its caption, its glyphs) darkens with it, so the
/// whole key reads as pushed in. A greyed button's glyphs keep their colour: the padlock
/// over a locked one must stand out.
glm::vec4 pressedParentTint(const GameObject& object) {
  // Starts at the parent, so a button's own state is not applied here; stateTint does that for its
  // image. The nearest Button above decides, even when it is disabled, and buttons further up are
  // not asked.
  for (const Transform* t = object.transform().parent(); t; t = t->parent()) {
    if (const Button* button = t->gameObject().getComponent<Button>()) {
      const bool held = button->enabled() && button->interactable && button->pressed;
      return held ? button->pressedTint : glm::vec4(1.0f);
    }
  }
  return glm::vec4(1.0f);
}

void paintImage(const Image& image, const glm::vec4& tint, const UiElement& e, const UiPaintContext& context,
                std::vector<render::OverlayCommand>& out) {
  render::OverlayQuad quad;
  quad.rect = toPixelRect(e.rect);
  quad.clip = toClip(e.clip);
  quad.color = image.color * tint;
  // Without a sprite name or a lookup the quad keeps its default texture and shows only its
  // colour.
  if (!image.sprite.empty() && context.texture) quad.texture = context.texture(image.sprite);
  quad.fillMode = toFillMode(image.fillMethod);
  // An image with no fill method is drawn whole, whatever its fill amount says.
  quad.fill = quad.fillMode == render::FillMode::None ? 1.0f : image.fillAmount();
  out.emplace_back(quad);
}

void paintScrollbarHandle(const Scrollbar& bar, const UiElement& e, std::vector<render::OverlayCommand>& out) {
  const glm::vec4& rect = e.rect;
  const float handleWidth = rect.z * std::clamp(bar.size, 0.0f, 1.0f);
  render::OverlayQuad quad;
  quad.clip = toClip(e.clip);
  // The value moves the handle over the free width, not the whole bar. With x = 100, width 200 and
  // size 0.25 the handle is 50 wide, and value 0.5 puts it at 100 + 150 * 0.5 = 175. moveScrollbar
  // in UiSystem.cpp does the reverse sum, so change both together.
  quad.rect = {rect.x + (rect.z - handleWidth) * bar.value(), rect.y, handleWidth, rect.w};
  quad.color = bar.handleColor;
  out.emplace_back(quad);
}

void paintText(const Text& text, const glm::vec4& tint, const UiElement& e, const UiPaintContext& context,
               std::vector<render::OverlayCommand>& out) {
  if (text.text.empty()) return;
  const glm::vec4& rect = e.rect;
  const float scale = e.scale;
  render::OverlayText line;
  line.clip = toClip(e.clip);
  line.style = text.bold ? render::FontStyle::Bold : render::FontStyle::Regular;
  // Rounded to whole pixels and kept at 1 or more, so a tiny canvas scale cannot ask for a
  // zero-sized font. Size 14 at scale 1.5 gives 21.
  line.pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(text.fontSize) * scale)));
  line.color = text.color * tint;
  line.align = toTextAlign(text.alignment);
  // The x passed on is the anchor that matches the alignment: the middle, the left edge or the
  // right edge of the rectangle.
  float x = rect.x + rect.z * 0.5f;
  if (line.align == render::TextAlign::Left) x = rect.x;
  if (line.align == render::TextAlign::Right) x = rect.x + rect.z;
  // A text with line breaks is a block of lines, placed as a whole in its rectangle. Most
  // labels are one line: they are painted from the text itself, with no split copies.
  std::vector<std::string_view> lines;
  const std::string_view whole = text.text;
  // Splits at each line break and keeps empty pieces: "a\n\nb" gives "a", "" and "b", and a
  // trailing break adds an empty last line. The views point into text.text, which must not change
  // while they are used.
  for (std::size_t from = 0;;) {
    const std::size_t end = whole.find('\n', from);
    lines.push_back(whole.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from));
    if (end == std::string_view::npos) break;
    from = end + 1;
  }
  // Fallback when the context cannot measure. Otherwise the first line is measured and its height
  // serves for the whole block; an empty first line is measured as a space.
  float height = static_cast<float>(line.pixelSize);
  if (context.lineHeight)
    height = lines.size() == 1
                 ? context.lineHeight(text.text, line.style, line.pixelSize)
                 : context.lineHeight(lines.front().empty() ? std::string(" ") : std::string(lines.front()), line.style,
                                      line.pixelSize);
  const float block = height * static_cast<float>(lines.size());
  // Centred by default. Two lines of 20 in a box at y = 100 with height 60 make a block of 40 that
  // starts at 110. A block taller than its box sticks out equally above and below.
  float top = rect.y + (rect.w - block) * 0.5f;
  if (text.verticalAlignment == "top") top = rect.y;
  if (text.verticalAlignment == "bottom") top = rect.y + rect.w - block;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // A blank line draws nothing, but its index still counts, so the lines after it keep their
    // distance.
    if (lines[i].empty()) continue;
    line.position = {x, top + height * static_cast<float>(i)};
    // The last line takes over the shared command instead of copying it. `line` is moved from
    // here, so the loop has to end at once.
    if (i + 1 == lines.size()) {
      line.text.assign(lines[i]);
      out.emplace_back(std::move(line));
      break;
    }
    render::OverlayText copy = line;
    copy.text.assign(lines[i]);
    out.emplace_back(std::move(copy));
  }
}

// Neither command gets a clip, so a button's hint is not cut by the viewport the button sits in.
void paintHint(const std::string& hint, const glm::vec4& cap, float scale, std::vector<render::OverlayCommand>& out) {
  render::OverlayQuad quad;
  quad.rect = toPixelRect(cap);
  quad.color = {0.05f, 0.06f, 0.08f, 0.9f};
  out.emplace_back(quad);
  render::OverlayText text;
  text.text = hint;
  text.style = render::FontStyle::Bold;
  text.pixelSize = static_cast<int>(std::lround(hintPixels(scale)));
  text.color = {1.0f, 0.85f, 0.2f, 1.0f};
  text.align = render::TextAlign::Center;
  // Half of the 4 * scale that hintCapSize adds to the height, leaving the same margin above and
  // below the letters.
  text.position = {cap.x + cap.z * 0.5f, cap.y + 2.0f * scale};
  out.emplace_back(text);
}

// The shared area must be over half a pixel in both directions, so rectangles that merely touch,
// or differ by rounding, do not count as overlapping.
bool overlaps(const glm::vec4& a, const glm::vec4& b) {
  return std::min(a.x + a.z, b.x + b.z) - std::max(a.x, b.x) > 0.5f &&
         std::min(a.y + a.w, b.y + b.w) - std::max(a.y, b.y) > 0.5f;
}

// Allows half a pixel on each side, so rounding in the layout does not push a cap off the screen.
bool inside(const glm::vec4& inner, const glm::vec4& outer) {
  return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f && inner.x + inner.z <= outer.x + outer.z + 0.5f &&
         inner.y + inner.w <= outer.y + outer.w + 0.5f;
}

}  // namespace

// Never below 12 pixels, so hints stay legible on small canvases: scale 0.5 gives 12, not 8.
float hintPixels(float scale) { return std::max(12.0f, 16.0f * scale); }

// The width is estimated from the number of bytes in the hint, not measured. "Esc" at scale 1
// gives 16 * (0.5 + 0.72 * 3) = 42.56 wide and 20 high. x and y are left at zero for placeHint to
// choose.
glm::vec4 hintCapSize(const std::string& hint, float scale) {
  const float size = hintPixels(scale);
  return {0.0f, 0.0f, size * (0.5f + 0.72f * static_cast<float>(hint.size())), size + 4.0f * scale};
}

glm::vec4 placeHint(const std::string& hint, const glm::vec4& button, float scale, const glm::vec4& screen,
                    const std::vector<glm::vec4>& obstacles) {
  const glm::vec4 size = hintCapSize(hint, scale);
  const float w = size.z, h = size.w, gap = std::max(4.0f, 4.0f * scale);  // clear of the focus ring
  const float right = button.x + button.z - w, left = button.x, middle = button.y + (button.w - h) * 0.5f;
  // Outside the button, so that its caption stays whole: above or below its right end,
  // beside it, then above or below its left end.
  const glm::vec4 spots[] = {{right, button.y - h - gap, w, h},         {right, button.y + button.w + gap, w, h},
                             {button.x + button.z + gap, middle, w, h}, {button.x - w - gap, middle, w, h},
                             {left, button.y - h - gap, w, h},          {left, button.y + button.w + gap, w, h}};
  // The order of the spots is the order of preference. For a button at (100, 100), 80 by 40, hint
  // "A" at scale 1 is 19.52 by 20 and is first tried at (160.48, 76), above the right end.
  for (const glm::vec4& spot : spots) {
    if (!inside(spot, screen)) continue;
    if (std::none_of(obstacles.begin(), obstacles.end(), [&](const glm::vec4& o) { return overlaps(spot, o); }))
      return spot;
  }
  // Nowhere free around it: astride its top-right corner, covering the least of it.
  return {std::min(button.x + button.z - w * 0.5f, screen.x + screen.z - w), std::max(button.y - h * 0.5f, screen.y), w,
          h};
}

// A shortcut of the button's own wins over the focus hint. Names without a special case are shown
// as written.
std::string buttonHint(const Button& button, UiPaintContext::Hints hints, bool focused) {
  if (hints == UiPaintContext::Hints::Keyboard) {
    if (button.shortcut == "Return") return "Enter";
    if (button.shortcut == "Escape") return "Esc";
    if (!button.shortcut.empty()) return button.shortcut;
    return focused ? "Enter" : "";
  }
  if (hints == UiPaintContext::Hints::Gamepad) {
    const std::string& pad = button.gamepadShortcut;
    if (pad == "South") return "A";
    // The back key counts as B only if the button names no gamepad shortcut itself.
    if (pad == "East" || (pad.empty() && button.shortcut == "Escape")) return "B";
    if (pad == "West") return "X";
    if (pad == "North") return "Y";
    if (!pad.empty()) return pad;
    return focused ? "A" : "";
  }
  return "";
}

// Top and bottom run past the sides by `t` to fill the corners, and left and right stop at them,
// so no two quads overlap and a translucent colour stays even.
void appendRing(const glm::vec4& rect, float t, const glm::vec4& color, std::vector<render::OverlayCommand>& out) {
  const render::PixelRect sides[] = {
      {rect.x - t, rect.y - t, rect.z + 2 * t, t},       // top
      {rect.x - t, rect.y + rect.w, rect.z + 2 * t, t},  // bottom
      {rect.x - t, rect.y, t, rect.w},                   // left
      {rect.x + rect.z, rect.y, t, rect.w},              // right
  };
  for (const auto& side : sides) {
    render::OverlayQuad quad;
    quad.rect = side;
    quad.color = color;
    out.emplace_back(quad);
  }
}

void paintUi(const std::vector<UiElement>& elements, const UiPaintContext& context,
             std::vector<render::OverlayCommand>& out) {
  glm::vec4 focusRect{0.0f};
  bool focusDrawn = false;
  // Hints go on top of everything, after the button's own label and children.
  std::vector<std::pair<std::string, UiElement>> hints;
  // Within one element the order is image, scrollbar handle, custom drawers, then text, so a
  // caption lies over whatever else its object draws.
  for (const UiElement& e : elements) {
    GameObject* object = e.object.get();
    if (!object) continue;
    const Button* button = object->getComponent<Button>();
    const glm::vec4 onButton = pressedParentTint(*object);
    if (const Image* image = object->getComponent<Image>(); image && image->enabled())
      paintImage(*image, stateTint(button) * onButton, e, context, out);
    if (const Scrollbar* bar = object->getComponent<Scrollbar>(); bar && bar->enabled())
      paintScrollbarHandle(*bar, e, out);
    for (const auto& component : object->components()) {
      if (!component->alive() || !component->enabled()) continue;
      if (auto* drawer = componentCast<UiOverlayDrawer>(component.get()))
        drawer->appendUiOverlay(UiDrawContext{e.rect, e.scale, context.texture}, out);
    }
    // Text takes only the tint of a button above it; the state of a Button on the same object
    // colours the image alone.
    if (const Text* text = object->getComponent<Text>(); text && text->enabled())
      paintText(*text, onButton, e, context, out);
    if (button && button->enabled() && button->interactable && context.hints != UiPaintContext::Hints::None) {
      const std::string hint = buttonHint(*button, context.hints, button == context.focused);
      // The element is copied because its rectangle and scale are needed again once the walk is
      // over.
      if (!hint.empty()) hints.push_back({hint, e});
    }
    if (context.showFocus && button && button == context.focused) {
      focusRect = e.rect;
      focusDrawn = true;
    }
  }
  if (focusDrawn) appendRing(focusRect, context.focusThickness, context.focusColor, out);
  if (hints.empty()) return;
  // Each key cap keeps off the other controls, the texts on screen and the caps already
  // placed; a text whose box holds the whole button (a panel's title) does not count.
  glm::vec4 screen{0.0f};
  std::vector<glm::vec4> taken;
  for (const UiElement& e : elements) {
    const GameObject* object = e.object.get();
    if (!object) continue;
    if (object->getComponent<Canvas>()) {  // the canvases cover the screen the UI may use
      const float x1 = std::max(screen.x + screen.z, e.rect.x + e.rect.z);
      const float y1 = std::max(screen.y + screen.w, e.rect.y + e.rect.w);
      // Grows from the origin to the furthest right and bottom edge of the canvases found.
      screen = {0.0f, 0.0f, x1, y1};
    }
    const Button* button = object->getComponent<Button>();
    const Text* text = object->getComponent<Text>();
    // Greyed buttons count as well, since they are still visible; empty texts do not.
    if ((button && button->enabled()) || (text && text->enabled() && !text->text.empty())) taken.push_back(e.rect);
  }
  for (const auto& [hint, e] : hints) {
    // Anything that holds the whole button is left out, including the button's own rectangle,
    // which is in `taken` too.
    std::vector<glm::vec4> obstacles;
    for (const glm::vec4& r : taken)
      if (!inside(e.rect, r)) obstacles.push_back(r);
    const glm::vec4 cap = placeHint(hint, e.rect, e.scale, screen, obstacles);
    // Must come before the next hint is placed, or two neighbouring buttons could get caps on top
    // of each other.
    taken.push_back(cap);
    paintHint(hint, cap, e.scale, out);
  }
}

}  // namespace ss
