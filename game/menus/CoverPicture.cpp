#include "game/menus/CoverPicture.h"

#include <glm/glm.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiComponents.h"

void CoverPicture::bind(ss::TypeRegistry& r) {
  r.add<CoverPicture>("CoverPicture").field("aspect", &CoverPicture::aspect);
}

glm::vec2 CoverPicture::CoverGrowth(glm::vec2 size, float aspect) {
  if (size.x <= 0.0f || size.y <= 0.0f || !(aspect > 0.0f)) return {0.0f, 0.0f};
  if (size.x / size.y > aspect) return {0.0f, size.x / aspect - size.y};
  return {size.y * aspect - size.x, 0.0f};
}

void CoverPicture::Update() {
  // The UI lays out in the input step, before this: the rectangle is this frame's. The
  // anchors' own span is the rectangle less what was added last time.
  auto* rt = gameObject().getComponent<ss::RectTransform>();
  if (!rt || rt->canvasScale <= 0.0f || rt->screenRect.z <= 0.0f || rt->screenRect.w <= 0.0f) return;
  const glm::vec2 span = glm::vec2(rt->screenRect.z, rt->screenRect.w) - rt->sizeDelta * rt->canvasScale;
  rt->sizeDelta = CoverGrowth(span, aspect) / rt->canvasScale;
}
