// Numbering of missions and levels, keys, scenes and the reset of class-level state.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/GameTypes.h"
#include "game/level/GameSetup.h"
#include "game/level/HealthManager.h"
#include "game/menus/LevelSelection.h"
#include "game/menus/MissionSelection.h"
#include "game/promo/imageContainer.h"
#include "game/promo/JSON_D.h"
#include "game/promo/JSON_Interstitials.h"
#include "game/promo/LocalInterstitialCall.h"
#include "game/state/Keys.h"
#include "game/state/Levels.h"
#include "game/state/Scenes.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "tests/support/GameWorld.h"

TEST(Numbering, EveryLevelMapsToItsMissionAndPositionAndBack) {
  // Counts along with the loops and serves as the expected number, so a gap, a repeat or a swapped
  // order fails at once. For example, mission 2, position 1 must give 6, the sixth pass.
  int seen = 0;
  for (int mission = 1; mission <= levels::kMissions; ++mission)
    for (int position = 1; position <= levels::kLevelsPerMission; ++position) {
      const int level = levels::globalLevel(position, mission);
      EXPECT_EQ(level, ++seen) << "levels run 1..30 in mission order";
      EXPECT_EQ(levels::missionOf(level), mission) << level;
      EXPECT_EQ(levels::positionOf(level), position) << level;
    }
  EXPECT_EQ(seen, 30);
  // The boundaries of every mission.
  const struct {
    // Written as plain numbers, so they hold the numbering in place even if the constants and the
    // functions changed together. The pairs 5 and 6, then 10 at the end of mission 2, catch an
    // off-by-one in the division.
    int level, mission, position;
  } cases[] = {{1, 1, 1}, {5, 1, 5}, {6, 2, 1}, {10, 2, 5}, {26, 6, 1}, {30, 6, 5}};
  for (const auto& c : cases) {
    EXPECT_EQ(levels::missionOf(c.level), c.mission);
    EXPECT_EQ(levels::positionOf(c.level), c.position);
  }
}

TEST(Keys, UniqueUserKeysCarryTheLevelNumberWithoutSeparator) {
  // Keys name values already saved on a player's device. A changed spelling would not fail
  // anywhere else, but the old value would no longer be found.
  EXPECT_EQ(keys::UniqueUser(7), "UniqueUser7");
  EXPECT_EQ(keys::UniqueUser(30), "UniqueUser30");
  EXPECT_STREQ(keys::MonsterFirstTimeDate, "Monster_First_TimeDate");
  EXPECT_STREQ(keys::CoinsRewardedGiven, "Coins_Rewarded_Given");
}

TEST(Scenes, FixedBuildIndicesAndNames) {
  // The index constants and the order array are kept separately, so each index is checked against
  // the name found at its place.
  EXPECT_STREQ(scenes::kBuildOrder[scenes::kSplashIndex], "SplashScreen");
  EXPECT_STREQ(scenes::kBuildOrder[scenes::kMainIndex], "main");
  EXPECT_STREQ(scenes::kBuildOrder[scenes::kLevelSelectionIndex], "levelSelection");
  EXPECT_STREQ(scenes::Levels, "levels");
}

TEST(Statics, AResetIsAFreshProcess) {
  // Every value differs from its default, so a reset that did nothing would fail all five checks.
  LevelSelection::LevelSelect = 12;
  MissionSelection::MissionSelect = 3;
  HealthManager::failcount = 2;
  GameSetup::unlock_next_level_reward_bool = true;
  GameSetup::timePassed = 33.0f;
  resetAllStatics();
  EXPECT_EQ(LevelSelection::LevelSelect, 0);
  EXPECT_EQ(MissionSelection::MissionSelect, 0);
  EXPECT_EQ(HealthManager::failcount, 0);
  EXPECT_FALSE(GameSetup::unlock_next_level_reward_bool);
  EXPECT_EQ(GameSetup::timePassed, 0.0f);
}

