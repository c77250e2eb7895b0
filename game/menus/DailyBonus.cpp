/*
 * Unlocks all missions and levels once, based on a date kept in the preference store. Each enable
 * first makes sure a date is recorded, then starts a coroutine that waits, reads the date back and
 * compares days. The store carries all the state between runs, so without one nothing is recorded
 * or unlocked.
 */
#include "game/menus/DailyBonus.h"

#include "game/state/Keys.h"
#include "game/state/Levels.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/LocalClock.h"

void DailyBonus::bind(ss::TypeRegistry& r) {
  r.add<DailyBonus>("DailyBonus")
      .method("SaveFirstTime", &DailyBonus::SaveFirstTime)
      .routine("GiveAllMonsterReward", &DailyBonus::GiveAllMonsterReward);
}

namespace {

ss::LocalDateTime localNow(const ss::World& world) {
  if (const auto* clock = world.service<ss::LocalClock>()) return clock->now();
  return ss::SystemLocalClock{}.now();
}

}  // namespace

void DailyBonus::OnEnable() {
  SaveFirstTime();
  StartCoroutine(GiveAllMonsterReward());
}

void DailyBonus::SaveFirstTime() {
  auto* prefs = world().service<ss::PreferenceStore>();
  if (!prefs) {
    log().error("DailyBonus: no preference store");
    return;
  }
  // Written only when absent: overwriting it on each enable would keep the day difference at 0.
  if (!prefs->hasKey(keys::MonsterFirstTimeDate))
    prefs->setString(keys::MonsterFirstTimeDate, ss::formatLocalDateTime(localNow(world())));
}

ss::Routine DailyBonus::GiveAllMonsterReward() {
  co_await ss::WaitForSeconds{kCheckDelaySeconds};
  auto* prefs = world().service<ss::PreferenceStore>();
  if (!prefs || !prefs->hasKey(keys::MonsterFirstTimeDate)) co_return;
  ss::LocalDateTime first;
  const std::string stored = prefs->getString(keys::MonsterFirstTimeDate);
  if (!ss::parseLocalDateTime(stored, first)) {
    log().warning("DailyBonus: the first date \"" + stored + "\" cannot be read; no unlock this time");
    co_return;
  }
  // Recorded on the 14th and checked on the 15th, this gives 1 and unlocks; a check on the 14th
  // gives 0.
  const int days = localNow(world()).day - first.day;
  // The mere presence of the key, not its value, blocks a second unlock.
  if (days >= 1 && !prefs->hasKey(keys::CoinsRewardedGiven)) {
    prefs->setInt(keys::MissionOpen, levels::kMissions);
    prefs->setInt(keys::LevelOpen, levels::kLevels);
    prefs->flush();
    prefs->setInt(keys::CoinsRewardedGiven, 1);
  }
}
