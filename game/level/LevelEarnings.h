#pragma once
// What a won level paid, shown on the success dialog: the enemy robots destroyed in
// this attempt times their bounty, the cash for the win, their sum, and the cash held
// now. It fills its texts each time the dialog it sits on is shown; the cash itself is
// paid where it is earned (HealthManager per kill, GameSetup for the win).

#include <string>

#include "game/level/GameSetup.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/UiComponents.h"

namespace ss {
class TypeRegistry;
}

class LevelEarnings : public ss::Component {
 public:
  /// The scene's level controller: its `rewardedCash` is the win's pay.
  ss::Ref<GameSetup> gameSetup;
  /// "3 x 10" robots line, the win line, the total line and the cash held.
  ss::Ref<ss::Text> killsText;
  ss::Ref<ss::Text> winText;
  ss::Ref<ss::Text> totalText;
  ss::Ref<ss::Text> cashText;

  /// Registers the component and its fields.
  static void bind(ss::TypeRegistry& r);

  void OnEnable() override;

  /// The amounts shown for `kills` robots and a win paying `winCash`.
  struct Breakdown {
    int kills = 0;
    int killCash = 0;
    int winCash = 0;
    int total = 0;
  };
  static Breakdown Compute(int kills, int winCash);
};
