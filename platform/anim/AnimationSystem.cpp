/*
 * Drives animators and clip players each frame: it advances them and writes their poses onto the
 * child transforms whose names match. Components join and leave its lists as they are enabled and
 * disabled. A runtime or player is made at the first frame that needs it, from controller and clip
 * files that are read once and cached. Components that cannot be prepared are marked inert, so the
 * error is logged once and not on every frame.
 */
#include "platform/anim/AnimationSystem.h"

#include <algorithm>
#include <exception>
#include <unordered_map>

#include "platform/anim/Animation.h"
#include "platform/anim/AnimatorComponent.h"
#include "platform/anim/ClipFile.h"
#include "platform/anim/ControllerFile.h"
#include "platform/core/World.h"

namespace ss {

namespace {

std::filesystem::path animationFile(const World& world, const std::string& file) {
  return world.assetDir() / "animations" / file;
}

}  // namespace

AnimationSystem* AnimationSystem::install(World& world) {
  // Returning the existing system makes repeated installs harmless and keeps its caches.
  if (auto* existing = world.system<AnimationSystem>()) return existing;
  return world.addSystem(std::make_unique<AnimationSystem>());
}

AnimationSystem* AnimationSystem::of(World& world) { return world.system<AnimationSystem>(); }

// Walks depth first, each child before its own children, and does not include the parent itself.
// Where names repeat, the first transform met keeps the name.
void AnimationSystem::collectParts(const Transform& parent, PartMap& out) {
  for (Transform* child : parent.children()) {
    out.emplace(child->gameObject().name(), child);
    collectParts(*child, out);
  }
}

void AnimationSystem::applyPose(const anim::Pose& pose, GameObject& root) {
  if (pose.empty()) return;
  PartMap parts;
  collectParts(root.transform(), parts);
  applyPose(pose, parts);
}

const AnimationSystem::PartMap& AnimationSystem::partsOf(World& world, const Component& component) {
  CachedParts& cached = parts_[&component];
  const std::uint64_t version = world.structureVersion() + 1;  // 0 is "never made"
  // The name map is rebuilt only when the world's structure version has moved on, which saves
  // walking the hierarchy on every frame. A fresh entry holds 0 and the stored value is the
  // version plus one, so even a version of 0 triggers the first build.
  if (cached.structureVersion != version) {
    cached.parts.clear();
    collectParts(component.transform(), cached.parts);
    cached.structureVersion = version;
  }
  return cached.parts;
}

// Each list is offered the component in turn, and the second is tried only if the first did not
// take it.
void AnimationSystem::onComponentEnabled(World&, Component& c) { animators_.add(c) || animations_.add(c); }

void AnimationSystem::onComponentDisabled(World&, Component& c) {
  // The cache is keyed by the component's address, so the entry has to go before another component
  // could appear at the same address.
  if (animators_.remove(c) || animations_.remove(c)) parts_.erase(&c);
}

void AnimationSystem::applyPose(const anim::Pose& pose, const PartMap& parts) {
  if (pose.empty()) return;
  for (const auto& [name, part] : pose.parts()) {
    auto it = parts.find(name);
    // A pose may name parts this model does not have; they are passed over.
    if (it == parts.end()) continue;
    Transform& t = *it->second;
    // Only channels the pose carries are written, so a part with rotation alone keeps its local
    // position and scale.
    if (part.has(anim::Channel::Position)) t.setLocalPosition(part.position);
    if (part.has(anim::Channel::Rotation)) t.setLocalRotation(part.rotation);
    if (part.has(anim::Channel::Scale)) t.setLocalScale(part.scale);
  }
}

void AnimationSystem::onAnimate(World& world, float dt) {
  if (++framesSincePrune_ >= 300) forgetDeadInert();
  animators_.forEach([&](Animator& animator) {
    if (!animator.runtime) prepare(world, animator);
    // Preparation may have failed, so the runtime is tested again before use.
    if (!animator.runtime) return;
    animator.runtime->update(dt);
    applyPose(animator.runtime->pose(), partsOf(world, animator));
  });
  animations_.forEach([&](Animation& animation) {
    if (!animation.player) prepare(world, animation);
    if (!animation.player) return;
    animation.player->update(dt);
    applyPose(animation.player->pose(), partsOf(world, animation));
  });
}

void AnimationSystem::prepare(World& world, Animator& animator) {
  // Tested before anything else, so a component that failed once costs no further loading or
  // logging. Changing its file name afterwards does not bring it back.
  if (isInert(animator)) return;
  const std::string who = "Animator on '" + animator.gameObject().name() + "'";
  if (animator.controller.empty()) {
    world.log().error(who + " has no controller file; it will not animate");
    markInert(animator);
    return;
  }
  const CachedController& cached = controllerFor(world, animator.controller);
  if (!cached.controller) {
    world.log().error(who + ": cannot load controller '" + animator.controller + "': " + cached.error);
    markInert(animator);
    return;
  }
  animator.runtime = std::make_unique<anim::Animator>(cached.controller);
  // Parameters set before the runtime existed are handed over now, ahead of its first update.
  animator.applyStoredParameters();
}

void AnimationSystem::prepare(World& world, Animation& animation) {
  if (isInert(animation)) return;
  const std::string who = "Animation on '" + animation.gameObject().name() + "'";
  if (animation.clips.empty()) {
    world.log().error(who + " has no clip file; it will not animate");
    markInert(animation);
    return;
  }
  const CachedClips& cached = clipsFor(world, animation.clips);
  if (!cached.library) {
    world.log().error(who + ": cannot load clips '" + animation.clips + "': " + cached.error);
    markInert(animation);
    return;
  }
  animation.player = std::make_unique<anim::ClipPlayer>(*cached.library);
  // A clip asked for before the player existed takes precedence over the automatic one.
  const std::string& first = animation.lastRequested.empty() ? animation.playAutomatically : animation.lastRequested;
  // An unknown first clip is only logged. The player stays, and the component is not marked inert,
  // so a later Play with a valid name still works.
  if (!first.empty() && !animation.player->play(first))
    world.log().error(who + ": no clip '" + first + "' in '" + animation.clips + "'");
}

const AnimationSystem::CachedController& AnimationSystem::controllerFor(World& world, const std::string& file) {
  auto it = controllers_.find(file);
  if (it != controllers_.end()) return it->second;
  CachedController entry;
  ++filesRead_;
  try {
    entry.controller = anim::loadAnimatorController(animationFile(world, file));
  } catch (const std::exception& e) {
    entry.error = e.what();
  }
  // A failed load is cached along with its error text, so other components naming the same file
  // get the same message without another read.
  return controllers_.emplace(file, std::move(entry)).first->second;
}

const AnimationSystem::CachedClips& AnimationSystem::clipsFor(World& world, const std::string& file) {
  auto it = clipFiles_.find(file);
  if (it != clipFiles_.end()) return it->second;
  CachedClips entry;
  ++filesRead_;
  try {
    auto library = std::make_shared<anim::ClipLibrary>();
    anim::loadClipFile(animationFile(world, file), *library);
    // The library is stored only after the whole file has loaded. If loading throws, the entry
    // keeps a null library, which prepare takes as failure.
    entry.library = std::move(library);
  } catch (const std::exception& e) {
    entry.error = e.what();
  }
  return clipFiles_.emplace(file, std::move(entry)).first->second;
}

bool AnimationSystem::isInert(const Component& component) {
  // Components are compared by the address of their lifetime token. The list holds on to that
  // token, so its address cannot be reused by a newer component.
  const bool* token = component.lifetimeToken().get();
  return std::any_of(inert_.begin(), inert_.end(), [token](const auto& t) { return t.get() == token; });
}

void AnimationSystem::markInert(const Component& component) { inert_.push_back(component.lifetimeToken()); }

void AnimationSystem::forgetDeadInert() {
  framesSincePrune_ = 0;
  // A token that reads false belongs to a component that is gone, so its mark can be dropped.
  std::erase_if(inert_, [](const auto& token) { return !*token; });
}

}  // namespace ss
