/*
 * Projects a point on a 3D object to screen pixels each frame and converts it to a UI position
 * relative to the parent rectangle.
 */
#include "game/menus/WorldCaption.h"

#include "game/cameras/ScreenProjection.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/render/SceneComponents.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/UiSystem.h"

void WorldCaption::bind(ss::TypeRegistry& r) {
  using W = WorldCaption;
  r.add<W>("WorldCaption").field("target", &W::target).field("camera", &W::camera).field("offset", &W::offset);
}

void WorldCaption::LateUpdate() {
  ss::GameObject* object = target.get();
  const ss::Camera* view = camera.get();
  auto* rt = gameObject().getComponent<ss::RectTransform>();
  ss::Transform* parent = transform().parent();
  auto* parentRect = parent ? parent->gameObject().getComponent<ss::RectTransform>() : nullptr;
  auto* ui = ss::UiSystem::of(world());
  // Any missing piece leaves the caption where it was; the scale test also guards the division
  // below.
  if (!object || !view || !rt || !parentRect || !ui || rt->canvasScale <= 0.0f) return;
  const glm::ivec2 screen = ui->screenSize();
  if (screen.x <= 0 || screen.y <= 0) return;
  const cameras::ScreenPoint at = cameras::projectToScreen(*view, object->transform().transformPoint(offset), screen);
  // Centred on its parent's centre, which the UI laid out this frame (above the banner
  // strip when it shows); screen pixels run down, the UI's positions up.
  const glm::vec4 p = parentRect->screenRect;
  const glm::vec2 parentCentre(p.x + p.z * 0.5f, p.y + p.w * 0.5f);
  rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
  // Subtracting in opposite order on y flips the axis. With a parent centre of (960, 500), a point
  // at (1200, 300) and a scale of 2, the caption goes to (120, 100).
  rt->anchoredPosition = glm::vec2(at.pixels.x - parentCentre.x, parentCentre.y - at.pixels.y) / rt->canvasScale;
}
