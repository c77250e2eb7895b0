/*
 * Runs a delayed scene change as a coroutine, started whenever the panel is enabled.
 */
#include "game/menus/LoadingScreen.h"

#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

void LoadingScreen::bind(ss::TypeRegistry& r) {
  r.add<LoadingScreen>("LoadingScreen")
      .field("sceneIndex", &LoadingScreen::sceneIndex)
      .field("seconds", &LoadingScreen::seconds);
}

void LoadingScreen::OnEnable() { StartCoroutine(LoadAfterPause()); }

ss::Routine LoadingScreen::LoadAfterPause() {
  co_await ss::WaitForSeconds{seconds};
  // Read after the pause, so a sceneIndex changed meanwhile is the one loaded.
  world().scenes().loadScene(sceneIndex);
}
