/*
 * Owns the scene objects and drives them through their lives, frame by frame. Activation wakes and
 * enables components and queues their Start; step() then runs the queued starts, the fixed and
 * per-frame calls, the scheduler and the systems in a set order. Destruction is mostly requested
 * during the frame and carried out at its end, so pointers stay usable until then. Callbacks may
 * create, disable or destroy things at nearly any point, which is why the code works on moved-out
 * batches, weak references and change counters.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <fstream>
#include <unordered_set>

#include "platform/core/SceneError.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneManager.h"

namespace ss {

namespace {
// Runs one lifecycle call; a failing component is reported and the frame goes on.
template <class F>
void guarded(World& world, Component& c, const char* what, F&& f) {
  // Catches only exceptions derived from std::exception; anything else thrown by a component
  // leaves the frame.
  try {
    f();
  } catch (const std::exception& e) {
    world.log().error(c.typeName() + "." + what + " on \"" + c.gameObject().name() + "\" failed: " + e.what());
  }
}
}  // namespace

World::World(std::filesystem::path assetDir, std::filesystem::path dataDir)
    : assetDir_(std::move(assetDir)), dataDir_(std::move(dataDir)), scheduler_(log_) {
  // Made in the constructor body, so it receives a world whose members are all constructed.
  scenes_ = std::make_unique<SceneManager>(*this);
}

World::~World() {
  // Set first: disableComponent() and destroyNow() check it and stop notifying the systems during
  // teardown.
  dying_ = true;
  scheduler_.clear();
  // Components see OnDisable/OnDestroy as on a scene unload, then systems go.
  for (GameObject* root : roots()) destroyNow(*root);
  objects_.clear();
  systems_.clear();
}

// ---------------------------------------------------------------- objects

GameObject* World::createObject(const std::string& name, Transform* parent) {
  // New objects go at the end, so objects_ stays in creation order. Update order, find() and the
  // tag lists rely on that.
  objects_.push_back(std::make_unique<GameObject>(*this, name));
  GameObject* o = objects_.back().get();
  o->serial_ = nextSerial_++;
  tagged_[o->tag_].push_back(o);
  if (parent) {
    o->transform_.parent_ = parent;
    parent->children_.push_back(&o->transform_);
    o->transform_.markWorldDirty();
    bumpStructure();
  }
  // Starts the cached flag at the true state; dueNow(), the phase lists and deactivate() read the
  // flag instead of walking up the parents.
  o->lastActiveInHierarchy_ = o->activeInHierarchy();
  return o;
}

GameObject* World::instantiate(const TemplateRef& tmpl, Transform* parent) {
  if (!tmpl) {
    log_.error("Instantiate: the template to spawn is null");
    return nullptr;
  }
  auto roots = build(nlohmann::json::array({tmpl->root}), tmpl->file, parent, true);
  return roots.empty() ? nullptr : roots.front();
}

GameObject* World::instantiate(const TemplateRef& tmpl, const glm::vec3& position, const glm::quat& rotation,
                               Transform* parent) {
  if (!tmpl) {
    log_.error("Instantiate: the template to spawn is null");
    return nullptr;
  }
  // A copy, because loadTemplate() hands the same data to every user of the file.
  nlohmann::json desc = tmpl->root;
  // Place the copy before its components wake, so Awake sees where it spawned.
  desc["position"] = {position.x, position.y, position.z};
  const glm::vec3 e = eulerDegreesFromQuat(rotation);
  desc["rotation"] = {e.x, e.y, e.z};
  auto roots = build(nlohmann::json::array({desc}), tmpl->file, parent, true);
  if (roots.empty()) return nullptr;
  // Under a parent the pose above was local; the caller gave world space.
  if (parent) {
    // With an unrotated, unscaled parent at x = 10, a requested x of 12 would put the copy at
    // world x 22 if left as a local position.
    roots.front()->transform().setPosition(position);
    roots.front()->transform().setRotation(rotation);
  }
  return roots.front();
}

// The delay runs in scaled time, so it stands still while timeScale is 0. With no delay the object
// is only queued, and it stays alive until processDestroys().
void World::destroy(GameObject* object, float delaySeconds) {
  if (!object || !object->alive()) return;
  if (delaySeconds > 0.0f) {
    timedDestroys_.push_back({Ref<GameObject>(object), time_.time + delaySeconds});
    return;
  }
  // Keeps an object from entering the queue twice, however often its destruction is asked for.
  if (object->destroyRequested_) return;
  object->destroyRequested_ = true;
  destroyQueue_.emplace_back(object);
  bumpStructure();  // systems stop counting it now (bodies, parts), before it goes
}

void World::destroy(Component* component) {
  if (!component || !component->alive()) return;
  componentDestroyQueue_.emplace_back(component);
}

void World::keepAcrossLoads(GameObject* object) {
  if (!object) return;
  // The mark goes on the root because unloadSceneObjects() looks only at roots and keeps or
  // destroys whole hierarchies.
  object->transform().root()->gameObject().keptAcrossLoads_ = true;
}

// Returns a separate list, so a caller can destroy or detach objects while walking it.
std::vector<GameObject*> World::roots() const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_)
    if (!o->transform_.parent_ && o->alive()) out.push_back(o.get());
  return out;
}

// A plain name matches an object at any depth, while a path starts at a root. If the object a path
// leads to is inactive or about to be destroyed, the result is null and no further match is tried.
GameObject* World::find(const std::string& nameOrPath) const {
  const auto slash = nameOrPath.find('/');
  if (slash != std::string::npos) {
    GameObject* o = findByPath(nameOrPath);
    return (o && o->activeInHierarchy() && !o->destroyRequested_) ? o : nullptr;
  }
  for (const auto& o : objects_)
    if (o->name_ == nameOrPath && o->alive() && !o->destroyRequested_ && o->activeInHierarchy()) return o.get();
  return nullptr;
}

GameObject* World::findWithTag(const std::string& tag) const {
  const auto it = tagged_.find(tag);
  if (it == tagged_.end()) return nullptr;
  // The list is in creation order, so this gives the oldest object that qualifies.
  for (GameObject* o : it->second)
    if (o->alive() && !o->destroyRequested_ && o->activeInHierarchy()) return o;
  return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(const std::string& tag) const {
  std::vector<GameObject*> out;
  const auto it = tagged_.find(tag);
  if (it == tagged_.end()) return out;
  for (GameObject* o : it->second)
    if (o->alive() && !o->destroyRequested_ && o->activeInHierarchy()) out.push_back(o);
  return out;
}

void World::untag(GameObject& object) {
  const auto it = tagged_.find(object.tag_);
  if (it == tagged_.end()) return;
  std::erase(it->second, &object);
  if (it->second.empty()) tagged_.erase(it);
}

void World::retag(GameObject& object, std::string tag) {
  untag(object);
  object.tag_ = std::move(tag);
  // A dead object must stay out of the lists, which hold raw pointers and would outlive it.
  if (!object.alive()) return;
  auto& list = tagged_[object.tag_];
  // Keep creation order: the first object found with a tag is the oldest.
  const auto at = std::upper_bound(list.begin(), list.end(), object.serial_,
                                   [](std::uint64_t serial, const GameObject* o) { return serial < o->serial_; });
  list.insert(at, &object);
}

// For "A/B/C" this finds a root named A and passes "B/C" to its transform. If that root has no
// such descendant, the next root named A is tried. Inactive objects count too.
GameObject* World::findByPath(const std::string& path) const {
  const auto slash = path.find('/');
  const std::string head = path.substr(0, slash);
  for (const auto& o : objects_) {
    if (o->transform_.parent_ || !o->alive() || o->name_ != head) continue;
    if (slash == std::string::npos) return o.get();
    if (Transform* t = o->transform_.find(path.substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}

// ---------------------------------------------------------------- lifecycle

namespace {
// Stops at an inactive object, since its whole subtree is inactive with it. Parents come before
// their children, which sets the order of the Awake calls.
void collectActive(GameObject& o, std::vector<GameObject*>& out) {
  if (!o.activeSelf() || !o.alive()) return;
  out.push_back(&o);
  for (Transform* c : o.transform().children()) collectActive(c->gameObject(), out);
}
void collectAll(GameObject& o, std::vector<GameObject*>& out) {
  out.push_back(&o);
  for (Transform* c : o.transform().children()) collectAll(c->gameObject(), out);
}
}  // namespace

// Each component gets Awake and then at once OnEnable, before the next component wakes. Disabled
// components still get Awake, but not OnEnable.
void World::activate(GameObject& root) {
  if (!root.activeInHierarchy()) return;
  std::vector<GameObject*> objs;
  collectActive(root, objs);
  // All flags are raised before the first callback, so an Awake that switches part of this
  // hierarchy off again is handled properly by deactivate().
  for (GameObject* o : objs) o->lastActiveInHierarchy_ = true;
  ++activations_;
  // References rather than pointers or iterators, since a callback may add or remove components
  // while the list is being walked.
  std::vector<Ref<Component>> comps;
  for (GameObject* o : objs)
    for (auto& c : o->components_) comps.emplace_back(c.get());
  for (auto& ref : comps) {
    Component* c = ref.get();
    if (!c || !c->owner_->activeInHierarchy()) continue;
    awakeComponent(*c);
    if (c->alive() && c->enabled() && c->owner_->activeInHierarchy()) enableComponent(*c);
  }
}

// Walks the inactive children too, but skips objects whose flag is already down, so a child that
// was off before gets no second OnDisable.
void World::deactivate(GameObject& root) {
  std::vector<GameObject*> objs;
  collectAll(root, objs);
  std::vector<Ref<Component>> comps;
  for (GameObject* o : objs) {
    if (!o->lastActiveInHierarchy_) continue;
    o->lastActiveInHierarchy_ = false;
    ++activations_;
    for (auto& c : o->components_) comps.emplace_back(c.get());
  }
  for (auto& ref : comps)
    if (Component* c = ref.get()) disableComponent(*c);
}

void World::awakeComponent(Component& c) {
  if (c.awoken_) return;
  // Set before the call, so Awake is not entered again from within itself and is not retried after
  // it throws.
  c.awoken_ = true;
  guarded(*this, c, "Awake", [&] { c.Awake(); });
}

// Systems hear of the component before its own OnEnable runs. enableCalled_ pairs this with
// disableComponent(), so each OnEnable is matched by at most one OnDisable.
void World::enableComponent(Component& c) {
  if (c.enableCalled_) return;
  c.enableCalled_ = true;
  forEachSystem([&](EngineSystem& s) { s.onComponentEnabled(*this, c); });
  guarded(*this, c, "OnEnable", [&] { c.OnEnable(); });
  if (c.alive()) queueStart(c);
}

void World::disableComponent(Component& c) {
  if (!c.enableCalled_) return;
  c.enableCalled_ = false;
  if (!dying_) forEachSystem([&](EngineSystem& s) { s.onComponentDisabled(*this, c); });
  scheduler_.stopAll(c);
  guarded(*this, c, "OnDisable", [&] { c.OnDisable(); });
}

// Lets a system catch up on components that were enabled before it could be notified of them.
void World::introduce(EngineSystem& system) {
  for (const auto& o : objects_)
    for (const auto& c : o->components_)
      if (c->alive() && c->enableCalled_) system.onComponentEnabled(*this, *c);
}

void World::queueStart(Component& c) {
  if (c.started_ || c.startQueued_) return;
  c.startQueued_ = true;
  pendingStarts_.emplace_back(&c);
}

// Loops until the queue is empty, so components enabled by a Start get their own Start in the same
// call.
void World::runPendingStarts() {
  while (!pendingStarts_.empty()) {
    // The batch is moved out because a Start may append to pendingStarts_ while the batch is being
    // walked.
    auto batch = std::move(pendingStarts_);
    pendingStarts_.clear();
    for (auto& ref : batch) {
      Component* c = ref.get();
      if (!c) continue;
      // Cleared even when Start is skipped below. A component that is disabled at this moment can
      // then be queued again by its next enable.
      c->startQueued_ = false;
      if (c->started_ || !c->isActiveAndEnabled() || c->owner_->destroyRequested_) continue;
      c->started_ = true;
      guarded(*this, *c, "Start", [&] { c->Start(); });
    }
  }
}

const std::vector<Component*>& World::PhaseList::refresh(const World& world) {
  // activations_ rises when objects go inactive as well as when they wake, so either change
  // rebuilds the list.
  if (builtAt != world.componentsVersion_ || builtAtActivation != world.activations_) {
    // Every component of every active object, in object creation order and then component
    // order (the order the calls are made in), less those known to leave this call empty.
    // Inactive objects (hidden panels, the other player form) stay out until one wakes.
    members.clear();
    for (const auto& o : world.objects_) {
      if (!o->lastActiveInHierarchy_) continue;
      for (const auto& c : o->components_)
        if (!(c->idlePhases_ & idleBit)) members.push_back(c.get());
    }
    builtAt = world.componentsVersion_;
    builtAtActivation = world.activations_;
    prune = false;
  } else if (prune) {
    // Only idle components need to leave, so they are removed in place and the call order is kept
    // without a full rebuild.
    std::erase_if(members, [&](const Component* c) { return (c->idlePhases_ & idleBit) != 0; });
    prune = false;
  }
  return members;
}

bool World::dueNow(const Component& c, const GameObject& o) {
  return c.enabled_ && c.started_ && o.lastActiveInHierarchy_ && !o.destroyRequested_ && o.alive() && c.alive();
}

template <class F>
void World::forEachLiveComponent(PhaseList& phase, F&& f) {
  // A snapshot: components added during the walk have not started, so they are not due
  // yet; a removal frees components, so the walk ends there.
  const std::vector<Component*>& list = phase.refresh(*this);
  const std::uint64_t removals = removals_;
  const std::uint64_t activations = activations_;
  for (std::size_t i = 0, n = list.size(); i < n; ++i) {
    Component* c = list[i];
    const GameObject* o = c->owner_;
    if (!dueNow(*c, *o)) continue;
    f(*c);
    // Must come before c is touched again, because the call may have freed c itself.
    if (removals != removals_) break;
    // Only noted here; the list is being walked, so refresh() removes the component before the
    // next walk.
    if (c->idlePhases_ & phase.idleBit) phase.prune = true;
    if (activations != activations_) {
      // An object woke during the walk: what comes after this component is walked over every
      // object, so a component that woke behind it is called this frame as before.
      finishWalkAfter(*c, phase, removals, f);
      return;
    }
  }
}

template <class F>
void World::finishWalkAfter(const Component& last, PhaseList& phase, std::uint64_t removals, F& f) {
  // Finds the object that owns the component called last, to resume from there in the live lists
  // rather than in the snapshot.
  std::size_t at = 0;
  while (at < objects_.size() && objects_[at].get() != last.owner_) ++at;
  bool after = false;
  for (; at < objects_.size(); ++at) {
    GameObject* o = objects_[at].get();
    // Uses an index and reads the size on each pass, since a call may add components and move the
    // vector's storage.
    for (std::size_t k = 0; k < o->components_.size(); ++k) {
      Component* c = o->components_[k].get();
      if (!after) {
        // Skips up to and including the last one called: with components A, last and B, A and last
        // are passed over and B is called.
        after = c == &last;
        continue;
      }
      if ((c->idlePhases_ & phase.idleBit) || !dueNow(*c, *o)) continue;
      f(*c);
      if (removals != removals_) return;
      if (c->idlePhases_ & phase.idleBit) phase.prune = true;
    }
    after = true;
  }
}

// ---------------------------------------------------------------- destruction

void World::destroyNow(GameObject& object) {
  if (!object.alive()) return;
  // Collected before any callback runs, so the set stays the same even if OnDisable changes the
  // hierarchy.
  std::vector<GameObject*> objs;
  collectAll(object, objs);
  // Gives every OnDisable in the subtree before the first OnDestroy. If this object is inactive
  // its descendants are too, so nothing needs disabling.
  if (object.lastActiveInHierarchy_) deactivate(object);
  for (GameObject* o : objs)
    for (auto& c : o->components_)
      if (c->alive() && c->awoken_) guarded(*this, *c, "OnDestroy", [&] { c->OnDestroy(); });
  // A second pass, so that while any OnDestroy runs, no object of the subtree has been marked dead
  // by this call yet. The memory is released later, when the caller erases dead objects from
  // objects_.
  for (GameObject* o : objs) {
    if (!dying_) forEachSystem([&](EngineSystem& s) { s.onObjectDestroyed(*this, *o); });
    for (auto& c : o->components_) c->markDead();
    untag(*o);
    o->markDead();
  }
  // Only the top object is cut from its parent; the links below it join objects that die together.
  if (Transform* p = object.transform_.parent_) {
    auto& siblings = p->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &object.transform_), siblings.end());
    object.transform_.parent_ = nullptr;
    object.transform_.markWorldDirty();
    bumpStructure();
  }
}

void World::processDestroys() {
  // The small tolerance keeps rounding in the summed time from delaying a destroy by a whole
  // frame.
  for (auto& t : timedDestroys_)
    if (t.object && time_.time + 1e-6 >= t.due) destroy(t.object.get());
  // Drops entries whose object is gone or already queued, which also covers several timers set on
  // the same object.
  timedDestroys_.erase(std::remove_if(timedDestroys_.begin(), timedDestroys_.end(),
                                      [&](const TimedDestroy& t) { return !t.object || t.object->destroyRequested_; }),
                       timedDestroys_.end());

  // Repeats because an OnDisable or OnDestroy in the batch may ask for more components to be
  // destroyed.
  while (!componentDestroyQueue_.empty()) {
    auto batch = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (auto& ref : batch) {
      Component* c = ref.get();
      if (!c) continue;
      disableComponent(*c);
      if (c->awoken_) guarded(*this, *c, "OnDestroy", [&] { c->OnDestroy(); });
      c->markDead();
      auto& list = c->owner_->components_;
      list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; }), list.end());
      componentsFreed();
    }
  }
  bool any = false;
  while (!destroyQueue_.empty()) {
    auto batch = std::move(destroyQueue_);
    destroyQueue_.clear();
    // An object whose ancestor came earlier in the batch may be dead by now; destroyNow() returns
    // early for it.
    for (auto& ref : batch)
      if (GameObject* o = ref.get()) {
        destroyNow(*o);
        any = true;
      }
  }
  if (any) {
    // Done once after all batches, so no object is freed while a destroy callback is still
    // running. remove_if keeps the creation order of the rest.
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const auto& o) { return !o->alive(); }),
                   objects_.end());
    componentsFreed();
  }
}

void World::unloadSceneObjects() {
  for (GameObject* root : roots())
    if (!root->keptAcrossLoads_) destroyNow(*root);
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const auto& o) { return !o->alive(); }),
                 objects_.end());
  componentsFreed();
  destroyQueue_.clear();
  timedDestroys_.clear();
  sceneSettings_ = nlohmann::json::object();
}

void World::notifySceneLoaded() {
  forEachSystem([&](EngineSystem& s) { s.onSceneLoaded(*this); });
}

// ---------------------------------------------------------------- templates

TemplateRef World::loadTemplate(const std::string& file) {
  if (auto it = templates_.find(file); it != templates_.end()) return it->second;
  auto data = std::make_shared<TemplateData>();
  data->file = file;
  data->root = readSceneFile(templateFileInside(assetDir_, file), file, "template file");
  if (!data->root.is_object() || !data->root.contains("name"))
    throw SceneError(file + ": a template holds one object with a \"name\"");
  // Stored only after the check, so a file that fails is read again on the next request instead of
  // being cached.
  templates_[file] = data;
  return data;
}

// ---------------------------------------------------------------- the frame

void World::fixedUpdate(float dt) {
  forEachLiveComponent(fixedUpdaters_,
                       [&](Component& c) { guarded(*this, c, "FixedUpdate", [&] { c.FixedUpdate(); }); });
  forEachSystem([&](EngineSystem& s) { s.onFixedStep(*this, dt); });
}

void World::step(float realDeltaSeconds) {
  // A negative or NaN delta counts as 0; the frame still runs, but no time passes.
  const float real = realDeltaSeconds > 0.0f ? realDeltaSeconds : 0.0f;
  // With maximumDeltaTime 0.1 and timeScale 0.5, a 2 second stall adds 0.05 to scaled time, while
  // real time gets the full 2 seconds.
  const float scaled = std::min(real, time_.maximumDeltaTime) * time_.timeScale;
  ++time_.frameCount;
  time_.unscaledDeltaTime = real;
  time_.realtimeSinceStartup += real;
  time_.deltaTime = scaled;
  time_.time += scaled;
  auto& clock = scheduler_.clock();
  clock.frame = time_.frameCount;
  clock.realTime = time_.realtimeSinceStartup;
  clock.scaledTime = time_.time;

  // 1. input
  forEachSystem([&](EngineSystem& s) { s.onInput(*this); });

  // 2. fixed steps owed by scaled time
  runPendingStarts();
  fixedAccumulator_ += scaled;
  // Must be above zero, or the loop below would not end.
  const double fixedDt = time_.fixedDeltaTime;
  // With steps of 0.02, a frame of 0.05 runs two steps and carries 0.01 over; another 0.05 makes
  // 0.06 and runs three. The tolerance stops rounding from putting off a step that is due.
  while (fixedAccumulator_ + 1e-7 >= fixedDt) {
    fixedAccumulator_ -= fixedDt;
    time_.fixedTime += fixedDt;
    time_.inFixedStep = true;
    // Code running in a fixed step sees the step length as deltaTime; the frame's value is put
    // back after each step.
    time_.deltaTime = time_.fixedDeltaTime;
    fixedUpdate(time_.fixedDeltaTime);
    time_.inFixedStep = false;
    time_.deltaTime = scaled;
  }
  // The tolerance can let a step run slightly early and leave a tiny negative rest, which is
  // dropped here.
  if (fixedAccumulator_ < 0.0) fixedAccumulator_ = 0.0;

  // 3. per-frame calls
  runPendingStarts();
  forEachLiveComponent(updaters_, [&](Component& c) { guarded(*this, c, "Update", [&] { c.Update(); }); });

  // 4. routines and delayed calls that are due
  clock.scaledTime = time_.time;
  scheduler_.runDue();
  scheduler_.runDueInvokes();

  // 5. animation and navigation
  forEachSystem([&](EngineSystem& s) { s.onAnimate(*this, time_.deltaTime); });

  // 6. late calls
  forEachLiveComponent(lateUpdaters_, [&](Component& c) { guarded(*this, c, "LateUpdate", [&] { c.LateUpdate(); }); });

  // 7. rendering
  forEachSystem([&](EngineSystem& s) { s.onRender(*this); });

  // 8. end of frame
  scheduler_.runEndOfFrame();
  // Runs after rendering and the end-of-frame routines, so objects destroyed during the frame stay
  // in memory until its other work is done.
  processDestroys();
  // A scene change comes last, when none of this frame's component walks is still running.
  scenes_->applyPending();
}

void World::run(int frames, float realDeltaSeconds) {
  for (int i = 0; i < frames; ++i) step(realDeltaSeconds);
}

}  // namespace ss
