#pragma once
// A horizontal scroll view: a viewport (this object's rectangle) showing part of a
// wider content rectangle, moved by dragging the viewport or by an optional
// scroll bar. Its value runs 0 (content's left edge at the viewport's left) to 1
// (content's right edge at the viewport's right). The content's descendants are
// drawn and pressed only inside the viewport.
//
// The content object needs a RectTransform anchored and pivoted at the viewport's
// left, whose sizeDelta.x is the content width in reference pixels.

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/ui/UiPointerHandler.h"

namespace ss {

class ScrollView : public Component, public UiPointerHandler {
 public:
  Ref<GameObject> content;
  /// Optional: an object with a Scrollbar that follows and drives the value.
  Ref<GameObject> scrollbar;

  float value() const { return value_; }
  /// Scrolls to `v`, held in 0..1.
  void setValue(float v);

  /// Places the content for the current value (after the frame's input and drags).
  void LateUpdate() override;

  // --- UI hooks ---
  void onUiPress(const UiPointerEvent& e) override;
  void onUiDrag(const UiPointerEvent& e) override;

  /// How far the content reaches past the viewport, reference pixels (0 when it fits),
  /// as the UI system laid both out this frame.
  float overflow() const;
  /// The viewport's width in reference pixels.
  float viewportWidth() const;

 private:
  float value_ = 0.0f;
  float lastBarValue_ = -1.0f;
  float dragStartX_ = 0.0f;
  float dragStartValue_ = 0.0f;
};

}  // namespace ss
