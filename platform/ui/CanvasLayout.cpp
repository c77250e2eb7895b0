/*
 * Turns the canvases of a world into one flat list of elements in drawing order, each with its
 * screen rectangle. layoutCanvases gathers the outermost enabled canvases, sorts them, picks a
 * scale for each and walks its children. The walk hands the parent's rectangle, the scale and the
 * current clip down the tree, and stores screenRect and canvasScale in the RectTransforms it
 * meets. Rectangles stay in layout space during the walk and are flipped only for output, so a
 * child is computed from its parent's LayoutRect, not from screenRect.
 */
#include "platform/ui/CanvasLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiComponents.h"

namespace ss {

float canvasScaleFactor(glm::vec2 referenceResolution, glm::vec2 screenPixels, float matchWidthOrHeight) {
  // Keeps zero and negative sizes away from the divisions and logarithms below.
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screenPixels.x <= 0.0f ||
      screenPixels.y <= 0.0f)
    return 1.0f;
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  const float logWidth = std::log2(screenPixels.x / referenceResolution.x);
  const float logHeight = std::log2(screenPixels.y / referenceResolution.y);
  // With a 1280x720 reference on a 2560x720 screen the logs are 1 and 0; a match of 0.5 gives
  // 2^0.5, about 1.41.
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

float canvasScaleFactor(const Canvas& canvas, glm::vec2 screenPixels) {
  if (canvas.screenMatchMode == "expand") {
    // Matches of 0 and 1 isolate the two plain factors: 1280x720 on 1920x720 gives 1.5 and 1, so 1
    // is used and the full height still fits.
    const float width = canvasScaleFactor(canvas.referenceResolution, screenPixels, 0.0f);
    const float height = canvasScaleFactor(canvas.referenceResolution, screenPixels, 1.0f);
    return std::min(width, height);
  }
  return canvasScaleFactor(canvas.referenceResolution, screenPixels, canvas.matchWidthOrHeight);
}

LayoutRect layoutChild(const LayoutRect& parent, const RectTransform& rect, float scale) {
  const glm::vec2 anchorLow = parent.min + parent.size * rect.anchorMin;
  const glm::vec2 anchorHigh = parent.min + parent.size * rect.anchorMax;
  // Only sizeDelta and anchoredPosition are scaled, since the anchors already work in screen
  // pixels. In a parent 1000 wide at scale 2, anchors 0 and 1 with a sizeDelta of -20 give a width
  // of 960.
  const glm::vec2 size = (anchorHigh - anchorLow) + rect.sizeDelta * scale;
  const glm::vec2 pivotAt = anchorLow + (anchorHigh - anchorLow) * rect.pivot + rect.anchoredPosition * scale;
  return LayoutRect{pivotAt - size * rect.pivot, size};
}

glm::vec4 toScreenRect(const LayoutRect& r, float screenHeight) {
  // Y flips about the full screen height, and the top edge becomes the origin: min.y 100 and
  // height 50 on a 720 screen give y 570.
  return {r.min.x, screenHeight - (r.min.y + r.size.y), r.size.x, r.size.y};
}

namespace {

/// The overlap of two screen rectangles (empty when they do not meet).
glm::vec4 intersect(const glm::vec4& a, const glm::vec4& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.z, b.x + b.z), y1 = std::min(a.y + a.w, b.y + b.w);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The clip is passed by value, so narrowing it for a scroll view reaches that view's descendants
// but not its siblings.
void layoutTree(GameObject& object, const LayoutRect& parentRect, float scale, float screenHeight, int canvas,
                std::optional<glm::vec4> clip, std::vector<UiElement>& out) {
  LayoutRect here = parentRect;
  if (RectTransform* rt = object.getComponent<RectTransform>()) {
    here = layoutChild(parentRect, *rt, scale);
    rt->screenRect = toScreenRect(here, screenHeight);
    rt->canvasScale = scale;
  }
  const glm::vec4 rect = toScreenRect(here, screenHeight);
  // Added before the clip is narrowed, so a scroll view itself keeps only the clip of its
  // ancestors.
  out.push_back(UiElement{Ref<GameObject>(&object), rect, scale, canvas, clip});
  // A scroll view shows its content only inside its own rectangle.
  if (const ScrollView* view = object.getComponent<ScrollView>(); view && view->enabled())
    clip = clip ? intersect(*clip, rect) : rect;
  for (Transform* child : object.transform().children()) {
    GameObject& c = child->gameObject();
    if (!c.activeSelf() || c.destroyRequested()) continue;
    layoutTree(c, here, scale, screenHeight, canvas, clip, out);
  }
}

// A disabled canvas does not end the search: an enabled one beneath it still becomes a root.
void collectRootCanvases(GameObject& object, std::vector<Canvas*>& out) {
  if (!object.activeSelf() || object.destroyRequested()) return;
  if (Canvas* c = object.getComponent<Canvas>(); c && c->enabled()) {
    out.push_back(c);
    return;  // a canvas inside a canvas is laid out as part of its parent
  }
  for (Transform* child : object.transform().children()) collectRootCanvases(child->gameObject(), out);
}

}  // namespace

std::vector<UiElement> layoutCanvases(World& world, glm::vec2 screenPixels, float bottomInset) {
  std::vector<Canvas*> canvases;
  for (GameObject* root : world.roots()) collectRootCanvases(*root, canvases);
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });

  std::vector<UiElement> out;
  // A strip along the bottom edge kept for the banner: canvases lay out above it.
  const float inset = std::clamp(bottomInset, 0.0f, screenPixels.y * 0.5f);
  // The inset is at most half the screen height. With 100 on a 720 screen, canvases get a height
  // of 620, which also sets their scale.
  const LayoutRect screen{{0.0f, inset}, {screenPixels.x, screenPixels.y - inset}};
  for (std::size_t i = 0; i < canvases.size(); ++i) {
    Canvas& canvas = *canvases[i];
    const float scale = canvasScaleFactor(canvas, screen.size);
    GameObject& root = canvas.gameObject();
    // The canvas itself covers the whole screen (above the banner strip), whatever its own RectTransform says.
    if (RectTransform* rt = root.getComponent<RectTransform>()) {
      // Flipped with the full height, not screen.size.y, because layout space starts at the bottom
      // of the whole screen, below the strip.
      rt->screenRect = toScreenRect(screen, screenPixels.y);
      rt->canvasScale = scale;
    }
    out.push_back(UiElement{Ref<GameObject>(&root), toScreenRect(screen, screenPixels.y), scale, static_cast<int>(i)});
    for (Transform* child : root.transform().children()) {
      GameObject& c = child->gameObject();
      if (!c.activeSelf() || c.destroyRequested()) continue;
      layoutTree(c, screen, scale, screenPixels.y, static_cast<int>(i), std::nullopt, out);
    }
  }
  return out;
}

}  // namespace ss
