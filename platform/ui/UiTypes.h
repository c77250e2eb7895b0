/*
 * Binds the string names used in scene files to the UI component types and their members, through
 * one chain of calls per type on a registry the caller passes in. Nothing is created here; the
 * function only fills the registry, so it has to run before a scene that names these types is
 * loaded.
 */
#pragma once
// Registers the UI components by name for scene files. Programs that call it link ss_ui.

#include "platform/core/TypeRegistry.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiComponents.h"

namespace ss {

inline void registerUiTypes(TypeRegistry& r) {
  r.add<Canvas>("Canvas")
      .field("referenceResolution", &Canvas::referenceResolution)
      .field("screenMatchMode", &Canvas::screenMatchMode)
      .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .field("sortingOrder", &Canvas::sortingOrder);
  r.add<RectTransform>("RectTransform")
      .field("anchorMin", &RectTransform::anchorMin)
      .field("anchorMax", &RectTransform::anchorMax)
      .field("pivot", &RectTransform::pivot)
      .field("anchoredPosition", &RectTransform::anchoredPosition)
      .field("sizeDelta", &RectTransform::sizeDelta);
  r.add<Text>("Text")
      .field("text", &Text::text)
      .field("fontSize", &Text::fontSize)
      .field("color", &Text::color)
      .field("alignment", &Text::alignment)
      .field("verticalAlignment", &Text::verticalAlignment)
      .field("bold", &Text::bold);
  // "fillAmount" is bound to the stored member itself, so a value set through that field does not
  // pass through SetFillAmount, which is registered separately as a method callable by name.
  r.add<Image>("Image")
      .field("color", &Image::color)
      .field("sprite", &Image::sprite)
      .field("fillMethod", &Image::fillMethod)
      .field("raycastTarget", &Image::raycastTarget)
      .field("fillAmount", &Image::fillAmount_)
      .method("SetFillAmount", &Image::SetFillAmount);
  r.add<Button>("Button")
      .field("interactable", &Button::interactable)
      .field("pressedTint", &Button::pressedTint)
      .field("disabledTint", &Button::disabledTint)
      .field("shortcut", &Button::shortcut)
      .field("gamepadShortcut", &Button::gamepadShortcut)
      .field("onClick", &Button::onClick)
      .field("onPress", &Button::onPress)
      .field("onRelease", &Button::onRelease)
      .method("Click", &Button::Click);
  r.add<ScrollView>("ScrollView").field("content", &ScrollView::content).field("scrollbar", &ScrollView::scrollbar);
  // Registered by name alone: a scene can add it, but no field of it can be set from there.
  r.add<TouchControls>("TouchControls");
  r.add<Scrollbar>("Scrollbar").field("size", &Scrollbar::size).field("handleColor", &Scrollbar::handleColor);
}

}  // namespace ss
