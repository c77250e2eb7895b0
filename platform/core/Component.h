#pragma once
// A behaviour attached to a scene object.
//
// Lifecycle, as the World calls it:
//   Awake()      once, when the object is first active in the hierarchy
//                (scene load, spawn, or first activation of an object that started hidden);
//   OnEnable()   at every activation and enabling;
//   Start()      once, before the component's first per-frame call (the next
//                fixed step or per-frame phase after it was enabled);
//   FixedUpdate() every fixed step (0.02 s of scaled time);
//   Update()     every frame;  LateUpdate() after every Update of the frame;
//   OnDisable()  at every deactivation, disabling and before destruction;
//   OnDestroy()  once, when destroyed (only if Awake ran).
// Per-frame, late and fixed calls reach only enabled components of active objects.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Object.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/Routine.h"

namespace ss {

class GameObject;
class Transform;
class World;
class Log;
class TypeRegistry;

/// One contact point of a collision, in world space.
struct ContactPoint {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
};

/// What a component hears when its object's body starts touching another.
struct Collision {
  GameObject* other = nullptr;
  glm::vec3 relativeVelocity{0.0f};
  std::vector<ContactPoint> contacts;
};

/// What a character controller reports for each surface it touches while moving.
struct ControllerHit {
  GameObject* other = nullptr;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  glm::vec3 moveDirection{0.0f};
};

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  World& world() const;
  Log& log() const;

  bool enabled() const { return enabled_; }
  /// Enables or disables; OnEnable/OnDisable follow when the object is active.
  void setEnabled(bool enabled);
  /// Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

  /// Registered type name ("" when the type was never registered).
  const std::string& typeName() const;
  const TypeInfo* typeInfo() const { return typeInfo_; }
  /// Place among the components of its object: later additions have larger numbers.
  std::uint32_t serial() const { return serial_; }

  // --- lifecycle (override what you need) ---
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // --- physics callbacks ---
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionExit(GameObject&) {}
  virtual void OnTriggerEnter(GameObject&) {}
  virtual void OnTriggerStay(GameObject&) {}
  virtual void OnTriggerExit(GameObject&) {}
  virtual void OnControllerColliderHit(const ControllerHit&) {}

  // --- delayed routines and calls ---
  /// Starts a routine owned by this component; it runs at once until its first wait.
  RoutineId StartCoroutine(Routine routine);
  /// Starts the routine registered under `name` for this type; an unknown name is logged.
  RoutineId StartCoroutine(const std::string& name);
  void StopCoroutine(RoutineId id);
  void StopAllCoroutines();
  /// Calls the registered method `method` (no argument) after `delaySeconds` of scaled time.
  void Invoke(const std::string& method, float delaySeconds);
  /// The same, then again every `repeatSeconds`.
  void InvokeRepeating(const std::string& method, float delaySeconds, float repeatSeconds);
  void CancelInvoke();
  void CancelInvoke(const std::string& method);
  bool IsInvoking(const std::string& method) const;

 private:
  friend class GameObject;
  friend class World;
  friend class TypeRegistry;
  GameObject* owner_ = nullptr;
  const TypeInfo* typeInfo_ = nullptr;
  std::uint32_t serial_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
};

}  // namespace ss
