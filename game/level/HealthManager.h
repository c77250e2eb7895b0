#pragma once
// Health, health bar, damage smoke and death of a fighting body: a player form
// (robot or bike) or an enemy robot. Damage arrives as the message "ApplyDamage"
// (float) or as a direct subtraction from currentHealth; the death is found by the
// per-frame check, once per component. A player death ends the attempt through the
// level controller; an enemy death counts one target and pays 10 cash.

#include "platform/core/Component.h"
#include "platform/core/LoadContext.h"
#include "platform/core/Object.h"
#include "platform/render/SceneComponents.h"
#include "platform/core/Log.h"  // UiComponents.h uses Log without including it
#include "platform/ui/UiComponents.h"

class HealthManager : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  /// Who carries the component.
  enum class BehaviourAction { player = 0, enemy = 1 };

  /// Cash paid for each enemy robot destroyed.
  static constexpr int kEnemyBounty = 10;

  /// Player deaths since the last move to a next level.
  static inline int failcount = 0;
  /// The player's robot is dead.
  static inline bool playerDead = false;

  // --- scene data ---
  BehaviourAction behaviour = BehaviourAction::player;
  /// Health at the start.
  float maxHealth = 100.0f;
  /// Optional health bar; its fill is currentHealth / 100.
  ss::Ref<ss::Image> healthProgress;
  /// Damage smoke; its object is shown while health is below 30 (with a bar only).
  ss::Ref<ss::ParticleSystemComponent> smokeParticles;
  /// Optional wreck spawned when an enemy robot dies.
  ss::TemplateRef wreckedPrefab;

  // --- run time ---
  float currentHealth = 100.0f;
  /// True once this body's death has been handled.
  bool characterDead = false;
  /// The object named "MainCamera" carrying the level controller, found on the first frame.
  ss::Ref<ss::GameObject> MainCamera;
  /// What the last projectile that hit this body told it, for the fight's feedback (the
  /// hit marker, the damage direction): game-clock time of the hit (below 0 before any),
  /// the world direction from the body toward where the shot came from (zero when not
  /// known) and whether the player fired it.
  double lastHitTime = -1.0;
  glm::vec3 lastHitFrom{0.0f};
  bool lastHitByPlayer = false;

  /// Full health (unless carried over from the other player form before this first
  /// frame); finds "MainCamera".
  void Start() override;
  /// Health bar, smoke and the death check.
  void Update() override;

  /// Receiver of "ApplyDamage": takes `hitDamage` off the health; a fatal hit on a player
  /// form starts the "isDead" animation and invokes FinishGame 3 seconds later.
  void ApplyDamage(float hitDamage);
  /// Ends the "isDead" animation (animator bool back to false).
  void FinishGame();

  /// Gives this body `health` carried over from the other player form. A form shown for
  /// the first time (the bike at the first change) keeps it through its first frame
  /// instead of starting at maxHealth.
  void carryHealth(float health);

  /// Notes a projectile hit arriving from world direction `from` (toward the shooter),
  /// fired by the player or not, at the current game-clock time.
  void noteHit(const glm::vec3& from, bool byPlayer);

 private:
  void PlayerDeath();
  void EnemyDeath();
  bool healthCarried_ = false;
};
