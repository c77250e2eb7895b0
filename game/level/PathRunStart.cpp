/*
 * Switches `runner` on once, in a listed level, at the first Update that finds `waitWhileShown`
 * unset or inactive. `started` then ends the checks, so a runner switched off later stays off.
 */
#include "game/level/PathRunStart.h"

#include <algorithm>

#include "game/menus/LevelSelection.h"
#include "platform/core/GameObject.h"

void PathRunStart::bind(ss::TypeRegistry& r) {
  r.add<PathRunStart>("PathRunStart")
      .field("levels", &PathRunStart::levels)
      .field("runner", &PathRunStart::runner)
      .field("waitWhileShown", &PathRunStart::waitWhileShown);
}

bool PathRunStart::runsIn(int level) const { return std::find(levels.begin(), levels.end(), level) != levels.end(); }

void PathRunStart::Update() {
  if (started || !runner || !runsIn(LevelSelection::LevelSelect)) return;
  if (waitWhileShown && waitWhileShown->activeInHierarchy()) return;
  started = true;
  runner->setActive(true);
}
