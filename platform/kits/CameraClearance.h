#pragma once
// How far a camera can stand from the point it looks at before a solid is in the way: a
// sphere swept with the physics system from the pivot toward the wanted camera position.
// The camera rig's parts (the free-look orbit, the wall-clip protection) share it.
//
// Units: metres.

#include <glm/glm.hpp>

namespace ss {

class GameObject;
class World;

/// The largest distance, at most `wanted`, that a sphere of `radius` travels from `pivot`
/// along `direction` (a unit vector) before touching a collider on a layer in `layerMask`,
/// less `clearance`; never below `minDistance`. The colliders of `ignore` and its children
/// are looked through. With `radius` 0 a ray is cast instead.
float cameraClearDistance(World& world, const glm::vec3& pivot, const glm::vec3& direction, float wanted, float radius,
                          float clearance, float minDistance, unsigned layerMask, const GameObject* ignore);

}  // namespace ss
