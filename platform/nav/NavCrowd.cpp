/*
 * Wraps a dtCrowd with handles that survive an agent leaving the crowd. Each Agent record holds
 * the intent (destination, stopped, arrived), while Detour holds only the current motion, so the
 * intent can be replayed through requestTarget() after a resume or a switch-on. setDestination()
 * first tries to bend the existing path and asks for a search only when that fails. update() steps
 * Detour, copies positions back and decides arrival. The measured path length is cached in the
 * record and dropped by whatever moves or redirects the agent.
 */
#include "platform/nav/NavCrowd.h"

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/nav/NavMesh.h"

namespace ss::nav {

namespace {

// Sizes the stack buffer in pathLength(); a path with more corners is measured only as far as the
// buffer reaches.
constexpr int kMaxCorners = 256;

void copy(const glm::vec3& from, float* to) {
  to[0] = from.x;
  to[1] = from.y;
  to[2] = from.z;
}
glm::vec3 toVec(const float* v) { return {v[0], v[1], v[2]}; }

dtCrowdAgentParams detourParams(const NavAgentParams& p) {
  dtCrowdAgentParams d{};
  toDetourParams(p, d);
  return d;
}

}  // namespace

void toDetourParams(const NavAgentParams& p, dtCrowdAgentParams& d) {
  // Clears the fields not set below, so nothing left in the caller's struct reaches Detour.
  d = dtCrowdAgentParams{};
  d.radius = p.radius;
  d.height = p.height;
  d.maxAcceleration = p.acceleration;
  d.maxSpeed = p.maxSpeed;
  // Both ranges grow with the agent: a radius of 0.5 looks 6 m around for neighbours and walls and
  // shortcuts its path up to 15 m ahead.
  d.collisionQueryRange = p.radius * 12.0f;
  d.pathOptimizationRange = p.radius * 30.0f;
  d.separationWeight = 2.0f;
  d.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  // This and the filter type are indices into tables the crowd holds, not quantities.
  d.obstacleAvoidanceType = 3;
  d.queryFilterType = 0;
}

struct NavCrowd::Agent {
  // Starts at 1, so a default NavAgentId, whose generation is 0, matches no fresh slot.
  std::uint32_t generation = 1;
  bool live = false;
  NavAgentParams params;
  int crowdIndex = -1;  // -1 while switched off
  glm::vec3 position{0.0f};
  bool hasDestination = false;
  glm::vec3 destination{0.0f};
  // Polygon that contains destination; the two are set together, because Detour needs the pair to
  // start a search.
  dtPolyRef destinationRef = 0;
  bool stopped = false;
  bool arrived = false;
  /// Path length measured by the last update or query, while nothing has moved the agent since.
  mutable float remaining = 0.0f;
  mutable bool remainingKnown = false;
};

void NavCrowd::CrowdDeleter::operator()(dtCrowd* crowd) const { dtFreeCrowd(crowd); }

NavCrowd::NavCrowd(const NavMesh& mesh, int maxAgents, float maxAgentRadius)
    : mesh_(mesh), maxAgentRadius_(maxAgentRadius), crowd_(dtAllocCrowd()) {
  // A throw here still frees the allocated crowd, since crowd_ is already a constructed member.
  if (!crowd_ || !crowd_->init(maxAgents, maxAgentRadius, mesh.detourMesh()))
    throw std::runtime_error("NavCrowd: Detour could not set up the crowd");
}

// Defined here because destroying the vector of agents needs the complete Agent type.
NavCrowd::~NavCrowd() = default;

// Checks the same three conditions as isValid(). The reference points into agents_, so it must not
// be kept across addAgent(), which can grow the vector.
NavCrowd::Agent& NavCrowd::require(NavAgentId id) {
  if (id.index >= agents_.size() || !agents_[id.index].live || agents_[id.index].generation != id.generation)
    throw std::out_of_range("NavCrowd: unknown agent handle " + std::to_string(id.index));
  return agents_[id.index];
}

// The cast is harmless because the other overload only reads.
const NavCrowd::Agent& NavCrowd::require(NavAgentId id) const { return const_cast<NavCrowd*>(this)->require(id); }

bool NavCrowd::isValid(NavAgentId id) const {
  return id.index < agents_.size() && agents_[id.index].live && agents_[id.index].generation == id.generation;
}

NavAgentId NavCrowd::addAgent(const glm::vec3& position, const NavAgentParams& params) {
  // Written as a negation so that a NaN radius is rejected too.
  if (!(params.radius > 0.0f) || params.radius > maxAgentRadius_)
    throw std::invalid_argument("NavCrowd: agent radius must be in (0, maxAgentRadius]");
  const std::optional<glm::vec3> onMesh = mesh_.nearestPoint(position);
  if (!onMesh) throw std::invalid_argument("NavCrowd: the agent's position is not near the navigation mesh");
  const dtCrowdAgentParams detour = detourParams(params);
  // Joins the crowd before a slot is taken, so a full crowd throws with agents_ and freeAgents_
  // unchanged. Passing &onMesh->x relies on the three floats of a vec3 lying next to each other.
  const int crowdIndex = crowd_->addAgent(&onMesh->x, &detour);
  if (crowdIndex < 0) throw std::length_error("NavCrowd: the crowd is full");

  std::uint32_t index;
  if (!freeAgents_.empty()) {
    index = freeAgents_.back();
    freeAgents_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(agents_.size());
    agents_.emplace_back();
  }
  Agent& agent = agents_[index];
  // The generation must outlive the reset of a reused slot. After handle {0, 1} is removed, slot 0
  // holds generation 2, and the next agent there gets {0, 2}; a reset to 1 would bring the old
  // handle back to life.
  const std::uint32_t generation = agent.generation;
  agent = Agent{};
  agent.generation = generation;
  agent.live = true;
  agent.params = params;
  agent.crowdIndex = crowdIndex;
  agent.position = *onMesh;
  return NavAgentId{index, generation};
}

bool NavCrowd::removeAgent(NavAgentId id) {
  if (!isValid(id)) return false;
  Agent& agent = agents_[id.index];
  if (agent.crowdIndex >= 0) crowd_->removeAgent(agent.crowdIndex);
  agent.live = false;
  agent.crowdIndex = -1;
  // Makes outstanding handles to this slot stale at once, before the slot is reused.
  ++agent.generation;
  freeAgents_.push_back(id.index);
  return true;
}

// The single place that asks Detour for a path search. It does nothing for an agent that is off,
// stopped, arrived or without a destination, so callers may update the flags first and then call
// it unconditionally.
void NavCrowd::requestTarget(Agent& agent) {
  if (agent.crowdIndex < 0 || !agent.hasDestination || agent.stopped || agent.arrived) return;
  crowd_->requestMoveTarget(agent.crowdIndex, agent.destinationRef, &agent.destination.x);
  ++pathSearches_;
}

// Replaces the path target with a zero velocity request, which takes the agent out of the
// target-valid state. The stored destination is untouched, so requestTarget() can restore it
// later.
void NavCrowd::halt(Agent& agent) {
  if (agent.crowdIndex < 0) return;
  const float zero[3] = {0.0f, 0.0f, 0.0f};
  crowd_->requestMoveVelocity(agent.crowdIndex, zero);
  dtCrowdAgent* detour = crowd_->getEditableAgent(agent.crowdIndex);
  // Clearing the velocities stops the agent at once; with the request alone it would brake at its
  // limited acceleration.
  copy(glm::vec3(0.0f), detour->vel);
  copy(glm::vec3(0.0f), detour->nvel);
  copy(glm::vec3(0.0f), detour->dvel);
}

bool NavCrowd::setDestination(NavAgentId id, const glm::vec3& point) {
  Agent& agent = require(id);
  // Look around the point, wider and wider, for the nearest mesh polygon.
  dtQueryFilter filter;
  dtPolyRef ref = 0;
  glm::vec3 nearest(0.0f);
  // The box grows fourfold on each axis per round: a first x extent of 2 would be tried as 2, 8,
  // 32, 128 and 512, and then the search gives up. The nearest polygons are thus found with the
  // smallest box that holds any.
  for (glm::vec3 extents = kDefaultSearchExtents; ref == 0 && extents.x <= 512.0f; extents *= 4.0f)
    mesh_.query()->findNearestPoly(&point.x, &extents.x, &filter, &ref, &nearest.x);
  if (ref == 0) return false;
  // Read before arrived is cleared below. A stopped or arrived agent was halted and has no path to
  // bend, so it must go through requestTarget().
  const bool heading = agent.hasDestination && !agent.stopped && !agent.arrived;
  agent.remainingKnown = false;
  agent.hasDestination = true;
  agent.destination = nearest;
  agent.destinationRef = ref;
  agent.arrived = false;
  if (heading && slideTarget(agent)) return true;
  // For a stopped or switched-off agent this does nothing; resume() or setEnabled() sends the
  // stored destination later.
  requestTarget(agent);
  return true;
}

// Tries to move the end of the current path to agent.destination without a new search. False means
// the caller must request one, which also replaces a corridor that was left partly changed here.
bool NavCrowd::slideTarget(Agent& agent) {
  if (agent.crowdIndex < 0) return false;
  dtCrowdAgent* detour = crowd_->getEditableAgent(agent.crowdIndex);
  if (!detour) return false;
  if (detour->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
      detour->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE) {
    // The search for the path has not started: it goes to the new point when it does. Asking
    // again would put the agent back at the end of the queue of searches.
    detour->targetRef = agent.destinationRef;
    copy(agent.destination, detour->targetPos);
    return true;
  }
  // Only a finished path that really leads to its target can be bent. A partial one ends at the
  // nearest reachable point, and a new destination may be reachable by another route.
  if (detour->state != DT_CROWDAGENT_STATE_WALKING || detour->targetState != DT_CROWDAGENT_TARGET_VALID ||
      detour->partial)
    return false;
  dtPathCorridor& corridor = detour->corridor;
  if (corridor.getPathCount() == 0 || corridor.getLastPoly() != detour->targetRef) return false;
  const glm::vec3 from = toVec(corridor.getTarget());
  const glm::vec2 step(agent.destination.x - from.x, agent.destination.z - from.z);
  // Compared squared and flat: a shift of 3 m in x and 2 m in z gives 13, under the limit of 16,
  // whatever the height difference.
  if (glm::dot(step, step) > kMaxTargetSlide * kMaxTargetSlide) return false;
  // The corridor wants a mutable query but only calls its const searches.
  dtNavMeshQuery* query = const_cast<dtNavMeshQuery*>(mesh_.query());
  if (!corridor.moveTargetPosition(&agent.destination.x, query, crowd_->getFilter(detour->params.queryFilterType)))
    return false;
  // Slid over the surface into the polygon the new point lies in: the path is whole, and the
  // target is put exactly on the point. Anything else (a wall on the way) is planned afresh.
  if (corridor.getLastPoly() != agent.destinationRef) return false;
  // Copied out first because setCorridor() writes into the very buffer that getPath() points to.
  const std::vector<dtPolyRef> path(corridor.getPath(), corridor.getPath() + corridor.getPathCount());
  corridor.setCorridor(&agent.destination.x, path.data(), static_cast<int>(path.size()));
  detour->targetRef = agent.destinationRef;
  copy(agent.destination, detour->targetPos);
  return true;
}

std::optional<glm::vec3> NavCrowd::destination(NavAgentId id) const {
  const Agent& agent = require(id);
  if (!agent.hasDestination) return std::nullopt;
  return agent.destination;
}

void NavCrowd::setParams(NavAgentId id, const NavAgentParams& params) {
  Agent& agent = require(id);
  if (!(params.radius > 0.0f) || params.radius > maxAgentRadius_)
    throw std::invalid_argument("NavCrowd: agent radius must be in (0, maxAgentRadius]");
  agent.params = params;
  // An agent that is off gets the new values when setEnabled() adds it again from agent.params.
  if (agent.crowdIndex < 0) return;
  const dtCrowdAgentParams detour = detourParams(params);
  crowd_->updateAgentParameters(agent.crowdIndex, &detour);
}

const NavAgentParams& NavCrowd::params(NavAgentId id) const { return require(id).params; }

void NavCrowd::stop(NavAgentId id) {
  Agent& agent = require(id);
  agent.remainingKnown = false;
  agent.stopped = true;
  halt(agent);
}

void NavCrowd::resume(NavAgentId id) {
  Agent& agent = require(id);
  if (!agent.stopped) return;
  agent.stopped = false;
  agent.remainingKnown = false;
  // With nowhere left to go, the zero velocity request from halt() is dropped; otherwise
  // requestTarget() replaces it.
  if (agent.crowdIndex >= 0 && !(agent.hasDestination && !agent.arrived)) crowd_->resetMoveTarget(agent.crowdIndex);
  requestTarget(agent);
}

bool NavCrowd::isStopped(NavAgentId id) const { return require(id).stopped; }

void NavCrowd::setEnabled(NavAgentId id, bool enabled) {
  Agent& agent = require(id);
  agent.remainingKnown = false;
  if (enabled == (agent.crowdIndex >= 0)) return;
  if (!enabled) {
    // Must be read before the removal, because this is where the agent is put back later.
    agent.position = toVec(crowd_->getAgent(agent.crowdIndex)->npos);
    crowd_->removeAgent(agent.crowdIndex);
    agent.crowdIndex = -1;
    return;
  }
  const dtCrowdAgentParams detour = detourParams(agent.params);
  const int crowdIndex = crowd_->addAgent(&agent.position.x, &detour);
  // Throws before crowdIndex is written, so the agent simply stays off.
  if (crowdIndex < 0) throw std::length_error("NavCrowd: the crowd is full");
  agent.crowdIndex = crowdIndex;
  // A re-added agent has no memory of its halt, so a stopped one is halted again. The request
  // after it then returns early.
  if (agent.stopped) halt(agent);
  requestTarget(agent);
}

bool NavCrowd::movePosition(NavAgentId id, const glm::vec3& position, float tolerance) {
  Agent& agent = require(id);
  if (agent.crowdIndex < 0) return false;
  dtCrowdAgent* detour = crowd_->getEditableAgent(agent.crowdIndex);
  if (!detour || detour->state != DT_CROWDAGENT_STATE_WALKING) return false;
  dtPathCorridor& corridor = detour->corridor;
  // The corridor wants a mutable query but only calls its const searches.
  dtNavMeshQuery* query = const_cast<dtNavMeshQuery*>(mesh_.query());
  if (!corridor.movePosition(&position.x, query, crowd_->getFilter(detour->params.queryFilterType))) return false;
  const glm::vec3 reached = toVec(corridor.getPos());
  const glm::vec2 miss(reached.x - position.x, reached.z - position.z);
  // Detour clamps the move at walls and still reports success, so the shortfall is checked here.
  // With tolerance 0.05, a miss of 0.03 in both x and z gives 0.0018 against 0.0025 and passes.
  if (glm::dot(miss, miss) > tolerance * tolerance) return false;  // blocked on the way: a wall, the mesh's edge
  copy(reached, detour->npos);
  agent.position = reached;
  agent.remainingKnown = false;
  return true;
}

bool NavCrowd::isEnabled(NavAgentId id) const { return require(id).crowdIndex >= 0; }

void NavCrowd::update(float dt) {
  // Also turns away NaN.
  if (!(dt > 0.0f)) return;
  crowd_->update(dt, nullptr);
  for (Agent& agent : agents_) {
    if (!agent.live || agent.crowdIndex < 0) continue;
    const dtCrowdAgent* detour = crowd_->getAgent(agent.crowdIndex);
    agent.position = toVec(detour->npos);
    agent.remainingKnown = false;
    if (!agent.hasDestination || agent.stopped || agent.arrived) continue;
    if (detour->targetState != DT_CROWDAGENT_TARGET_VALID) continue;
    // No path is shorter than the straight line to its end: only an agent that near can
    // have arrived, and only then is the path measured here.
    const glm::vec3 end = toVec(detour->corridor.getTarget());
    if (glm::distance(agent.position, end) > agent.params.stoppingDistance) continue;
    // Measured once here; remainingDistance() reads it until something moves the agent.
    agent.remaining = pathLength(agent);
    agent.remainingKnown = true;
    // The end is the corridor's own, so on a partial path the agent arrives at the nearest
    // reachable point. Near a thin wall, the straight line may be 0.1 m while the path is 6 m, and
    // the agent walks on.
    if (agent.remaining <= agent.params.stoppingDistance) {
      agent.arrived = true;
      halt(agent);
    }
  }
}

glm::vec3 NavCrowd::position(NavAgentId id) const { return require(id).position; }

glm::vec3 NavCrowd::velocity(NavAgentId id) const {
  const Agent& agent = require(id);
  if (agent.crowdIndex < 0) return glm::vec3(0.0f);
  return toVec(crowd_->getAgent(agent.crowdIndex)->vel);
}

bool NavCrowd::hasReachedDestination(NavAgentId id) const { return require(id).arrived; }

float NavCrowd::remainingDistance(NavAgentId id) const {
  const Agent& agent = require(id);
  if (!agent.hasDestination) return 0.0f;
  // A halted agent is not in the target-valid state, so it gets the straight-line distance too.
  if (agent.crowdIndex >= 0 && !agent.arrived &&
      crowd_->getAgent(agent.crowdIndex)->targetState == DT_CROWDAGENT_TARGET_VALID) {
    if (!agent.remainingKnown) {
      agent.remaining = pathLength(agent);
      agent.remainingKnown = true;
    }
    return agent.remaining;
  }
  return glm::distance(agent.position, agent.destination);
}

// Sums the legs of the string-pulled path, starting from the agent's position. Corners (0,0,0),
// (3,0,0) and (3,0,4) seen from the first give 0 + 3 + 4 = 7, where the straight line is 5. The
// agent must be in the crowd.
float NavCrowd::pathLength(const Agent& agent) const {
  const dtCrowdAgent* detour = crowd_->getAgent(agent.crowdIndex);
  const dtPathCorridor& corridor = detour->corridor;
  float corners[kMaxCorners * 3];
  int cornerCount = 0;
  mesh_.query()->findStraightPath(detour->npos, corridor.getTarget(), corridor.getPath(), corridor.getPathCount(),
                                  corners, nullptr, nullptr, &cornerCount, kMaxCorners);
  float length = 0.0f;
  glm::vec3 previous = toVec(detour->npos);
  for (int i = 0; i < cornerCount; ++i) {
    const glm::vec3 corner = toVec(&corners[i * 3]);
    length += glm::distance(previous, corner);
    previous = corner;
  }
  return length;
}

}  // namespace ss::nav
