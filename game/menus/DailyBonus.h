#pragma once
// The once-per-installation unlock by day of the month: the first enable on a device
// records the local date and time; a later enable, one second of game time after it,
// opens every mission and level when the current day of the month is greater than
// the recorded one (months and years are not compared). No cash is granted.
// The date comes from the world service ss::LocalClock (the system clock when absent).

#include "platform/core/Component.h"

class DailyBonus : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  /// Game time between an enable and its check, seconds.
  static constexpr float kCheckDelaySeconds = 1.0f;

  /// Records the first date (if none), then starts the delayed check.
  void OnEnable() override;

  /// Stores the current local date and time under "Monster_First_TimeDate" when absent.
  void SaveFirstTime();
  /// One second later: opens all missions and levels once the day of the month has grown.
  ss::Routine GiveAllMonsterReward();
};
