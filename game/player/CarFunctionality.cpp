#include "game/player/CarFunctionality.h"

#include "game/level/GameSetup.h"
#include "game/menus/LevelSelection.h"
#include "game/state/GameServices.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/services/Analytics.h"

void CarFunctionality::bind(ss::TypeRegistry& r) {
  r.add<CarFunctionality>("CarFunctionality")
      .field("Carbtn", &CarFunctionality::Carbtn)
      .field("CarPanel", &CarFunctionality::CarPanel)
      .method("Carbtn_func", &CarFunctionality::Carbtn_func)
      .method("Carbtn_panel_back", &CarFunctionality::Carbtn_panel_back);
}

void CarFunctionality::Start() {
  if (Carbtn) Carbtn->setActive(LevelSelection::LevelSelect == 1);
  MainCamera = world().find("MainCamera");
}

void CarFunctionality::Carbtn_func() {
  world().setTimeScale(0.0f);
  // The back key stays away while the panel is open, as over the mission statement: a
  // pause and resume on top of it would let the game run on under the panel.
  GameSetup::pauseActive = true;
  if (GameSetup* setup = MainCamera ? MainCamera->getComponent<GameSetup>() : nullptr) setup->HideUI();
  if (CarPanel) CarPanel->setActive(true);
  game::designEvent(world(), "UINavigation:CarBtnlicked:PanelOpened");
}

void CarFunctionality::Carbtn_panel_back() {
  world().setTimeScale(1.0f);
  GameSetup::pauseActive = false;
  if (GameSetup* setup = MainCamera ? MainCamera->getComponent<GameSetup>() : nullptr) setup->ShowUI();
  if (CarPanel) CarPanel->setActive(false);
}
