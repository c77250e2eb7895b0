/*
 * Spawns the fight's short-lived objects and orders their removal in the same call, so callers
 * need not track them. A round that spawns also gets its muzzle flash through spawnEffect.
 */
#include "game/level/FightEffects.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"

namespace {
constexpr float kMuzzleFlashSeconds = 0.3f;
}  // namespace

ss::GameObject* spawnEffect(ss::World& world, const ss::TemplateRef& effect, const glm::vec3& position,
                            const glm::quat& rotation, float seconds, ss::Transform* parent) {
  if (!effect) return nullptr;
  ss::GameObject* copy = world.instantiate(effect, position, rotation, parent);
  if (copy) world.destroy(copy, seconds);
  return copy;
}

ss::GameObject* fireRound(ss::World& world, const ss::TemplateRef& round, const ss::Transform& muzzle,
                          float speedFactor, float lifetimeSeconds, const ss::TemplateRef& flash) {
  if (!round) return nullptr;
  ss::GameObject* shot = world.instantiate(round, muzzle.position(), muzzle.rotation());
  if (!shot) return nullptr;
  // A factor of 5000 with a 0.02 s fixed step gives a speed of 100. A template without a Rigidbody
  // still spawns but gets no velocity.
  if (auto* body = shot->getComponent<ss::Rigidbody>())
    body->setVelocity(shot->transform().forward() * speedFactor * world.time().fixedDeltaTime);
  world.destroy(shot, lifetimeSeconds);
  spawnEffect(world, flash, muzzle.position(), muzzle.rotation(), kMuzzleFlashSeconds);
  return shot;
}
