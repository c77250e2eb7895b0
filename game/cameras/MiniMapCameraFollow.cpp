#include "game/cameras/MiniMapCameraFollow.h"

#include "game/menus/PlayerSelection.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/core/TypeRegistry.h"

void MiniMapCameraFollow::bind(ss::TypeRegistry& r) {
  r.add<MiniMapCameraFollow>("MiniMapCameraFollow")
      .field("target", &MiniMapCameraFollow::target)
      .field("height", &MiniMapCameraFollow::height)
      .field("rotataion", &MiniMapCameraFollow::rotataion)
      .field("player", &MiniMapCameraFollow::player);
}

void MiniMapCameraFollow::Start() {
  for (std::size_t i = 0; i < player.size(); ++i)
    if (static_cast<int>(i) == PlayerSelection::SelectCount) target = player[i];
}

void MiniMapCameraFollow::LateUpdate() {
  const ss::GameObject* followed = target.get();
  if (!followed) return;
  // The chosen robot is hidden while the player rides: follow the active form instead, so
  // the player's marker stays in the middle of the map on the bike too.
  if (!followed->activeInHierarchy())
    if (const ss::GameObject* active = world().findWithTag("Player")) followed = active;
  const glm::vec3 p = followed->transform().position();
  transform().setPosition({p.x, height, p.z});
  if (rotataion) transform().setEulerAngles(followed->transform().eulerAngles());
}
