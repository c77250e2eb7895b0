#pragma once
// Loading the game's own menu scenes into a test world whose other scenes are the
// empty fixture scenes, so that a screen's move to another scene is seen without
// running that scene.

#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/GameWorld.h"

namespace menus_test {

/// The scene file assets/scenes/<name>.json of the game.
inline nlohmann::json gameScene(const std::string& name) {
  std::ifstream in(std::string(STEELSHIFT_ASSET_DIR) + "/scenes/" + name + ".json");
  EXPECT_TRUE(in.good()) << "no scene " << name;
  return nlohmann::json::parse(in);
}

/// Loads the game's scene `file` into `g` under the scene name `asName` (its build index follows).
inline void loadGameScene(ss::testing::GameWorld& g, const std::string& file, const std::string& asName) {
  g.world().scenes().loadFromJson(gameScene(file), asName, file + ".json");
}

}  // namespace menus_test
