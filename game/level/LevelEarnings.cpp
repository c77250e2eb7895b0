/*
 * Writes the pay of a won level into the dialog's texts whenever the component is enabled.
 * OnEnable hands the current kill count and the win's cash to Compute and formats the result; a
 * text that is not set is skipped.
 */
#include "game/level/LevelEarnings.h"

#include "game/level/GamePlay.h"
#include "game/level/HealthManager.h"
#include "game/state/Keys.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/prefs/PreferenceStore.h"

void LevelEarnings::bind(ss::TypeRegistry& r) {
  using L = LevelEarnings;
  r.add<L>("LevelEarnings")
      .field("gameSetup", &L::gameSetup)
      .field("killsText", &L::killsText)
      .field("winText", &L::winText)
      .field("totalText", &L::totalText)
      .field("cashText", &L::cashText);
}

// Pure arithmetic with no world access: with a bounty of 10, 3 kills and a win of 50 give a
// killCash of 30 and a total of 80.
LevelEarnings::Breakdown LevelEarnings::Compute(int kills, int winCash) {
  Breakdown b;
  b.kills = kills;
  b.killCash = kills * HealthManager::kEnemyBounty;
  b.winCash = winCash;
  b.total = b.killCash + b.winCash;
  return b;
}

void LevelEarnings::OnEnable() {
  const GameSetup* setup = gameSetup.get();
  const Breakdown b = Compute(GamePlay::targetCount, setup ? setup->rewardedCash : 0);
  if (killsText)
    killsText->text = "Robots destroyed   " + std::to_string(b.kills) + " x " +
                      std::to_string(HealthManager::kEnemyBounty) + " = " + std::to_string(b.killCash);
  if (winText) winText->text = "Level won   " + std::to_string(b.winCash);
  if (totalText) totalText->text = "Earned   " + std::to_string(b.total);
  if (cashText) {
    auto* prefs = world().service<ss::PreferenceStore>();
    // Read from the store, not worked out from the total above.
    cashText->text = "Cash   " + std::to_string(prefs ? prefs->getInt(keys::CashPref) : 0);
  }
}
