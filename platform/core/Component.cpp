/*
 * Links a component to its surroundings: the transform, world and log are reached through the
 * owning object, and coroutines and delayed calls are started on the world's scheduler under this
 * component. Enabling changes a flag here and leaves the lifecycle work to the World.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace ss {

namespace {
// typeName() returns a reference, so the empty name needs storage that outlives the call.
const std::string kUnregistered;
}

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }
Log& Component::log() const { return owner_->world().log(); }

const std::string& Component::typeName() const { return typeInfo_ ? typeInfo_->name : kUnregistered; }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The flag is already stored, so on an inactive object only the flag changes and the World is
  // not told.
  if (!owner_ || !owner_->activeInHierarchy() || !owner_->lastActiveInHierarchy_) return;
  if (enabled)
    world().enableComponent(*this);
  else
    world().disableComponent(*this);
}

RoutineId Component::StartCoroutine(Routine routine) {
  // A disabled component is refused as well, even on an active object.
  if (!isActiveAndEnabled()) {
    log().error("Coroutine couldn't be started because the the game object '" + owner_->name() + "' is inactive!");
    return 0;
  }
  return world().scheduler().start(*this, std::move(routine));
}

RoutineId Component::StartCoroutine(const std::string& name) {
  if (typeInfo_)
    for (const auto& r : typeInfo_->routines)
      if (r.name == name) return StartCoroutine(r.start(*this));
  log().error("Coroutine '" + name + "' couldn't be started!");
  return 0;
}

void Component::StopCoroutine(RoutineId id) { world().scheduler().stop(id); }
void Component::StopAllCoroutines() { world().scheduler().stopAll(*this); }

void Component::Invoke(const std::string& method, float delaySeconds) {
  // The repeat of 0 is what sets this call apart from InvokeRepeating().
  world().scheduler().invoke(*this, method, delaySeconds, 0.0f);
}
void Component::InvokeRepeating(const std::string& method, float delaySeconds, float repeatSeconds) {
  world().scheduler().invoke(*this, method, delaySeconds, repeatSeconds);
}
void Component::CancelInvoke() { world().scheduler().cancelInvoke(*this, nullptr); }
void Component::CancelInvoke(const std::string& method) { world().scheduler().cancelInvoke(*this, &method); }
bool Component::IsInvoking(const std::string& method) const { return world().scheduler().isInvoking(*this, method); }

}  // namespace ss
