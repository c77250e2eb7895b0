#pragma once
// A scene object: a name, a tag, a layer, an active flag, a transform and components.
// It is active in the hierarchy only when it and all its parents are active.

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MethodArg.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace ss {

class World;

class GameObject : public Object {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;

  World& world() const { return world_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  const std::string& name() const { return name_; }
  void setName(std::string name);
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag);
  bool compareTag(const std::string& tag) const { return tag_ == tag; }
  /// Layer 0..31 (physics and camera masks).
  int layer() const { return layer_; }
  void setLayer(int layer);

  /// Creation order among the World's objects: later objects have larger numbers.
  std::uint64_t serial() const { return serial_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  /// Shows or hides; lifecycle calls follow for this object and its descendants.
  void setActive(bool active);

  /// Scheduled for destruction (it goes at the end of the frame).
  bool destroyRequested() const { return destroyRequested_; }

  // --- components ---
  template <class T>
  T* addComponent() {
    auto c = std::make_unique<T>();
    T* raw = c.get();
    attach(std::move(c), typeid(T));
    return raw;
  }
  /// Adds a component made elsewhere (e.g. by the type registry).
  Component* addComponent(std::unique_ptr<Component> component);

  template <class T>
  T* getComponent() const {
    for (const auto& c : components_)
      if (auto* t = componentCast<T>(c.get()); t && t->alive()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = componentCast<T>(c.get()); t && t->alive()) out.push_back(t);
    return out;
  }
  /// Searches this object, then its descendants depth first; inactive ones only when asked.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (Transform* child : transform_.children())
      if (T* t = child->gameObject().getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  /// Component by registered type name, or null.
  Component* getComponent(const std::string& typeName) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // --- messages ---
  /// Calls every registered method named `method` on this object's components (with the
  /// argument when the method takes one). With `requireReceiver` and no such method, the
  /// engine log gets "SendMessage <method> has no receiver!". Returns how many were called.
  int sendMessage(const std::string& method, const MethodArg& arg = {}, bool requireReceiver = true);

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  friend struct SceneBuildAccess;
  void attach(std::unique_ptr<Component> component, const std::type_info& type);
  void onParentChanged();
  void onShapeChanged();

  World& world_;
  std::uint64_t serial_ = 0;
  std::uint32_t componentsAdded_ = 0;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool destroyRequested_ = false;
  bool keptAcrossLoads_ = false;
  bool lastActiveInHierarchy_ = false;  // what lifecycle calls last saw
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace ss
