// Every component the game registers sits in a shipped scene (assets/scenes, with the
// templates they use): a component that no scene carries never reaches the player.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "game/GameTypes.h"
#include "platform/core/TypeRegistry.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Reads the shipped scene files as plain JSON, without loading a world, and collects the component
// type names found in each, following templates into their own files. One test checks that the
// scenes together hold every type the game registers, the other that certain types sit in one
// particular scene. Paths start from an asset directory fixed at build time.
const fs::path kAssets = STEELSHIFT_TEST_ASSET_DIR;

/// Component types in `node` and in the templates it uses, read from the files themselves.
void collectTypes(const json& node, std::set<std::string>& types, std::set<std::string>& templatesSeen) {
  if (node.is_array()) {
    for (const json& v : node) collectTypes(v, types, templatesSeen);
    return;
  }
  // Strings, numbers and other plain values end the recursion here.
  if (!node.is_object()) return;
  if (auto c = node.find("components"); c != node.end() && c->is_array())
    for (const json& component : *c)
      if (component.is_object() && component.contains("type") && component["type"].is_string())
        types.insert(component["type"].get<std::string>());
  if (auto t = node.find("template"); t != node.end() && t->is_string()) {
    const std::string file = t->get<std::string>();
    // The insert succeeds only the first time a file is met, so a shared template is read once and
    // templates that refer to each other cannot loop forever.
    if (templatesSeen.insert(file).second) {
      std::ifstream in(kAssets / file);
      EXPECT_TRUE(in.good()) << "template " << file << " is missing";
      // Parsing a stream that failed to open would throw, so a missing template is reported and
      // the walk goes on.
      if (in.good()) collectTypes(json::parse(in), types, templatesSeen);
    }
  }
  // Goes into every value whatever its key, so nested objects are found at any depth.
  for (const auto& [key, value] : node.items()) collectTypes(value, types, templatesSeen);
}

/// Component types of each shipped scene, by scene name.
std::map<std::string, std::set<std::string>> typesByScene() {
  std::map<std::string, std::set<std::string>> out;
  for (const auto& entry : fs::directory_iterator(kAssets / "scenes")) {
    if (entry.path().extension() != ".json" || entry.path().stem() == "build") continue;
    std::ifstream in(entry.path());
    // Fresh for each scene: if it were shared, a template already met in one scene would add no
    // types to the next.
    std::set<std::string> seen;
    collectTypes(json::parse(in), out[entry.path().stem().string()], seen);
  }
  return out;
}

}  // namespace

TEST(ShippedPlacement, EveryGameComponentSitsInAShippedScene) {
  ss::TypeRegistry game;
  registerGameTypes(game);
  std::set<std::string> placed;
  for (const auto& [scene, types] : typesByScene()) placed.insert(types.begin(), types.end());
  // An empty registry would let the loop below pass without checking anything.
  ASSERT_GT(game.types().size(), 50u) << "the game's own types are registered";
  for (const ss::TypeInfo* type : game.types()) {
    const std::string& name = type->name;
    EXPECT_TRUE(placed.count(name)) << name << " is in no shipped scene";
  }
}

TEST(ShippedPlacement, DamageMoversAndSharingSitWhereTheyWork) {
  const struct {
    const char* scene;
    const char* type;
  } placements[] = {
      {"levels", "DamageHandler"},
      {"levels", "HitCheck"},
      {"levels", "hittingBuildings"},
      {"levels", "MoveTowards"},
      {"levels", "LookAt"},
      {"levels", "PathRunStart"},
      {"levelSelection", "FacebookDemo"},
      {"levelSelection", "facebooksharing"},
      {"main", "OnInterstitialCalled"},
  };
  const auto scenes = typesByScene();
  for (const auto& p : placements) {
    // Stops before at(), which throws for a scene name that is not in the map.
    ASSERT_TRUE(scenes.count(p.scene)) << p.scene;
    EXPECT_TRUE(scenes.at(p.scene).count(p.type)) << p.type << " is not in " << p.scene;
  }
}