// Every class-level static a game header declares (`static inline`, not constant) is
// registered beside its class, so a reset cannot miss one: the hand-kept list that this
// replaced had missed LocalInterstitialCall::latest_.
TEST(Statics, EveryClassStaticInTheGameIsRegistered) {
  // The headers are read from the source tree, found beside the test assets, because the language
  // gives no way to list a class's statics at run time.
  const std::filesystem::path game = std::filesystem::path(STEELSHIFT_TEST_ASSET_DIR).parent_path() / "game";
  // Matches a class that starts in the first column and opens its brace on the same line. A
  // forward declaration ends in a semicolon before any brace and is passed over.
  const std::regex classLine(R"(^class (\w+)\b[^;]*\{)");
  // Captures the type and the name of a declaration that ends on its own line: static inline int
  // failcount = 0; gives int and failcount. Functions do not match, because a parenthesis may not
  // come before the name's end.
  const std::regex staticLine(R"(^\s*static inline ([^=;(]*?)\s*(\w+)\s*(=[^;]*)?;)");
  int seen = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(game)) {
    if (entry.path().extension() != ".h") continue;
    std::ifstream in(entry.path());
    std::string line, owner;
    std::smatch m;
    while (std::getline(in, line)) {
      // The owner stays set until the next class line, so each static is charged to the class last
      // opened above it. The name is copied out of the match before the next search overwrites it.
      if (std::regex_search(line, m, classLine)) owner = m[1];
      if (!std::regex_search(line, m, staticLine)) continue;
      const std::string type = m[1], name = m[2];
      if (type.find("const") != std::string::npos) continue;  // constants never change
      ++seen;
      const ss::TypeInfo* info = gameTypes().find(owner);
      // Stops the test here, since the next check dereferences the pointer.
      ASSERT_NE(info, nullptr) << entry.path() << ": " << owner << " is not registered";
      EXPECT_EQ(info->statics.count(name), 1u)
          << owner << "::" << name << " (" << entry.path().filename() << ") is not registered with classStatic";
    }
  }
  // Guards against passing for the wrong reason: a wrong folder or a pattern that no longer
  // matches would find nothing to complain about.
  EXPECT_GT(seen, 30) << "the scan found the game's statics";
}

// A reset walks the registry: every registered static reads fresh afterwards, among them
// the ones a live promotion panel and a played level leave behind.
TEST(Statics, AResetPutsBackEveryRegisteredStatic) {
  ss::testing::GameWorld g{ss::testing::LevelFixture{}};
  g.world().scenes().loadFromJson(nlohmann::json{{"objects", nlohmann::json::array()}}, "main", "empty");
  ss::GameObject* panel = g.world().createObject("Panel");
  // The child is in place before the component is added, and InterstAdCanvas is one of the statics
  // expected to have changed below.
  g.world().createObject("Interstitial", &panel->transform());
  panel->addComponent<LocalInterstitialCall>();
  g.step(0.02f);
  // The reference is to the registry's entry, which looks at the variable's present value on each
  // isFresh call, so the same reference serves before and after the reset.
  const ss::StaticInfo& latest = gameTypes().find("LocalInterstitialCall")->statics.at("latest_");
  ASSERT_FALSE(latest.isFresh()) << "the panel registered itself as the latest";

  LevelSelection::LevelSelect = 12;
  GameSetup::pauseActive = true;
  JSON_D::JsonContent = "{}";
  // Bundled is chosen because Downloaded is the fresh value, as the last check shows. Setting
  // Downloaded would disturb nothing.
  JSON_D::JsonOrigin = promo::FeedOrigin::Bundled;
  JSON_Interstitials::usedExitFeed.downloaded = true;
  imageContainer::jsonDownloaded = true;

  std::vector<std::string> disturbed;
  for (const ss::TypeInfo* type : gameTypes().types())
    for (const auto& [name, variable] : type->statics)
      if (!variable.isFresh()) disturbed.push_back(type->name + "::" + name);
  // These must read as changed before the reset. If isFresh missed a change, the loop after the
  // reset would pass without proving anything.
  for (const char* expected :
       {"LocalInterstitialCall::latest_", "LocalInterstitialCall::InterstAdCanvas", "LevelSelection::LevelSelect",
        "GameSetup::pauseActive", "JSON_D::JsonContent", "JSON_D::JsonOrigin", "JSON_Interstitials::usedExitFeed",
        "imageContainer::jsonDownloaded"})
    EXPECT_NE(std::find(disturbed.begin(), disturbed.end(), expected), disturbed.end()) << expected;

  // The panel and its world are still alive here, so the reset has to clear statics that were set
  // by a live component.
  resetAllStatics();
  for (const ss::TypeInfo* type : gameTypes().types())
    for (const auto& [name, variable] : type->statics)
      EXPECT_TRUE(variable.isFresh()) << type->name << "::" << name << " survived the reset";
  EXPECT_TRUE(latest.isFresh());
  EXPECT_EQ(JSON_D::JsonOrigin, promo::FeedOrigin::Downloaded);
}

// The game's shared state and service helpers stand below every other game folder: they
// include only themselves and the engine.
TEST(StateFolder, IncludesOnlyItselfAndTheEngine) {
  const std::filesystem::path state = std::filesystem::path(STEELSHIFT_TEST_ASSET_DIR).parent_path() / "game" / "state";
  // Takes the path between quotes and leaves includes in angle brackets alone, so the standard
  // library is not held to the rule.
  const std::regex include(R"(^#include "([^"]+)\")");
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(state)) {
    std::ifstream in(entry.path());
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
      if (!std::regex_search(line, m, include)) continue;
      ++seen;
      const std::string path = m[1];
      // Searching backwards from position 0 can match only at the very start, so this tests for a
      // prefix. A path such as other/platform/x.h would not pass.
      EXPECT_TRUE(path.rfind("game/state/", 0) == 0 || path.rfind("platform/", 0) == 0)
          << entry.path().filename() << " includes " << path;
    }
  }
  EXPECT_GT(seen, 0);
}
