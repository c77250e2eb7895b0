#pragma once
// A trigger volume on the player that notes whether an enemy vehicle is inside it;
// while one is, enemy contact handlers deal no damage to the player.

#include "platform/core/Component.h"

class HitCheck : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  /// An object tagged "EnemyCar" is inside the hit-check trigger.
  static inline bool hittingEnemy = false;

  /// Writes "Hitting Enemy : True" or "... False".
  void Update() override;
  /// Sets the flag while an enemy vehicle stays inside (every fixed step).
  void OnTriggerStay(ss::GameObject& other) override;
  /// Clears the flag when an enemy vehicle leaves.
  void OnTriggerExit(ss::GameObject& other) override;
};
