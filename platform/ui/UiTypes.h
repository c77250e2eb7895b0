#pragma once
// Registers the UI components by name for scene files.

#include "platform/core/TypeRegistry.h"
#include "platform/kits/MiniMapMarker.h"
#include "platform/ui/UiComponents.h"

namespace ss {

inline void registerUiTypes(TypeRegistry& r) {
  r.add<Canvas>("Canvas")
      .field("referenceResolution", &Canvas::referenceResolution)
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
      .field("bold", &Text::bold);
  r.add<Image>("Image")
      .field("color", &Image::color)
      .field("sprite", &Image::sprite)
      .field("fillMethod", &Image::fillMethod)
      .field("raycastTarget", &Image::raycastTarget);
  r.add<Button>("Button")
      .field("interactable", &Button::interactable)
      .field("pressedTint", &Button::pressedTint)
      .field("shortcut", &Button::shortcut)
      .field("onClick", &Button::onClick)
      .field("onPress", &Button::onPress)
      .field("onRelease", &Button::onRelease)
      .method("Click", &Button::Click);
  r.add<Scrollbar>("Scrollbar").field("size", &Scrollbar::size);
  r.add<MiniMapMarker>("MiniMapMarker").field("color", &MiniMapMarker::color).field("size", &MiniMapMarker::size);
}

}  // namespace ss
