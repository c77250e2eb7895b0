#pragma once
// A projectile: a rigid body fired by the player's gun or an enemy robot. It acts on
// its first hit only, found either by a short ray ahead of it every frame or by a
// contact of its body: it spawns hit effects, sends "ApplyDamage" by the hit
// object's tag ("Player" or "EnemyRobot"), wrecks a live enemy car, and removes itself.

#include "platform/core/Component.h"
#include "platform/core/LoadContext.h"

class BulletScript : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  /// Length, metres, of the ray cast ahead of the projectile every frame.
  static constexpr float kLookAheadMetres = 1.3f;
  /// Seconds of scaled time after which a hit effect spawned at the hit point is removed.
  static constexpr float kHitEffectSeconds = 3.0f;

  // --- scene data ---
  /// The hit effect.
  ss::TemplateRef hitExplosionPrefab;
  /// Damage sent to an object tagged "Player"; replaced on the first frame by the mission table.
  float palyerDamage = 4.0f;
  /// Damage sent to an object tagged "EnemyRobot".
  float enemyDamage = 25.0f;

  // --- run time ---
  /// The projectile has hit something; later hits are ignored.
  bool fireHit = false;
  /// Set by the player's gun on its own rounds, so the hit body knows the player hit it.
  bool firedByPlayer = false;

  /// Damage to the player for global level `level`: missions 2 to 6 (levels 6..30) deal
  /// 6, 8, 10, 12 and 14; mission 1 and any other number keep `sceneValue`.
  static float playerDamageForLevel(int level, float sceneValue);

  /// Sets palyerDamage from LevelSelection::LevelSelect.
  void Start() override;
  /// The look-ahead ray along the projectile's forward (world -Z of its object).
  void Update() override;
  /// A contact of the projectile's body.
  void OnCollisionEnter(const ss::Collision& collision) override;

 private:
  void sendDamageByTag(ss::GameObject& hit) const;
  void wreckIfLiveCar(ss::GameObject& hit);
  void spawnTimedEffect(const glm::vec3& point);
};
