/*
 * Dresses the city for the mission of the selected level. Awake turns that level into an index,
 * activates the look at that index and colours the tagged buildings; from then on LateUpdate only
 * moves the `aboveCamera` objects along with the main camera.
 */
#include "game/level/MissionLook.h"

#include "game/menus/LevelSelection.h"
#include "game/state/Levels.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/render/SceneComponents.h"

void MissionLook::bind(ss::TypeRegistry& r) {
  r.add<MissionLook>("MissionLook")
      .field("looks", &MissionLook::looks)
      .field("buildingColors", &MissionLook::buildingColors)
      .field("aboveCamera", &MissionLook::aboveCamera)
      .field("aboveCameraHeight", &MissionLook::aboveCameraHeight);
}

int MissionLook::lookIndexFor(int level) {
  if (level < 1 || level > levels::kMissions * levels::kLevelsPerMission) return 0;
  return levels::missionOf(level) - 1;
}

void MissionLook::Awake() {
  if (looks.empty()) {
    log().warning("MissionLook on \"" + gameObject().name() + "\" has no looks; the city keeps the scene's own");
    return;
  }
  int index = lookIndexFor(LevelSelection::LevelSelect);
  // With 4 looks, an index of 5 falls back to 0, and the building colour is then taken from entry
  // 0 as well.
  if (index >= static_cast<int>(looks.size())) index = 0;
  // Every look is set on or off, so one left active in the scene is switched off too.
  for (std::size_t i = 0; i < looks.size(); ++i)
    if (ss::GameObject* look = looks[i].get()) look->setActive(static_cast<int>(i) == index);
  shown_ = index;
  if (index >= static_cast<int>(buildingColors.size())) return;
  const glm::vec4 colour = buildingColors[static_cast<std::size_t>(index)];
  for (ss::GameObject* building : world().findAllWithTag("building"))
    if (auto* mesh = building->getComponent<ss::MeshRenderer>()) mesh->color = colour;
}

void MissionLook::LateUpdate() {
  if (aboveCamera.empty()) return;
  ss::GameObject* camera = world().findWithTag("MainCamera");
  if (!camera) return;
  // The offset is along the world's up axis, so tilting the camera does not shift it.
  const glm::vec3 at = camera->transform().position() + glm::vec3(0.0f, aboveCameraHeight, 0.0f);
  for (const auto& ref : aboveCamera)
    if (ss::GameObject* object = ref.get(); object && object->activeInHierarchy()) object->transform().setPosition(at);
}
