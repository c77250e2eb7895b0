/*
 * Each frame, LateUpdate walks the children with a running x, pins each active one that has a
 * RectTransform to the left edge at mid-height, then sets the content's own width from where x
 * ended.
 */
#include "game/promo/PromoRowLayout.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiComponents.h"

void PromoRowLayout::bind(ss::TypeRegistry& r) {
  r.add<PromoRowLayout>("PromoRowLayout")
      .field("padding", &PromoRowLayout::padding)
      .field("spacing", &PromoRowLayout::spacing);
}

void PromoRowLayout::LateUpdate() {
  float x = padding;
  for (ss::Transform* child : transform().children()) {
    ss::GameObject& object = child->gameObject();
    auto* rect = object.getComponent<ss::RectTransform>();
    if (!rect || !object.activeSelf()) continue;
    rect->anchorMin = rect->anchorMax = {0.0f, 0.5f};
    rect->pivot = {0.0f, 0.5f};
    rect->anchoredPosition = {x, 0.0f};
    x += rect->sizeDelta.x + spacing;
  }
  // The loop leaves one spacing too many after the last button, so it is swapped for padding: two
  // buttons 100 wide sit at 10 and 126, x ends at 242, and the width becomes 236.
  if (auto* own = gameObject().getComponent<ss::RectTransform>()) own->sizeDelta.x = x - spacing + padding;
}
