#pragma once
// The navigation system: bakes the scene's navigation mesh when a scene loads and moves
// NavMeshAgent objects over it with a DetourCrowd, once per frame (after routines, with the
// scaled frame time: nothing moves at time scale 0).
//
// What is baked, from the scene's STATIC colliders (enabled colliders on active objects with no
// enabled Rigidbody on the object or a parent, and not triggers):
//   - walkable ground: colliders on objects tagged "ground", or whose name or tag is listed in
//     the scene setting navigation.walkable;
//   - obstacles: every other static collider (boxes as their rotated, scaled boxes; other
//     shapes as their world bounding boxes).
// Scene settings, all optional: "navigation": { "agentRadius": m, "agentHeight": m,
//   "maxClimb": m, "maxSlope": degrees, "cellSize": m, "cellHeight": m,
//   "walkable": ["NameOrTag", ...] }.
// Meshes are cached in <dataDir>/navmesh keyed by the geometry and settings, so loading the
// same scene again reads the file instead of baking. A scene with no walkable ground has no
// mesh: one log line, and agents stay where they are.
//
// Agents: an enabled NavMeshAgent on an active object joins the crowd at its object's position
// (snapped to the mesh); disabling it takes it out (the object stays). Each frame the system
// applies destination changes, Stop/Resume, speed, acceleration, stopping distance and radius,
// advances the crowd, puts the object's origin (its feet) on the agent's mesh position, turns
// it toward its velocity at angularSpeed when updateRotation (forward is -Z), and fills
// velocity and onNavMesh (remainingDistance() asks the crowd when read). An object moved by code or by its body a
// little (under a metre) slides there over the mesh keeping its path; one moved further is re-placed on the mesh where
// it was put.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/ComponentSet.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Object.h"
#include "platform/nav/NavBuildInput.h"
#include "platform/nav/NavCrowd.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshCache.h"

namespace ss {

class NavMeshAgent;

class NavigationSystem : public EngineSystem {
 public:
  /// Adds a navigation system to `world` (or returns the one it has) and returns it.
  static NavigationSystem* install(World& world);
  /// The world's navigation system, or null when none is installed.
  static NavigationSystem* of(World& world);

  explicit NavigationSystem(World& world);
  ~NavigationSystem() override;
  NavigationSystem(const NavigationSystem&) = delete;
  NavigationSystem& operator=(const NavigationSystem&) = delete;

  /// Bakes (or loads from the cache) the mesh of the current scene now; agents rejoin it.
  void rebuild();
  /// The current mesh, or null when the scene has none.
  const nav::NavMesh* mesh() const { return mesh_ ? &*mesh_ : nullptr; }
  /// True when the last scene load baked its mesh (false when it came from the cache or
  /// there was no mesh to make).
  bool lastLoadBaked() const { return lastLoadBaked_; }
  /// Number of bakes done by this system.
  int bakeCount() const { return cache_.bakeCount(); }
  /// Number of agents in the crowd.
  std::size_t agentCount() const { return agents_.size(); }
  /// The geometry gathered from the current scene (what the last rebuild used).
  const nav::NavBuildInput& buildInput() const { return input_; }

  void onSceneLoaded(World& world) override;
  void onAnimate(World& world, float dt) override;
  void onComponentEnabled(World& world, Component& component) override;
  void onComponentDisabled(World& world, Component& component) override;
  /// Number of times an agent was taken out of the crowd and put back where its object was.
  std::uint64_t replaceCount() const { return replaceCount_; }
  /// What the crowd is given for `agent` (its fields, clamped to what the crowd takes).
  nav::NavAgentParams paramsOf(const NavMeshAgent& agent) const;
  /// The largest agent radius the crowd of the current mesh takes (metres).
  float maxAgentRadius() const { return maxAgentRadius_; }
  /// The crowd of the current mesh, or null when the scene has none.
  const nav::NavCrowd* crowd() const { return crowd_.get(); }
  void onObjectDestroyed(World& world, GameObject& object) override;

 private:
  struct AgentEntry {
    Ref<NavMeshAgent> component;
    nav::NavAgentId id;
    nav::NavAgentParams params;
    bool stopped = false;
    glm::vec3 placedAt{0.0f};
  };
  void gather(nav::NavBuildInput& input, nav::NavBuildSettings& settings);
  void dropAgents();
  void joinAgents();
  void addAgent(NavMeshAgent& agent);
  void removeAgent(std::size_t index);

  World& world_;
  nav::NavMeshCache cache_;
  nav::NavBuildInput input_;
  std::optional<nav::NavMesh> mesh_;
  std::unique_ptr<nav::NavCrowd> crowd_;
  float maxAgentRadius_ = 2.0f;
  std::vector<AgentEntry> agents_;
  bool lastLoadBaked_ = false;
  ComponentSet<NavMeshAgent> enabledAgents_;
  std::uint64_t replaceCount_ = 0;
};

}  // namespace ss
