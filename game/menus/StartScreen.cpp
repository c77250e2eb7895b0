/*
 * Turns the stored progress into enabled level buttons, and a press into a level and mission
 * choice for the gameplay scene.
 */
#include "game/menus/StartScreen.h"

#include <algorithm>

#include "game/menus/LevelSelection.h"
#include "game/menus/MissionSelection.h"
#include "game/state/Keys.h"
#include "game/state/Levels.h"
#include "game/state/Scenes.h"
#include "platform/core/World.h"
#include "platform/prefs/PreferenceStore.h"

int StartScreen::openLevels() const {
  auto* prefs = world().service<ss::PreferenceStore>();
  const int open = prefs ? prefs->getInt(keys::LevelOpen) : 0;
  // With no store, 0 becomes 1, so the first level can always be started.
  return std::clamp(open, 1, levels::kLevels);
}

void StartScreen::Start() {
  const int open = openLevels();
  // Buttons count from 0 and levels from 1: with 3 levels open, indices 0 to 2 are enabled.
  for (std::size_t i = 0; i < levelButtons.size(); ++i)
    if (ss::GameObject* b = levelButtons[i].get())
      if (auto* button = b->getComponent<ss::Button>()) button->interactable = static_cast<int>(i) + 1 <= open;
  if (cashText) {
    auto* prefs = world().service<ss::PreferenceStore>();
    cashText->text = "Cash " + std::to_string(prefs ? prefs->getInt(keys::CashPref) : 0);
  }
}

void StartScreen::PlayLevel(int level) {
  if (level < 1 || level > openLevels()) return;
  // Both are statics, so the choice survives the scene change requested below.
  LevelSelection::LevelSelect = level;
  MissionSelection::MissionSelect = levels::missionOf(level);
  world().scenes().loadScene(scenes::Levels);
}

void StartScreen::Quit() { world().requestQuit(); }
