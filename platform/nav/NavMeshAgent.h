#pragma once
// A navigation agent: steers its object over the scene's navigation mesh toward a
// destination (DetourCrowd), turning it along its motion. Disabling the component
// takes the agent out of the crowd; it stays where it is. The mesh is baked from
// the scene's static colliders when the scene loads (settings "navigation" in the
// scene file: agentRadius, agentHeight, maxClimb, maxSlope, cellSize).

#include <cstdint>
#include <functional>
#include <utility>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/nav/NavCrowd.h"

namespace ss {

class NavMeshAgent : public Component {
 public:
  // --- scene data ---
  float speed = 3.5f;
  float acceleration = 8.0f;
  /// Degrees per second the object turns toward its motion.
  float angularSpeed = 360.0f;
  float stoppingDistance = 0.0f;
  float radius = 0.5f;
  float height = 2.0f;
  bool updateRotation = true;

  /// Sends the agent toward `point` (a point off the mesh goes to the nearest reachable point).
  /// A point within kReplanDistance of the one the path was planned to keeps that path, so
  /// following a target that moves a little each frame does not plan a path every frame.
  void SetDestination(const glm::vec3& point) {
    destination_ = point;
    const glm::vec3 d = point - plannedDestination_;
    if (!hasDestination_ || glm::dot(d, d) > kReplanDistance * kReplanDistance) destinationDirty_ = true;
    hasDestination_ = true;
  }
  /// Metres a destination must move before the path is planned again.
  static constexpr float kReplanDistance = 0.25f;
  glm::vec3 destination() const { return destination_; }
  bool hasDestination() const { return hasDestination_; }
  /// Stopped: the agent holds where it is and keeps its destination for when it resumes.
  bool isStopped = false;
  void Stop() { isStopped = true; }
  void Resume() { isStopped = false; }

  /// Filled by the navigation system every frame.
  glm::vec3 velocity{0.0f};
  bool onNavMesh = false;
  /// Length of the path still to walk (metres), measured when asked (a path search over the
  /// corridor, so not for every agent every frame); 0 off the mesh or without a destination.
  float remainingDistance() const {
    return crowd_ && crowd_->isValid(agentId_) ? crowd_->remainingDistance(agentId_) : 0.0f;
  }

  // --- for the navigation system ---
  /// True once after the destination moved enough to plan again; the point planned to is
  /// destination() from then on.
  bool consumeDestinationChange() {
    if (!destinationDirty_) return false;
    destinationDirty_ = false;
    plannedDestination_ = destination_;
    return true;
  }
  int crowdIndex = -1;
  /// The crowd agent that moves this component's object (null crowd while it has none).
  void linkAgent(const nav::NavCrowd* crowd, nav::NavAgentId id) {
    crowd_ = crowd;
    agentId_ = id;
  }

 private:
  const nav::NavCrowd* crowd_ = nullptr;
  nav::NavAgentId agentId_;
  glm::vec3 destination_{0.0f};
  glm::vec3 plannedDestination_{0.0f};
  bool hasDestination_ = false;
  bool destinationDirty_ = false;
};

}  // namespace ss
