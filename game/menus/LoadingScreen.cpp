#include "game/menus/LoadingScreen.h"

#include "platform/core/World.h"

void LoadingScreen::OnEnable() { StartCoroutine(LoadAfterPause()); }

ss::Routine LoadingScreen::LoadAfterPause() {
  co_await ss::WaitForSeconds{seconds};
  world().scenes().loadScene(sceneIndex);
}
