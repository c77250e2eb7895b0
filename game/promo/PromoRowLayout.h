#pragma once
// Lays the promotion buttons built under a scroll view's content out in one row,
// left to right in child order, and widens the content to hold them all.

#include "platform/core/Component.h"

class PromoRowLayout : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  /// Reference pixels before the first button and after the last.
  float padding = 10.0f;
  /// Reference pixels between two buttons.
  float spacing = 16.0f;

  /// Places the active children (after the frame's updates, before the UI is laid out).
  void LateUpdate() override;
};
