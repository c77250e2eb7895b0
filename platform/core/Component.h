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

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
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
  // The World calls these on every live component each frame. The bodies here only note
  // that this component has no such call, so the World stops visiting it for that phase;
  // an override therefore never calls them.
  virtual void FixedUpdate() { idlePhases_ |= kIdleFixedUpdate; }
  virtual void Update() { idlePhases_ |= kIdleUpdate; }
  virtual void LateUpdate() { idlePhases_ |= kIdleLateUpdate; }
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
  static constexpr std::uint8_t kIdleFixedUpdate = 1;
  static constexpr std::uint8_t kIdleUpdate = 2;
  static constexpr std::uint8_t kIdleLateUpdate = 4;
  std::uint8_t idlePhases_ = 0;  // the per-frame calls this component's type leaves empty
};

/// dynamic_cast<T*>(c), remembered per dynamic type. The same few kinds of component are
/// looked for on many objects every frame, and the cast itself walks the class graph,
/// comparing type names, every time; where a T sits inside an object of a given type
/// never changes, so that offset is worked out once.
template <class T>
T* componentCast(Component* c) {
  if constexpr (std::is_base_of_v<T, Component>) {
    return c;
  } else {
    if (!c) return nullptr;
    constexpr std::ptrdiff_t kNotAT = PTRDIFF_MIN;
    thread_local std::unordered_map<const std::type_info*, std::ptrdiff_t> offsets;
    const std::type_info* type = &typeid(*c);
    auto it = offsets.find(type);
    if (it == offsets.end()) {
      T* t = dynamic_cast<T*>(c);
      const std::ptrdiff_t offset =
          t ? reinterpret_cast<const volatile char*>(t) - reinterpret_cast<const volatile char*>(c) : kNotAT;
      it = offsets.emplace(type, offset).first;
    }
    if (it->second == kNotAT) return nullptr;
    return static_cast<T*>(static_cast<void*>(reinterpret_cast<char*>(c) + it->second));
  }
}

}  // namespace ss
