/*
 * Loads sceneName once the typewriter panel is hidden, gone or was never set; leaving_ keeps later
 * frames from asking for the load again.
 */
#include "game/menus/StoryExit.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

void StoryExit::bind(ss::TypeRegistry& r) {
  r.add<StoryExit>("StoryExit").field("typewriter", &StoryExit::typewriter).field("sceneName", &StoryExit::sceneName);
}

void StoryExit::Update() {
  if (leaving_) return;
  const ss::GameObject* panel = typewriter.get();
  if (panel && panel->activeSelf()) return;
  leaving_ = true;
  world().scenes().loadScene(sceneName);
}
