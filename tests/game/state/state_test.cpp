// Numbering of missions and levels, keys, scenes and the reset of class-level state.

#include <gtest/gtest.h>

#include "game/level/GameSetup.h"
#include "game/level/HealthManager.h"
#include "game/menus/LevelSelection.h"
#include "game/menus/MissionSelection.h"
#include "game/state/Keys.h"
#include "game/state/Levels.h"
#include "game/state/Scenes.h"
#include "game/state/Statics.h"

TEST(Numbering, EveryLevelMapsToItsMissionAndPositionAndBack) {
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
    int level, mission, position;
  } cases[] = {{1, 1, 1}, {5, 1, 5}, {6, 2, 1}, {10, 2, 5}, {26, 6, 1}, {30, 6, 5}};
  for (const auto& c : cases) {
    EXPECT_EQ(levels::missionOf(c.level), c.mission);
    EXPECT_EQ(levels::positionOf(c.level), c.position);
  }
}

TEST(Keys, UniqueUserKeysCarryTheLevelNumberWithoutSeparator) {
  EXPECT_EQ(keys::UniqueUser(7), "UniqueUser7");
  EXPECT_EQ(keys::UniqueUser(30), "UniqueUser30");
  EXPECT_STREQ(keys::MonsterFirstTimeDate, "Monster_First_TimeDate");
  EXPECT_STREQ(keys::CoinsRewardedGiven, "Coins_Rewarded_Given");
}

TEST(Scenes, FixedBuildIndicesAndNames) {
  EXPECT_STREQ(scenes::kBuildOrder[scenes::kSplashIndex], "SplashScreen");
  EXPECT_STREQ(scenes::kBuildOrder[scenes::kMainIndex], "main");
  EXPECT_STREQ(scenes::kBuildOrder[scenes::kLevelSelectionIndex], "levelSelection");
  EXPECT_STREQ(scenes::Levels, "levels");
}

TEST(Statics, AResetIsAFreshProcess) {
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
