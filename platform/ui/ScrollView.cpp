#include "platform/ui/ScrollView.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/UiComponents.h"

namespace ss {

void ScrollView::setValue(float v) { value_ = std::clamp(v, 0.0f, 1.0f); }

float ScrollView::viewportWidth() const {
  const RectTransform* own = gameObject().getComponent<RectTransform>();
  if (!own || own->canvasScale <= 0.0f) return 0.0f;
  return own->screenRect.z / own->canvasScale;
}

float ScrollView::overflow() const {
  const RectTransform* rt = content ? content->getComponent<RectTransform>() : nullptr;
  if (!rt) return 0.0f;
  return std::max(0.0f, rt->sizeDelta.x - viewportWidth());
}

void ScrollView::LateUpdate() {
  Scrollbar* bar = scrollbar ? scrollbar->getComponent<Scrollbar>() : nullptr;
  // A moved scroll bar wins over the old value; afterwards the bar follows the view.
  if (bar && bar->value() != lastBarValue_ && lastBarValue_ >= 0.0f) setValue(bar->value());
  if (RectTransform* rt = content ? content->getComponent<RectTransform>() : nullptr) {
    rt->anchoredPosition.x = -value_ * overflow();
    if (bar && rt->sizeDelta.x > 0.0f) bar->size = std::clamp(viewportWidth() / rt->sizeDelta.x, 0.0f, 1.0f);
  }
  if (bar) {
    bar->setValue(value_);
    lastBarValue_ = bar->value();
  }
}

void ScrollView::onUiPress(const UiPointerEvent& e) {
  dragStartX_ = e.position.x;
  dragStartValue_ = value_;
}

void ScrollView::onUiDrag(const UiPointerEvent& e) {
  const float travel = overflow() * e.canvasScale;  // screen pixels of content past the viewport
  if (travel <= 0.0f) return;
  // Content follows the finger: dragging left shows what lies to the right.
  setValue(dragStartValue_ - (e.position.x - dragStartX_) / travel);
}

}  // namespace ss
