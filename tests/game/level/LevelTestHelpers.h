#pragma once
// Small readers shared by the level tests.

#include <string>

#include <gtest/gtest.h>

#include "game/level/GamePlay.h"
#include "game/level/GameSetup.h"
#include "game/menus/LevelSelection.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/ui/UiComponents.h"
#include "tests/support/GameWorld.h"

namespace leveltest {

inline GameSetup& setupOf(ss::testing::GameWorld& g) {
  ss::GameObject* camera = g.find("MainCamera");
  GameSetup* setup = camera ? camera->getComponent<GameSetup>() : nullptr;
  if (!setup) throw std::runtime_error("no GameSetup on MainCamera");
  return *setup;
}

inline std::string textAt(ss::testing::GameWorld& g, const std::string& path) {
  ss::GameObject* o = g.find(path);
  ss::Text* t = o ? o->getComponent<ss::Text>() : nullptr;
  return t ? t->text : "<no text at " + path + ">";
}

inline bool shown(ss::testing::GameWorld& g, const std::string& path) {
  ss::GameObject* o = g.find(path);
  return o && o->activeInHierarchy();
}

/// Loads the fixture level `level` and runs its first frame; the mission statement is open.
inline void startLevel(ss::testing::GameWorld& g, int level, float dt = 0.5f) {
  LevelSelection::LevelSelect = level;
  g.loadLevels();
  g.step(dt);
}

/// The shipped city at `level` with real physics, navigation and animation, Play pressed
/// and one frame of `dt` run.
inline void playShippedLevel(ss::testing::GameWorld& g, int level, float dt) {
  ss::PhysicsSystem::install(g.world());
  ss::NavigationSystem::install(g.world());
  ss::AnimationSystem::install(g.world());
  startLevel(g, level, dt);
  setupOf(g).btn_Play();
  g.step(dt);
}

}  // namespace leveltest
