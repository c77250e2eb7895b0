/*
 * Tracks one body's health and turns its fall to zero into a single death. Damage only lowers
 * currentHealth; Update notices the result, sets characterDead and takes the player or the enemy
 * path. A player death is reported to GameSetup on the camera, while an enemy death raises
 * GamePlay::targetCount, pays the bounty and may spawn a wreck. The isDead animation runs beside
 * this, started by ApplyDamage and ended by FinishGame.
 */
#include "game/level/HealthManager.h"

#include <functional>

#include "game/enemies/EnemyAI.h"
#include "game/enemies/NavMeshMovement.h"
#include "game/level/GamePlay.h"
#include "game/level/GameSetup.h"
#include "game/state/Keys.h"
#include "platform/anim/Animation.h"
#include "platform/anim/AnimatorComponent.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/kits/MiniMapMarker.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PreferenceStore.h"

void HealthManager::bind(ss::TypeRegistry& r) {
  using H = HealthManager;
  r.add<H>("HealthManager")
      .classStatic("failcount", &HealthManager::failcount)
      .classStatic("playerDead", &HealthManager::playerDead)
      .field("behaviour", &H::behaviour)
      .field("maxHealth", &H::maxHealth)
      .field("healthProgress", &H::healthProgress)
      .field("smokeParticles", &H::smokeParticles)
      .field("wreckedPrefab", &H::wreckedPrefab)
      .method("ApplyDamage", &H::ApplyDamage)
      .method("FinishGame", &H::FinishGame);
}

namespace {

constexpr float kBarFullHealth = 100.0f;  // the bar is scaled to 100 whatever maxHealth is
constexpr float kSmokeBelowHealth = 30.0f;
constexpr int kGameOverDialogDeaths = 2;  // deaths that still get the game-over dialog
constexpr float kGameOverDelaySeconds = 2.0f;
constexpr float kFinishGameDelaySeconds = 3.0f;
constexpr float kEnemyRemovalSeconds = 3.0f;

/// The animator of the body: on its own object, else on a child part.
ss::Animator* bodyAnimator(ss::GameObject& body) {
  if (auto* a = body.getComponent<ss::Animator>()) return a;
  return body.getComponentInChildren<ss::Animator>(true);
}

// Walks the whole subtree, parent before children, so bodies on nested wreck parts are found too.
void collectBodies(ss::GameObject& object, std::vector<ss::Rigidbody*>& out) {
  for (ss::Rigidbody* rb : object.getComponents<ss::Rigidbody>()) out.push_back(rb);
  for (ss::Transform* child : object.transform().children()) collectBodies(child->gameObject(), out);
}

}  // namespace

void HealthManager::Start() {
  playerDead = false;
  characterDead = false;
  if (!healthCarried_) currentHealth = maxHealth;
  MainCamera = world().find("MainCamera");
}

void HealthManager::noteHit(const glm::vec3& from, bool byPlayer) {
  lastHitTime = world().time().time;
  const float length = glm::length(from);
  // A vector shorter than 1e-6 is stored as zero, since dividing by a length of zero would give
  // invalid components.
  lastHitFrom = length > 1e-6f ? from / length : glm::vec3(0.0f);
  lastHitByPlayer = byPlayer;
}

void HealthManager::Update() {
  if (healthProgress) {
    healthProgress->setFillAmount(currentHealth / kBarFullHealth);
    if (smokeParticles) smokeParticles->gameObject().setActive(currentHealth < kSmokeBelowHealth && !characterDead);
  }
  // Health stays at or below zero after a death, so characterDead is what keeps the branch below
  // from running again.
  if (currentHealth > 0.0f || characterDead) return;
  characterDead = true;
  if (behaviour == BehaviourAction::player)
    PlayerDeath();
  else
    EnemyDeath();
}

void HealthManager::PlayerDeath() {
  playerDead = true;
  failcount += 1;
  GameSetup* setup = MainCamera ? MainCamera->getComponent<GameSetup>() : nullptr;
  if (!setup) {
    log().error("HealthManager: the player died but no \"MainCamera\" with a GameSetup was found at start");
    return;
  }
  // failcount has already been raised, so deaths 1 and 2 lead to the game-over dialog and the
  // third, with a count of 3, opens the next-level panel.
  if (failcount <= kGameOverDialogDeaths)
    setup->GameOver(kGameOverDelaySeconds);
  else
    setup->next_level_rewardedVideo();
}

void HealthManager::EnemyDeath() {
  ss::GameObject& self = gameObject();
  // The parts that steer the robot are stopped first, because the body can stay in the scene for a
  // while after its death.
  if (auto* ai = self.getComponent<EnemyAI>()) ai->isAlive = false;
  if (auto* agent = self.getComponent<ss::NavMeshAgent>()) agent->setEnabled(false);
  if (auto* patrol = self.getComponent<NavMeshMovement>()) patrol->setEnabled(false);
  if (auto* marker = self.getComponent<ss::MiniMapMarker>()) world().destroy(marker);
  if (auto* clips = self.getComponent<ss::Animation>()) clips->Play("death");

  // GamePlay tests for equality, so each robot must add exactly one; the characterDead check in
  // Update ensures that.
  GamePlay::targetCount += 1;
  if (auto* prefs = world().service<ss::PreferenceStore>())
    prefs->setInt(keys::CashPref, prefs->getInt(keys::CashPref) + kEnemyBounty);

  world().destroy(&self, kEnemyRemovalSeconds);
  if (!wreckedPrefab) return;
  ss::GameObject* wreck = world().instantiate(wreckedPrefab, self.transform().position(), self.transform().rotation());
  if (!wreck) return;
  std::vector<ss::Rigidbody*> bodies;
  collectBodies(*wreck, bodies);
  // Taken from the dying robot, so the wreck's parts are pushed the way it was facing.
  const glm::vec3 push = self.transform().forward();
  for (ss::Rigidbody* rb : bodies) {
    rb->AddForce(push, ss::ForceMode::VelocityChange);
    world().destroy(&self);
  }
}

void HealthManager::ApplyDamage(float hitDamage) {
  currentHealth -= hitDamage;
  // From health 15, a hit of 10 returns here, while a hit of 20 leaves -5 and starts the
  // animation. The death itself is left to Update, which also sets characterDead.
  if (currentHealth > 0.0f || behaviour != BehaviourAction::player || characterDead) return;
  if (ss::Animator* animator = bodyAnimator(gameObject())) animator->SetBool("isDead", true);
  // Invoked by name, so this string must match the one registered in bind.
  Invoke("FinishGame", kFinishGameDelaySeconds);
}

void HealthManager::carryHealth(float health) {
  currentHealth = health;
  // Without this flag a later Start would overwrite the carried value with maxHealth.
  healthCarried_ = true;
}

void HealthManager::FinishGame() {
  if (ss::Animator* animator = bodyAnimator(gameObject())) animator->SetBool("isDead", false);
}
