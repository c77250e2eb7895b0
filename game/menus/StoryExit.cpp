#include "game/menus/StoryExit.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

void StoryExit::Update() {
  if (leaving_) return;
  const ss::GameObject* panel = typewriter.get();
  if (panel && panel->activeSelf()) return;
  leaving_ = true;
  world().scenes().loadScene(sceneName);
}
