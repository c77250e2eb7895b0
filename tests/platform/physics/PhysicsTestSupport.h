#pragma once
// Helpers for the physics system tests: a component that records every physics callback,
// and quick builders for objects with colliders.

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"

namespace ss::testing {

/// Records the physics callbacks its object hears.
class ContactProbe : public Component {
 public:
  std::vector<Collision> entered;
  std::vector<GameObject*> exited;
  std::vector<GameObject*> triggerEntered;
  std::vector<GameObject*> triggerStayed;
  std::vector<GameObject*> triggerExited;
  std::vector<ControllerHit> controllerHits;

  void OnCollisionEnter(const Collision& c) override { entered.push_back(c); }
  void OnCollisionExit(GameObject& o) override { exited.push_back(&o); }
  void OnTriggerEnter(GameObject& o) override { triggerEntered.push_back(&o); }
  void OnTriggerStay(GameObject& o) override { triggerStayed.push_back(&o); }
  void OnTriggerExit(GameObject& o) override { triggerExited.push_back(&o); }
  void OnControllerColliderHit(const ControllerHit& h) override { controllerHits.push_back(h); }

  std::size_t callbackCount() const {
    return entered.size() + exited.size() + triggerEntered.size() + triggerStayed.size() + triggerExited.size() +
           controllerHits.size();
  }
};

/// An object at `position` with a box collider of full `size`.
inline GameObject* makeBox(World& world, const std::string& name, const glm::vec3& position, const glm::vec3& size,
                           bool trigger = false) {
  GameObject* o = world.createObject(name);
  o->transform().setPosition(position);
  auto* box = o->addComponent<BoxCollider>();
  box->size = size;
  box->isTrigger = trigger;
  return o;
}

/// A dynamic sphere of `radius` metres and `mass` kilograms at `position`.
inline GameObject* makeBall(World& world, const std::string& name, const glm::vec3& position, float radius,
                            float mass = 1.0f) {
  GameObject* o = world.createObject(name);
  o->transform().setPosition(position);
  o->addComponent<SphereCollider>()->radius = radius;
  o->addComponent<Rigidbody>()->mass = mass;
  return o;
}

}  // namespace ss::testing
