/*
 * Starts the scene's JSON_D building under this view's content and, once that object reports
 * itself initialized, moves the scroll bar a little each frame.
 */
#include "game/promo/imageScroller.h"

#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

void imageScroller::bind(ss::TypeRegistry& r) {
  r.add<imageScroller>("imageScroller")
      .field("content", &imageScroller::content)
      .field("horizontalScrollbar", &imageScroller::horizontalScrollbar);
}

void imageScroller::Start() {
  jsonIconScript = world().findObjectOfType<JSON_D>();
  if (!jsonIconScript) {
    log().error("imageScroller: no JSON_D in the loaded scenes");
    return;
  }
  jsonIconScript->parent = content.get();
  // Cleared before the call, so Update leaves the bar alone until the flag is set again.
  jsonIconScript->initialized = false;
  jsonIconScript->ShowAdIcons();
}

void imageScroller::Update() {
  if (jsonIconScript && jsonIconScript->initialized && horizontalScrollbar)
    promo::autoScrollStep(*horizontalScrollbar, 0.001f);
}
