/*
 * Compares a shared kill count with the level's target every frame and, on the first match, hands
 * the win to the controller on the camera.
 */
#include "game/level/GamePlay.h"

#include "game/level/GameSetup.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

void GamePlay::bind(ss::TypeRegistry& r) {
  r.add<GamePlay>("GamePlay")
      .classStatic("targetCount", &GamePlay::targetCount)
      .field("maxTarget", &GamePlay::maxTarget);
}

namespace {
constexpr float kFinishDelaySeconds = 3.0f;
}

void GamePlay::Start() {
  targetCount = 0;
  once = false;
}

void GamePlay::Update() {
  if (targetCount != maxTarget || once) return;
  // Set before the lookup, so a missing controller is logged once, not every frame.
  once = true;
  ss::GameObject* camera = world().find("MainCamera");
  GameSetup* setup = camera ? camera->getComponent<GameSetup>() : nullptr;
  if (!setup) {
    log().error("GamePlay: no active \"MainCamera\" with a GameSetup to report the win to");
    return;
  }
  setup->LevelFinish(kFinishDelaySeconds);
}
