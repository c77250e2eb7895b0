/*
 * Sends a nav-mesh agent round a closed loop of waypoints. Start collects the waypoints and finds
 * the child marker "ReferenceMovingPoint"; Update puts the marker on the current waypoint, gives
 * the agent the marker's position, and advances pointCount once the object is near enough.
 * PauseMovement and ResumeMovement stop and restart the agent and switch canMove, which gates the
 * marker and destination updates.
 */
#include "game/enemies/NavMeshMovement.h"

#include <glm/geometric.hpp>

#include "platform/anim/Animation.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

void NavMeshMovement::bind(ss::TypeRegistry& r) {
  r.add<NavMeshMovement>("NavMeshMovement")
      .classStatic("canMove", &NavMeshMovement::canMove)
      .field("MovingPoints", &NavMeshMovement::MovingPoints)
      .field("targetSwitchDistance", &NavMeshMovement::targetSwitchDistance)
      .method("PauseMovement", &NavMeshMovement::PauseMovement)
      .method("ResumeMovement", &NavMeshMovement::ResumeMovement);
}

void NavMeshMovement::Start() {
  if (gameObject().compareTag("EnemyRobot"))
    if (auto* clips = gameObject().getComponent<ss::Animation>()) clips->CrossFade("walk");
  if (MovingPoints) {
    targertArray.clear();
    for (ss::Transform* child : MovingPoints->transform().children()) targertArray.emplace_back(&child->gameObject());
  }
  ss::Transform* marker = transform().find("ReferenceMovingPoint");
  agentDestination = marker ? &marker->gameObject() : nullptr;
  // Without the marker the agent is given no destination here or in Update.
  if (!agentDestination)
    log().error("NavMeshMovement on \"" + gameObject().name() + "\": no child \"ReferenceMovingPoint\"");
  agent = gameObject().getComponent<ss::NavMeshAgent>();
  if (agent && agentDestination) agent->SetDestination(agentDestination->transform().position());
  canMove = true;
  pointCount = 0;
}

void NavMeshMovement::Update() {
  // A patrol without waypoints has nowhere to go.
  if (targertArray.empty()) return;
  // Brings an index outside the list back to 0 before it is used below.
  if (pointCount < 0 || pointCount >= static_cast<int>(targertArray.size())) pointCount = 0;
  destination = targertArray[static_cast<std::size_t>(pointCount)];
  ss::GameObject* target = destination.get();
  if (!target) return;  // a waypoint removed from the scene
  if (canMove && agentDestination) {
    // The marker is read before it is moved, so a change of waypoint reaches the agent one Update
    // later.
    if (agent) agent->SetDestination(agentDestination->transform().position());
    agentDestination->transform().setPosition(target->transform().position());
  }
  distance = glm::distance(transform().position(), target->transform().position());
  // Measured to the waypoint itself, not to the marker, and in a straight line; being within
  // targetSwitchDistance is enough, so the agent need not stop exactly on the point.
  if (distance < targetSwitchDistance) ++pointCount;
  // Closes the loop: with three waypoints the index goes 0, 1, 2 and back to 0.
  if (pointCount >= static_cast<int>(targertArray.size())) pointCount = 0;
}

// Stops this object's agent only, but canMove is static, so clearing it holds back the destination
// updates of every NavMeshMovement until a resume or another Start sets it.
void NavMeshMovement::PauseMovement() {
  if (agent) agent->Stop();
  canMove = false;
}

void NavMeshMovement::ResumeMovement() {
  if (agent) agent->Resume();
  canMove = true;
}
