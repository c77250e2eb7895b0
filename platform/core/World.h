#pragma once
// The engine: every scene object, the frame loop, time, routines, messages,
// the current scene and the systems that plug into the frame.
//
// One frame (step), in order:
//   1. input (systems' onInput)
//   2. fixed steps, as many as scaled time owes (components' FixedUpdate, then
//      systems' onFixedStep: physics and its contact and trigger callbacks)
//   3. per-frame calls (Start first for components that have not started, then Update)
//   4. routines and delayed calls that are due
//   5. animation and navigation (systems' onAnimate)
//   6. late calls (LateUpdate)
//   7. rendering (systems' onRender)
//   8. end of frame: routines waiting for it, destruction of objects destroyed in
//      the frame, then a requested scene change.
// A scene load requested in a handler therefore takes effect after the frame,
// and the rest of the handler still runs.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/EngineSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/LoadContext.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Time.h"

namespace ss {

class World {
 public:
  /// `assetDir` holds scenes/, templates/ and the other asset folders;
  /// `dataDir` is the persistent per-user data folder (saves, caches).
  World(std::filesystem::path assetDir, std::filesystem::path dataDir);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // --- the frame ---
  /// Runs one frame that lasted `realDeltaSeconds` of real time.
  void step(float realDeltaSeconds);
  /// Runs `frames` frames of `realDeltaSeconds` each.
  void run(int frames, float realDeltaSeconds);
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  /// Sets the time scale (0 pauses game time; negative values are taken as 0).
  void setTimeScale(float scale) { time_.timeScale = scale < 0.0f ? 0.0f : scale; }

  /// Asks the program to quit after this frame (the game's own quit button, the window closing).
  void requestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // --- objects ---
  /// A new empty object, active, at the root (or under `parent`).
  GameObject* createObject(const std::string& name, Transform* parent = nullptr);
  /// Spawns a copy of a template; it gets Awake/OnEnable at once if active.
  GameObject* instantiate(const TemplateRef& tmpl, const glm::vec3& position, const glm::quat& rotation,
                          Transform* parent = nullptr);
  GameObject* instantiate(const TemplateRef& tmpl, Transform* parent = nullptr);
  /// Destroys at the end of this frame, or after `delaySeconds` of scaled time.
  void destroy(GameObject* object, float delaySeconds = 0.0f);
  /// Removes one component at the end of this frame.
  void destroy(Component* component);
  /// Keeps a root object (and its children) across scene loads.
  void keepAcrossLoads(GameObject* object);

  /// First object active in the hierarchy named `name`; a path "A/B" is followed from a root.
  GameObject* find(const std::string& nameOrPath) const;
  /// First active object with the tag, or null.
  GameObject* findWithTag(const std::string& tag) const;
  std::vector<GameObject*> findAllWithTag(const std::string& tag) const;
  /// Object at a path from the roots, active or not ("A/B/C").
  GameObject* findByPath(const std::string& path) const;
  /// First enabled component of type T on an active object.
  template <class T>
  T* findObjectOfType() const {
    for (const auto& o : objects_)
      if (!o->destroyRequested_ && o->activeInHierarchy())
        if (T* c = o->getComponent<T>(); c && c->enabled()) return c;
    return nullptr;
  }
  /// Every live object, in creation order.
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  std::vector<GameObject*> roots() const;
  /// Goes up whenever the hierarchy's shape changes: an object created under a parent,
  /// re-parented, renamed, re-scaled, moved to another layer, destroyed or asked to be.
  /// Systems that cache what the hierarchy looks like (physics bodies, animated parts) look
  /// again when it moves.
  std::uint64_t structureVersion() const { return structureVersion_; }

  // --- scenes ---
  SceneManager& scenes() { return *scenes_; }
  /// Settings block of the current scene file ("settings"), or an empty object.
  const nlohmann::json& sceneSettings() const { return sceneSettings_; }

  // --- engine parts ---
  TypeRegistry& registry() { return registry_; }
  Log& log() { return log_; }
  Scheduler& scheduler() { return scheduler_; }
  const std::filesystem::path& assetDir() const { return assetDir_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }

  /// Adds a system that joins the frame (owned by the World).
  /// It hears of every component already enabled on an active object (onComponentEnabled).
  template <class T>
  T* addSystem(std::unique_ptr<T> system) {
    T* raw = system.get();
    systems_.push_back(std::move(system));
    introduce(*raw);
    return raw;
  }
  /// The first system of type T, or null. Looked up once per type while no system is added
  /// (game code asks for the physics or navigation system on every ray cast and agent).
  template <class T>
  T* system() const {
    if (dying_) return findSystem<T>();  // systems are going: ask each one still there
    if (systemCacheSize_ != systems_.size()) {
      systemCache_.clear();
      systemCacheSize_ = systems_.size();
    }
    for (const CachedSystem& c : systemCache_)
      if (*c.type == typeid(T)) return static_cast<T*>(c.system);
    T* found = findSystem<T>();
    systemCache_.push_back({&typeid(T), found});
    return found;
  }
  /// Services (prefs, ads, analytics, ...) by type; not owned unless given as unique_ptr.
  template <class T>
  void setService(T* service) {
    services_[typeid(T)] = service;
  }
  template <class T>
  void ownService(std::unique_ptr<T> service) {
    services_[typeid(T)] = service.get();
    ownedServices_.push_back(std::shared_ptr<void>(service.release(), [](void* p) { delete static_cast<T*>(p); }));
  }
  template <class T>
  T* service() const {
    auto it = services_.find(typeid(T));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }

