/*
 * Keeps one picture holder of each kind alive for the run. Awake either claims the type's static
 * instance or destroys the newcomer's object, and OnDestroy releases the claim so that a later
 * holder can take it.
 */
#include "game/promo/imageContainer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

void imageContainerExit::bind(ss::TypeRegistry& r) {
  r.add<imageContainerExit>("imageContainerExit").classStatic("instance", &imageContainerExit::instance);
}

void imageContainer::bind(ss::TypeRegistry& r) {
  r.add<imageContainer>("imageContainer")
      .classStatic("instance", &imageContainer::instance)
      .classStatic("jsonDownloaded", &imageContainer::jsonDownloaded);
}

namespace {

/// The first holder becomes the instance and is kept across loads (with its root); later ones remove themselves.
template <class Holder>
void claimInstance(Holder& holder) {
  if (Holder::instance == nullptr) {
    Holder::instance = &holder;
    // The holder may sit deep in a hierarchy, so the topmost ancestor is the object kept, and
    // everything under it survives loads too.
    ss::Transform* root = &holder.transform();
    while (root->parent()) root = root->parent();
    holder.world().keepAcrossLoads(&root->gameObject());
  } else if (Holder::instance != &holder) {
    holder.world().destroy(&holder.gameObject());
  }
}

}  // namespace

void imageContainer::Awake() { claimInstance(*this); }

void imageContainer::OnDestroy() {
  // A rejected duplicate also gets here when it is destroyed; without the check it would clear the
  // pointer to the first, still living holder.
  if (instance == this) instance = nullptr;
}

void imageContainerExit::Awake() { claimInstance(*this); }

void imageContainerExit::OnDestroy() {
  if (instance == this) instance = nullptr;
}
