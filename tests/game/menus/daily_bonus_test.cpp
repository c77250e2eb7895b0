// The daily bonus: the first date recorded once, every mission and level opened on
// a later enable whose day of the month is greater, once per installation.

#include <memory>

#include <gtest/gtest.h>

#include "game/menus/DailyBonus.h"
#include "game/state/Keys.h"
#include "platform/core/GameObject.h"
#include "platform/services/LocalClock.h"
#include "tests/support/GameWorld.h"

using ss::testing::GameWorld;
using ss::testing::LevelFixture;

namespace {

/// A fresh installation with a daily bonus object (disabled) and a hand-set clock.
struct Device {
  Device() {
    g.world().setService<ss::LocalClock>(&clock);
    g.world().scenes().loadFromJson(nlohmann::json{{"objects", nlohmann::json::array()}}, "main", "empty");
    holder = g.world().createObject("Bonus");
    holder->setActive(false);  // first enabled by enableOn, on the day it is given
    holder->addComponent<DailyBonus>();
    g.step(0.02f);
  }
  /// Enables the component on `day` of `month`, runs `seconds` of game time, disables it.
  void enableOn(int day, int month = 3, float seconds = 2.0f) {
    clock.current = {2026, month, day, 12, 0, 0};
    holder->setActive(true);
    g.step(0.25f, static_cast<int>(seconds / 0.25f));
    holder->setActive(false);
  }
  bool granted() {
    return g.prefs().getInt(keys::CoinsRewardedGiven) == 1 && g.prefs().getInt(keys::MissionOpen) == 6 &&
           g.prefs().getInt(keys::LevelOpen) == 30;
  }

  GameWorld g{LevelFixture{}};
  ss::FixedLocalClock clock;
  ss::GameObject* holder = nullptr;
};

TEST(DailyBonusTest, TheFirstEnableRecordsTheDateOnceAndGrantsNothingTheSameDay) {
  Device d;
  d.enableOn(5);
  EXPECT_EQ(d.g.prefs().getString(keys::MonsterFirstTimeDate), "2026-03-05 12:00:00");
  d.enableOn(5);
  EXPECT_FALSE(d.g.prefs().hasKey(keys::CoinsRewardedGiven));
  EXPECT_FALSE(d.g.prefs().hasKey(keys::MissionOpen));
  d.enableOn(7);
  EXPECT_EQ(d.g.prefs().getString(keys::MonsterFirstTimeDate), "2026-03-05 12:00:00") << "written only once";
}

TEST(DailyBonusTest, OnlyALaterDayOfTheMonthGrants) {
  const struct {
    int firstDay, laterDay, laterMonth;
    bool grants;
  } cases[] = {
      {5, 6, 3, true},                         // the next day
      {5, 6, 9, true},                         // a later month: only the day counts
      {20, 3, 4, false},                       // 3 - 20 is below 1
      {20, 21, 4, true},  {31, 30, 5, false},  // no day is greater than the 31st
      {12, 11, 3, false},
  };
  for (const auto& c : cases) {
    Device d;
    d.enableOn(c.firstDay);
    d.enableOn(c.laterDay, c.laterMonth);
    EXPECT_EQ(d.granted(), c.grants) << "first " << c.firstDay << ", later " << c.laterDay << "/" << c.laterMonth;
  }
}

TEST(DailyBonusTest, TheCheckWaitsOneSecondOfGameTimeAndDoesNotRunWhenLeftSooner) {
  Device d;
  d.enableOn(5);
  d.enableOn(6, 3, 0.75f);  // disabled before the second is up
  EXPECT_FALSE(d.g.prefs().hasKey(keys::CoinsRewardedGiven));
  d.enableOn(6, 3, 1.0f);
  EXPECT_TRUE(d.granted());
}

TEST(DailyBonusTest, AfterTheGrantLaterEnablesChangeNothing) {
  Device d;
  d.enableOn(5);
  d.enableOn(6);
  ASSERT_TRUE(d.granted());
  d.g.prefs().setInt(keys::MissionOpen, 2);
  d.g.prefs().setInt(keys::LevelOpen, 8);
  d.enableOn(9);
  EXPECT_EQ(d.g.prefs().getInt(keys::MissionOpen), 2);
  EXPECT_EQ(d.g.prefs().getInt(keys::LevelOpen), 8);
}

TEST(DailyBonusTest, AnUnreadableRecordedDateGrantsNothingAndIsKept) {
  for (const char* stored : {"05/03/2026 12:00", "2026-02-30 10:00:00", ""}) {
    Device d;
    d.g.prefs().setString(keys::MonsterFirstTimeDate, stored);
    d.enableOn(28);
    EXPECT_FALSE(d.g.prefs().hasKey(keys::CoinsRewardedGiven)) << stored;
    EXPECT_EQ(d.g.prefs().getString(keys::MonsterFirstTimeDate), stored);
  }
}

TEST(LocalDateTimeText, ReadsBackWhatItWrites) {
  const ss::LocalDateTime when{2024, 2, 29, 23, 59, 7};
  ss::LocalDateTime back;
  ASSERT_TRUE(ss::parseLocalDateTime(ss::formatLocalDateTime(when), back));
  EXPECT_EQ(back, when);
  EXPECT_FALSE(ss::parseLocalDateTime("2023-02-29 10:00:00", back)) << "no 29 February in 2023";
  EXPECT_FALSE(ss::parseLocalDateTime("2024-02-28 10:00:00 extra", back));
}

}  // namespace
