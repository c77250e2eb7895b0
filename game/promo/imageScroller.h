#pragma once
// The scroll view of the icon strip: when its screen opens it has the scene's
// JSON_D rebuild the strip under its content, then crawls its scroll bar along
// once the strip is complete.

#include "game/promo/JSON_D.h"
#include "platform/core/Component.h"

class imageScroller : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  /// The scroll view's content container.
  ss::Ref<ss::GameObject> content;
  ss::Ref<ss::Scrollbar> horizontalScrollbar;
  /// The JSON_D it drives, found when it starts.
  ss::Ref<JSON_D> jsonIconScript;

  void Start() override;
  /// One step of 0.001 per frame once the strip is initialized.
  void Update() override;
};
