#pragma once
// Ray casts against the scene's colliders, for game code. They skip trigger
// volumes and objects on the ignore-ray layer (layer 2).

#include <limits>
#include <optional>

#include <glm/glm.hpp>

namespace ss {

class World;
class GameObject;
class Collider;

inline constexpr int kIgnoreRaycastLayerIndex = 2;

struct RaycastHit {
  GameObject* gameObject = nullptr;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
  /// The body hit is static scenery: a collider with no Rigidbody on its object or a parent
  /// and no character controller (a building, a wall, the ground), not something that moves.
  bool isStatic = false;
};

/// The nearest hit of the ray from `origin` along `direction` (normalised here), within
/// `maxDistance` metres, on layers in `layerMask`, looking through the colliders of `ignore`
/// and its children (when given). Empty when nothing is hit or there is no physics system.
std::optional<RaycastHit> Raycast(World& world, const glm::vec3& origin, const glm::vec3& direction,
                                  float maxDistance = std::numeric_limits<float>::infinity(), unsigned layerMask = ~0u,
                                  const GameObject* ignore = nullptr);

/// The nearest hit of a sphere of `radius` metres swept from `origin` along `direction`
/// (normalised here) for at most `maxDistance` metres, on layers in `layerMask`, looking
/// through the colliders of `ignore` and its children (when given). `distance` is how far
/// the sphere's centre travels before it touches. A sphere that starts inside or touching
/// a collider does not report it. Empty when nothing is hit or there is no physics system.
std::optional<RaycastHit> SphereCast(World& world, const glm::vec3& origin, float radius, const glm::vec3& direction,
                                     float maxDistance, unsigned layerMask = ~0u, const GameObject* ignore = nullptr);

}  // namespace ss
