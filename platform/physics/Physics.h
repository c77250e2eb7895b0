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
};

/// The nearest hit of the ray from `origin` along `direction` (normalised here), within
/// `maxDistance` metres, on layers in `layerMask`. Empty when nothing is hit or there is
/// no physics system.
std::optional<RaycastHit> Raycast(World& world, const glm::vec3& origin, const glm::vec3& direction,
                                  float maxDistance = std::numeric_limits<float>::infinity(), unsigned layerMask = ~0u);

}  // namespace ss
