#pragma once
// A trigger volume on the player that notes whether an enemy vehicle is inside it;
// while one is, enemy contact handlers deal no damage to the player.
//
// A vehicle that is destroyed or switched off inside the volume never reports leaving
// it, and neither does anything when the volume itself is switched off (a change of
// form, the end of the scene). The check therefore remembers the vehicles it holds and
// counts one that has gone as having left, and clears the flag when it is switched off
// while holding one, so that contact damage is not held off for the rest of the run.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class HitCheck : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  /// An object tagged "EnemyCar" is inside the hit-check trigger.
  static inline bool hittingEnemy = false;

  /// Counts vehicles that have gone as having left, then writes "Hitting Enemy : True"
  /// or "... False" on its first frame and whenever the flag has changed since.
  void Update() override;
  /// Sets the flag while an enemy vehicle stays inside (every fixed step).
  void OnTriggerStay(ss::GameObject& other) override;
  /// Clears the flag when an enemy vehicle leaves.
  void OnTriggerExit(ss::GameObject& other) override;
  /// Clears the flag when the volume goes while holding a vehicle.
  void OnDisable() override;

 private:
  /// The enemy vehicles inside the volume, as far as its callbacks have told.
  std::vector<ss::Ref<ss::GameObject>> inside_;
  /// The flag as the last line wrote it (1 true, 0 false; -1 before the first line).
  int logged_ = -1;
};
