#pragma once
// Agents moving over a NavMesh with DetourCrowd: steering, avoidance of each other,
// destinations, stop / resume, and switching agents off and on. World space, metres, seconds.

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

class dtCrowd;
struct dtCrowdAgentParams;

namespace ss::nav {

class NavMesh;

struct NavAgentParams {
  /// Agent radius and height (metres).
  float radius = 0.5f;
  float height = 2.0f;
  /// Top speed (m/s) and acceleration (m/s^2).
  float maxSpeed = 3.5f;
  float acceleration = 8.0f;
  /// The agent has arrived when the remaining path is at most this long (metres).
  float stoppingDistance = 0.1f;
};

/// The DetourCrowd settings a NavCrowd gives an agent of these parameters (avoidance,
/// separation, path optimisation), for code that drives a dtCrowd of its own the same way.
void toDetourParams(const NavAgentParams& params, dtCrowdAgentParams& out);

/// Handle of an agent of a NavCrowd; stays valid while the agent is switched off.
struct NavAgentId {
  std::uint32_t index = std::numeric_limits<std::uint32_t>::max();
  std::uint32_t generation = 0;
  friend constexpr bool operator==(NavAgentId, NavAgentId) = default;
};

class NavCrowd {
 public:
  /// A crowd over `mesh`, which must outlive it. `maxAgentRadius` bounds every agent's radius.
  explicit NavCrowd(const NavMesh& mesh, int maxAgents = 128, float maxAgentRadius = 1.0f);
  ~NavCrowd();
  NavCrowd(const NavCrowd&) = delete;
  NavCrowd& operator=(const NavCrowd&) = delete;

  /// Adds a switched-on agent at the mesh point nearest `position`. Throws
  /// std::invalid_argument when no mesh is near the position or the radius exceeds the
  /// crowd's maximum, std::length_error when the crowd is full.
  NavAgentId addAgent(const glm::vec3& position, const NavAgentParams& params = {});
  /// Removes the agent for good. False for an unknown handle.
  bool removeAgent(NavAgentId agent);
  /// True while the handle names an agent of this crowd (on or off).
  bool isValid(NavAgentId agent) const;

  // The operations below throw std::out_of_range for an unknown handle.

  /// Sends the agent toward `point`; a point off the mesh is replaced by the nearest mesh point,
  /// and an unreachable one by the nearest reachable point. False (and no change) when there is
  /// no mesh anywhere near the point. A walking agent whose destination moves by at most
  /// kMaxTargetSlide, over open ground, keeps its path and only has its end moved, and one
  /// still waiting for its path search keeps its place in the queue of searches (a target
  /// that drifts a little every frame costs no new search).
  bool setDestination(NavAgentId agent, const glm::vec3& point);
  /// Metres (measured flat) a destination may move and keep the path that leads to it.
  static constexpr float kMaxTargetSlide = 4.0f;
  /// The destination on the mesh, if one was set.
  std::optional<glm::vec3> destination(NavAgentId agent) const;
  /// Changes the agent's radius, height, speed, acceleration and stopping distance. Throws
  /// std::invalid_argument when the radius is not in (0, maxAgentRadius].
  void setParams(NavAgentId agent, const NavAgentParams& params);
  const NavAgentParams& params(NavAgentId agent) const;
  /// Halts the agent where it is; it keeps its destination for resume().
  void stop(NavAgentId agent);
  /// Continues toward the destination after stop().
  void resume(NavAgentId agent);
  bool isStopped(NavAgentId agent) const;
  /// Switching off takes the agent out of the crowd (it stays where it is and others no longer
  /// avoid it); switching on puts it back at that position, heading for its destination.
  void setEnabled(NavAgentId agent, bool enabled);
  bool isEnabled(NavAgentId agent) const;

  /// Moves a switched-on agent to `position` along the mesh surface, keeping its path: for an
  /// agent whose object something else moved a little (a body pushed by physics). Returns
  /// false when the mesh surface does not lead there (within `tolerance` metres, measured
  /// flat) or the agent is off; the agent is then somewhere on the way: remove and add it.
  bool movePosition(NavAgentId agent, const glm::vec3& position, float tolerance = 0.05f);
  /// Advances every switched-on agent by `dt` seconds.
  void update(float dt);

  /// World position (on the mesh) and velocity (m/s).
  glm::vec3 position(NavAgentId agent) const;
  glm::vec3 velocity(NavAgentId agent) const;
  /// True once the remaining path to the (reachable) destination is within the stopping
  /// distance; the agent then halts. A new destination clears it.
  bool hasReachedDestination(NavAgentId agent) const;
  /// Length of the path still to walk (metres); 0 without a destination. While the path is
  /// still being planned this is the straight-line distance.
  float remainingDistance(NavAgentId agent) const;

  /// Path searches asked of Detour so far (each new destination that could not keep its path,
  /// each resume or switch-on toward one).
  std::uint64_t pathSearches() const { return pathSearches_; }

 private:
  struct Agent;
  Agent& require(NavAgentId id);
  const Agent& require(NavAgentId id) const;
  void requestTarget(Agent& agent);
  bool slideTarget(Agent& agent);
  void halt(Agent& agent);
  float pathLength(const Agent& agent) const;

  const NavMesh& mesh_;
  float maxAgentRadius_;
  struct CrowdDeleter {
    void operator()(dtCrowd* crowd) const;
  };
  std::unique_ptr<dtCrowd, CrowdDeleter> crowd_;
  std::vector<Agent> agents_;
  std::vector<std::uint32_t> freeAgents_;
  std::uint64_t pathSearches_ = 0;
};

}  // namespace ss::nav
