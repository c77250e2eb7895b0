/*
 * Tells the type registry which physics components a scene file can name and which of their fields
 * it can set. Each registration ties a text key to a member pointer, so a field not listed here is
 * not registered by this function. The four collider types share one helper for their common
 * fields.
 */
#pragma once
// Registers the physics components by name for scene files.

#include "platform/core/TypeRegistry.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"

namespace ss {

inline void registerPhysicsTypes(TypeRegistry& r) {
  r.add<Rigidbody>("Rigidbody")
      .field("mass", &Rigidbody::mass)
      .field("isKinematic", &Rigidbody::isKinematic)
      .field("useGravity", &Rigidbody::useGravity)
      .field("continuousCollision", &Rigidbody::continuousCollision)
      .field("drag", &Rigidbody::drag)
      .field("angularDrag", &Rigidbody::angularDrag)
      .field("freezeRotationXZ", &Rigidbody::freezeRotationXZ);
  // The member pointers go through the builder's own Type, so one lambda serves each collider
  // type.
  auto collider = [](auto builder) {
    using T = typename decltype(builder)::Type;
    builder.field("isTrigger", &T::isTrigger)
        .field("center", &T::center)
        .field("friction", &T::friction)
        .field("restitution", &T::restitution);
    return builder;
  };
  // The helper hands the builder back, so the shape's own fields are chained after the shared
  // ones.
  collider(r.add<BoxCollider>("BoxCollider")).field("size", &BoxCollider::size);
  collider(r.add<SphereCollider>("SphereCollider")).field("radius", &SphereCollider::radius);
  collider(r.add<CapsuleCollider>("CapsuleCollider"))
      .field("radius", &CapsuleCollider::radius)
      .field("height", &CapsuleCollider::height);
  collider(r.add<MeshCollider>("MeshCollider")).field("mesh", &MeshCollider::mesh);
  r.add<CharacterController>("CharacterController")
      .field("radius", &CharacterController::radius)
      .field("height", &CharacterController::height)
      .field("stepOffset", &CharacterController::stepOffset)
      .field("slopeLimit", &CharacterController::slopeLimit)
      .field("center", &CharacterController::center);
}

}  // namespace ss
