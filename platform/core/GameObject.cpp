/*
 * Changes a scene object's state and passes on to its World what follows: lifecycle calls, tag
 * changes, structure bumps. Active state is worked out on demand by walking up the parents, while
 * lastActiveInHierarchy_ remembers what lifecycle calls last saw, so attaching and re-parenting
 * can tell whether calls are due. Setters return early on an unchanged value.
 */
#include "platform/core/GameObject.h"

#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace ss {

GameObject::GameObject(World& world, std::string name) : world_(world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (!t->gameObject().activeSelf_) return false;
  return true;
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  if (!alive()) return;
  // Under a hidden parent both readings are false, so only the flag changes and the World is not
  // called.
  const bool before = activeInHierarchy();
  activeSelf_ = active;
  const bool after = activeInHierarchy();
  if (before == after) return;
  if (after)
    world_.activate(*this);
  else
    world_.deactivate(*this);
}

void GameObject::setName(std::string name) {
  if (name == name_) return;
  name_ = std::move(name);
  world_.bumpStructure();  // parts are matched by name
}

void GameObject::setTag(std::string tag) {
  if (tag == tag_) return;
  world_.retag(*this, std::move(tag));
}

void GameObject::setLayer(int layer) {
  if (layer == layer_) return;
  layer_ = layer;
  world_.bumpStructure();
}

void GameObject::attach(std::unique_ptr<Component> component, const std::type_info& type) {
  component->owner_ = this;
  component->serial_ = componentsAdded_++;
  if (!component->typeInfo_) component->typeInfo_ = world_.registry().find(std::type_index(type));
  Component& c = *component;
  components_.push_back(std::move(component));
  world_.componentsAdded();
  // While a scene is being built the second flag is still false, so components attached then are
  // not awakened here; World::build activates the object once all fields are read.
  if (activeInHierarchy() && lastActiveInHierarchy_) {
    world_.awakeComponent(c);
    if (c.enabled()) world_.enableComponent(c);
  }
}

Component* GameObject::addComponent(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  // The type is read through raw, since component may already be moved from when typeid is
  // evaluated.
  attach(std::move(component), typeid(*raw));
  return raw;
}

Component* GameObject::getComponent(const std::string& typeName) const {
  for (const auto& c : components_)
    if (c->alive() && c->typeName() == typeName) return c.get();
  return nullptr;
}

int GameObject::sendMessage(const std::string& method, const MethodArg& arg, bool requireReceiver) {
  int called = 0;
  // Copy the list: a receiver may add components or destroy this object.
  std::vector<Ref<Component>> targets;
  for (const auto& c : components_) targets.emplace_back(c.get());
  // A component destroyed by an earlier receiver reads null here, and one added meanwhile is not
  // in the copy, so it misses this message.
  for (auto& ref : targets)
    if (Component* c = ref.get()) called += TypeRegistry::invoke(*c, method, arg);
  if (called == 0 && requireReceiver) world_.log().error("SendMessage " + method + " has no receiver!");
  return called;
}

void GameObject::onShapeChanged() { world_.bumpStructure(); }

void GameObject::onParentChanged() {
  world_.bumpStructure();
  // Re-parenting under a hidden parent (or out of one) changes what is active.
  const bool now = activeInHierarchy();
  if (now == lastActiveInHierarchy_) return;
  if (now)
    world_.activate(*this);
  else
    world_.deactivate(*this);
}

}  // namespace ss
