#pragma once
// Contact damage: an enemy's handler sends "ApplyDamage" with a fixed amount to the
// player it touches, unless the player's hit check holds an enemy vehicle. A player's
// handler has a hit window (inHitCondition) that starts closed and is never opened,
// so it sends nothing.

#include "platform/core/Component.h"

class DamageHandler : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  /// Who carries the handler.
  enum class BehaviourAction { player = 0, enemy = 1 };

  /// Damage sent per contact, health points.
  float applyDamage = 10.0f;
  BehaviourAction behaviour = BehaviourAction::enemy;
  /// Hit window of a player handler (run time); false from the first frame.
  bool inHitCondition = false;

  void Start() override;
  /// Sends the damage to the body touched, by the rules above.
  void OnCollisionEnter(const ss::Collision& collision) override;
};
