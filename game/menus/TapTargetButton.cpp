/*
 * Copies the target's tappable state to the button after each frame's updates.
 */
#include "game/menus/TapTargetButton.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Colliders.h"
#include "platform/ui/UiComponents.h"

void TapTargetButton::bind(ss::TypeRegistry& r) {
  r.add<TapTargetButton>("TapTargetButton").field("target", &TapTargetButton::target);
}

// A null object is not tappable; one without a box collider counts as tappable whenever it is
// active in the hierarchy.
bool TapTargetButton::Tappable(const ss::GameObject* object) {
  if (!object || !object->activeInHierarchy()) return false;
  const auto* box = object->getComponent<ss::BoxCollider>();
  return !box || box->enabled();
}

void TapTargetButton::LateUpdate() {
  if (auto* button = gameObject().getComponent<ss::Button>()) button->interactable = Tappable(target.get());
}
