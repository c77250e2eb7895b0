#pragma once
// Short-lived effects of the fight (muzzle flashes, hit sparks): a copy of a template
// spawned at a pose and removed after a number of seconds of scaled time.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/LoadContext.h"

namespace ss {
class GameObject;
class Transform;
class World;
}  // namespace ss

/// Spawns a copy of `effect` at `position` and `rotation` (under `parent` when given) and
/// orders it removed `seconds` later; nothing when the template is unset. Returns the copy.
ss::GameObject* spawnEffect(ss::World& world, const ss::TemplateRef& effect, const glm::vec3& position,
                            const glm::quat& rotation, float seconds, ss::Transform* parent = nullptr);

/// Fires one round of `round` (a rigid body) from `muzzle`'s pose: its velocity is its
/// forward x `speedFactor` x the fixed step, and it is removed after `lifetimeSeconds`
/// unless it goes before. A copy of `flash` (when set) stays at the muzzle for a moment.
/// Returns the round, or null when the template is unset or could not be spawned.
ss::GameObject* fireRound(ss::World& world, const ss::TemplateRef& round, const ss::Transform& muzzle,
                          float speedFactor, float lifetimeSeconds, const ss::TemplateRef& flash);