  /// Builds objects from an object-description list (scene or template), awakening them.
  /// Used by the scene loader; `file` names the source in errors.
  std::vector<GameObject*> build(const nlohmann::json& objects, const std::string& file, Transform* parent,
                                 bool isTemplate);
  /// Loads (and caches) a template file relative to the asset folder.
  TemplateRef loadTemplate(const std::string& file);

  /// Called by the scene manager: removes everything not kept across loads.
  void unloadSceneObjects();
  void setSceneSettings(nlohmann::json settings) { sceneSettings_ = std::move(settings); }
  void notifySceneLoaded();

 private:
  friend class GameObject;
  friend class Component;
  void activate(GameObject& root);    // lifecycle for objects that became active
  void deactivate(GameObject& root);  // lifecycle for objects that became inactive
  void awakeComponent(Component& c);
  void enableComponent(Component& c);
  void disableComponent(Component& c);
  void queueStart(Component& c);
  void introduce(EngineSystem& system);
  void retag(GameObject& object, std::string tag);
  void untag(GameObject& object);
  void bumpStructure() { ++structureVersion_; }
  void runPendingStarts();
  void destroyNow(GameObject& object);
  void processDestroys();
  void fixedUpdate(float dt);
  /// The components a per-frame call (FixedUpdate, Update or LateUpdate) walks.
  struct PhaseList {
    explicit PhaseList(std::uint8_t bit) : idleBit(bit) {}
    const std::vector<Component*>& refresh(const World& world);
    std::uint8_t idleBit;
    std::vector<Component*> members;
    std::uint64_t builtAt = ~std::uint64_t{0};
    std::uint64_t builtAtActivation = ~std::uint64_t{0};
    bool prune = false;  // a member turned out to leave the call empty
  };
  template <class F>
  void forEachLiveComponent(PhaseList& phase, F&& f);
  /// Due for a phase's call now: enabled and started, on a live, active object.
  static bool dueNow(const Component& c, const GameObject& o);
  template <class F>
  void finishWalkAfter(const Component& last, PhaseList& phase, std::uint64_t removals, F& f);
  void componentsAdded() { ++componentsVersion_; }
  void componentsFreed() {
    ++componentsVersion_;
    ++removals_;
  }
  template <class T>
  T* findSystem() const {
    for (const auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }
  /// Calls `f` on every system; one added meanwhile (by a component waking) is called too.
  template <class F>
  void forEachSystem(F&& f) {
    for (std::size_t i = 0; i < systems_.size(); ++i) f(*systems_[i]);
  }

  std::filesystem::path assetDir_;
  std::filesystem::path dataDir_;
  Log log_;
  Time time_;
  TypeRegistry registry_;
  Scheduler scheduler_;
  std::unique_ptr<SceneManager> scenes_;
  nlohmann::json sceneSettings_ = nlohmann::json::object();
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Ref<Component>> pendingStarts_;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  struct TimedDestroy {
    Ref<GameObject> object;
    double due;
  };
  std::vector<TimedDestroy> timedDestroys_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  /// What system<T>() found for each type asked, good while the number of systems is
  /// unchanged (systems are only ever added, and go only with the World).
  struct CachedSystem {
    const std::type_info* type;
    void* system;
  };
  mutable std::vector<CachedSystem> systemCache_;
  mutable std::size_t systemCacheSize_ = 0;
  std::unordered_map<std::type_index, void*> services_;
  std::vector<std::shared_ptr<void>> ownedServices_;
  std::unordered_map<std::string, TemplateRef> templates_;
  /// Live objects by tag, each list in creation order.
  std::unordered_map<std::string, std::vector<GameObject*>> tagged_;
  std::uint64_t nextSerial_ = 1;
  std::uint64_t structureVersion_ = 0;
  std::uint64_t componentsVersion_ = 0;  // bumped when a component is attached or freed
  std::uint64_t removals_ = 0;           // bumped when components or objects are freed
  std::uint64_t activations_ = 0;        // bumped when objects wake or go inactive
  PhaseList fixedUpdaters_{Component::kIdleFixedUpdate};
  PhaseList updaters_{Component::kIdleUpdate};
  PhaseList lateUpdaters_{Component::kIdleLateUpdate};
  double fixedAccumulator_ = 0.0;
  bool dying_ = false;
  bool quitRequested_ = false;
};

}  // namespace ss
