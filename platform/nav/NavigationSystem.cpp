/*
 * Bakes the scene's static colliders into a mesh on load and then drives the enabled agents over
 * it with a crowd. Agents join and leave at the start of onAnimate, which then passes component
 * changes to the crowd, steps it, and copies positions and velocities back. Each agents_ entry
 * remembers what the crowd was last told, so differences show what changed. A component's
 * crowdIndex must match its slot in agents_. The crowd is built over mesh_, so it is created after
 * the mesh and dropped before it.
 */
#include "platform/nav/NavigationSystem.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshBaker.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"

namespace ss {

namespace {

bool live(const GameObject& o) { return o.alive() && !o.destroyRequested() && o.activeInHierarchy(); }

// Looks at the object itself and each ancestor up to the root. A collider under an enabled body
// can move, so it must not be baked into a fixed mesh.
bool underRigidbody(GameObject& object) {
  for (Transform* t = &object.transform(); t; t = t->parent())
    for (Rigidbody* rb : t->gameObject().getComponents<Rigidbody>())
      if (rb->enabled()) return true;
  return false;
}

/// Corners of a local box (centre, half extents) in world space, and its 12 triangles.
void addWorldBox(const Transform& t, const glm::vec3& centre, const glm::vec3& half, std::vector<glm::vec3>& vertices,
                 std::vector<std::uint32_t>& indices) {
  // Corner numbers are bit patterns: bit 0 picks +x, bit 1 +y, bit 2 +z, so corner 5 is (+x, -y,
  // +z). The vertex order makes faces point outward. The top face (2, 6, 7) must point up, or the
  // baker would not mark it walkable.
  static const std::uint32_t kTriangles[36] = {0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5, 0, 1, 5, 0, 5, 4,
                                               2, 6, 7, 2, 7, 3, 0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6};
  // Several colliders share one vertex list, so indices are shifted by what is already there: for
  // a second box the base is 8 and triangle 0, 4, 6 becomes 8, 12, 14.
  const auto base = static_cast<std::uint32_t>(vertices.size());
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 local =
        centre + half * glm::vec3((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
    vertices.push_back(t.transformPoint(local));
  }
  for (std::uint32_t i : kTriangles) indices.push_back(base + i);
}

/// The collider as triangles in world space: boxes exactly, planes as their quad, other
/// shapes as the box around them in the object's space.
void addCollider(const Collider& c, std::vector<glm::vec3>& vertices, std::vector<std::uint32_t>& indices) {
  // The chain picks the shape by its dynamic type. A collider type that matches none of the
  // branches adds no triangles.
  const Transform& t = c.gameObject().transform();
  if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
    // A negative size would mirror the corners and turn the faces inward, hence the absolute
    // value.
    addWorldBox(t, box->center, glm::abs(box->size) * 0.5f, vertices, indices);
  } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
    addWorldBox(t, sphere->center, glm::vec3(sphere->radius), vertices, indices);
  } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
    addWorldBox(t, capsule->center,
                {capsule->radius, std::max(capsule->height * 0.5f, capsule->radius), capsule->radius}, vertices,
                indices);
  } else if (const auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
    if (mesh->mesh == "plane") {
      const auto base = static_cast<std::uint32_t>(vertices.size());
      for (const glm::vec3& p :
           {glm::vec3(-0.5f, 0, -0.5f), glm::vec3(0.5f, 0, -0.5f), glm::vec3(0.5f, 0, 0.5f), glm::vec3(-0.5f, 0, 0.5f)})
        vertices.push_back(t.transformPoint(mesh->center + p));
      // This order makes both triangles face up, as the baker's slope test requires.
      for (std::uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u}) indices.push_back(base + i);
    } else {
      // Other meshes count as a unit box around their origin: enough for blocking, coarse for ground.
      addWorldBox(t, mesh->center, glm::vec3(0.5f), vertices, indices);
    }
  }
}

float number(const nlohmann::json& block, const char* key, float fallback) {
  const auto it = block.find(key);
  return it != block.end() && it->is_number() ? it->get<float>() : fallback;
}

/// Turns `from` toward `to` by at most `maxRadians`.
glm::quat rotateTowards(const glm::quat& from, const glm::quat& to, float maxRadians) {
  // A quaternion and its negative are the same rotation, so the sign is dropped to measure the
  // shorter way. The cap at 1 keeps rounding from pushing acos out of its domain and yielding NaN.
  const float cosine = std::min(1.0f, std::abs(glm::dot(from, to)));
  const float angle = 2.0f * std::acos(cosine);
  // The tiny-angle case also avoids dividing by zero below. For 90 degrees to go and a limit of 6,
  // the slerp fraction is 6/90, about 0.067.
  if (angle <= maxRadians || angle < 1e-5f) return to;
  return glm::slerp(from, to, maxRadians / angle);
}

}  // namespace

NavigationSystem* NavigationSystem::install(World& world) {
  // Makes a repeated install return the system already in the world instead of adding a second.
  if (NavigationSystem* existing = of(world)) return existing;
  return world.addSystem(std::make_unique<NavigationSystem>(world));
}

NavigationSystem* NavigationSystem::of(World& world) { return world.system<NavigationSystem>(); }

// The log callback keeps a reference to the world, so the world must outlive this system.
NavigationSystem::NavigationSystem(World& world)
    : world_(world),
      cache_(world.dataDir() / "navmesh", [&world](std::string_view line) { world.log().warning(std::string(line)); }) {
}

NavigationSystem::~NavigationSystem() {
  // Components can outlive the system and hold a raw pointer to the crowd, which remainingDistance
  // follows, so the links are cut before the crowd goes.
  for (AgentEntry& entry : agents_)
    if (NavMeshAgent* a = entry.component.get()) {
      a->crowdIndex = -1;
      a->linkAgent(nullptr, {});
    }
  agents_.clear();
  crowd_.reset();
}

void NavigationSystem::gather(nav::NavBuildInput& input, nav::NavBuildSettings& settings) {
  const nlohmann::json& all = world_.sceneSettings();
  // Static because block may refer to it: the reference needs an object that outlives the
  // expression.
  static const nlohmann::json kEmpty = nlohmann::json::object();
  const nlohmann::json& block =
      all.is_object() && all.contains("navigation") && all["navigation"].is_object() ? all["navigation"] : kEmpty;
  // The current value serves as the fallback, so a missing or non-numeric entry keeps the default.
  settings.agentRadius = number(block, "agentRadius", settings.agentRadius);
  settings.agentHeight = number(block, "agentHeight", settings.agentHeight);
  settings.maxClimb = number(block, "maxClimb", settings.maxClimb);
  settings.maxSlopeDegrees = number(block, "maxSlope", settings.maxSlopeDegrees);
  settings.cellSize = number(block, "cellSize", settings.cellSize);
  settings.cellHeight = number(block, "cellHeight", settings.cellHeight);
  std::vector<std::string> walkable{};
  if (auto it = block.find("walkable"); it != block.end() && it->is_array())
    for (const auto& name : *it)
      if (name.is_string()) walkable.push_back(name.get<std::string>());

  for (const auto& owned : world_.objects()) {
    GameObject& object = *owned;
    if (!live(object)) continue;
    // An object is ground by its own tag, or when the scene's "walkable" list holds its name or
    // its tag. Other objects that pass the checks below become obstacles.
    const bool ground = object.compareTag("ground") ||
                        std::find(walkable.begin(), walkable.end(), object.name()) != walkable.end() ||
                        std::find(walkable.begin(), walkable.end(), object.tag()) != walkable.end();
    for (Collider* c : object.getComponents<Collider>()) {
      if (!c->enabled() || c->isTrigger) continue;
      // The answer is the same for each collider of the object, so the first hit ends the loop.
      if (underRigidbody(object)) break;
      if (ground)
        addCollider(*c, input.groundVertices, input.groundIndices);
      else
        addCollider(*c, input.obstacleVertices, input.obstacleIndices);
    }
  }
}

// Detaches the components and then drops the crowd. rebuild calls it before resetting the mesh,
// which the crowd was built over.
void NavigationSystem::dropAgents() {
  for (AgentEntry& entry : agents_)
    if (NavMeshAgent* a = entry.component.get()) {
      a->crowdIndex = -1;
      a->linkAgent(nullptr, {});
      a->onNavMesh = false;
      a->velocity = glm::vec3(0.0f);
    }
  agents_.clear();
  crowd_.reset();
}

void NavigationSystem::rebuild() {
  // The old state goes first, so an early return or a failed bake leaves no crowd, and onAnimate
  // then just reports agents as off the mesh.
  dropAgents();
  mesh_.reset();
  lastLoadBaked_ = false;
  input_ = {};
  nav::NavBuildSettings settings;
  gather(input_, settings);
  if (input_.groundIndices.empty()) {
    // Only worth saying where something wanted to walk (menus have no ground and no agents).
    bool anyAgent = false;
    for (const auto& o : world_.objects())
      if (o->getComponent<NavMeshAgent>()) anyAgent = true;
    if (anyAgent)
      world_.log().info("Navigation: the scene has no walkable ground (tag \"ground\"); agents stay where they are");
    return;
  }
  try {
    nav::NavCacheResult result = cache_.loadOrBake(input_, settings);
    lastLoadBaked_ = result.baked;
    mesh_.emplace(std::move(result.mesh));
    // The crowd's radius limit, also used by paramsOf to clamp agents: an agentRadius of 0.5 gives
    // 2, and 1.5 gives 3.
    maxAgentRadius_ = std::max(2.0f, settings.agentRadius * 2.0f);
    // The mesh is already in its final place in mesh_ here, because the crowd is built on that
    // object and not on the moved-from result.
    crowd_ = std::make_unique<nav::NavCrowd>(*mesh_, 256, maxAgentRadius_);
  } catch (const std::exception& e) {
    world_.log().error(std::string("Navigation: the scene's navigation mesh could not be made: ") + e.what());
    crowd_.reset();
    mesh_.reset();
  }
}

void NavigationSystem::onSceneLoaded(World&) { rebuild(); }

// Brings scene values into a range the crowd can work with, so a negative speed becomes 0 and a
// radius of 0 becomes 0.05.
nav::NavAgentParams NavigationSystem::paramsOf(const NavMeshAgent& agent) const {
  nav::NavAgentParams p;
  p.radius = std::clamp(agent.radius, 0.05f, maxAgentRadius_);
  p.height = std::max(agent.height, 0.1f);
  p.maxSpeed = std::max(agent.speed, 0.0f);
  p.acceleration = std::max(agent.acceleration, 0.01f);
  // Detour agents slow down into their target and never quite reach a zero distance.
  p.stoppingDistance = std::max(agent.stoppingDistance, 0.1f);
  return p;
}

void NavigationSystem::addAgent(NavMeshAgent& agent) {
  const nav::NavAgentParams params = paramsOf(agent);
  nav::NavAgentId id;
  try {
    id = crowd_->addAgent(agent.transform().position(), params);
  } catch (const std::exception&) {
    agent.onNavMesh = false;  // off the mesh: tried again next frame
    return;
  }
  AgentEntry entry;
  entry.component = &agent;
  entry.id = id;
  entry.params = params;
  // Taken from the crowd, which may place the agent slightly off the requested point. The object
  // is moved there at the end, so the next frame does not mistake the gap for a move by code.
  entry.placedAt = crowd_->position(id);
  if (agent.hasDestination()) crowd_->setDestination(id, agent.destination());
  // The destination was handed over just above, so the pending change is cleared to avoid planning
  // the same path twice.
  agent.consumeDestinationChange();
  if (agent.isStopped) crowd_->stop(id);
  entry.stopped = agent.isStopped;
  // Read before the push, so the size equals the slot the entry is about to get.
  agent.crowdIndex = static_cast<int>(agents_.size());
  agent.linkAgent(crowd_.get(), id);
  agents_.push_back(entry);
  agent.transform().setPosition(entry.placedAt);
}

// Removes in constant time by moving the last entry into the gap, so order is not kept. With four
// entries, removing slot 1 puts the former slot 3 there, and that component's crowdIndex must
// follow.
void NavigationSystem::removeAgent(std::size_t index) {
  AgentEntry& entry = agents_[index];
  if (crowd_) crowd_->removeAgent(entry.id);
  if (NavMeshAgent* a = entry.component.get()) {
    a->crowdIndex = -1;
    a->linkAgent(nullptr, {});
    a->velocity = glm::vec3(0.0f);
    a->onNavMesh = false;
  }
  agents_[index] = agents_.back();
  agents_.pop_back();
  if (index < agents_.size())
    if (NavMeshAgent* moved = agents_[index].component.get()) moved->crowdIndex = static_cast<int>(index);
}

void NavigationSystem::joinAgents() {
  // Leave: components gone, disabled or on inactive objects.
  for (std::size_t i = agents_.size(); i-- > 0;) {
    NavMeshAgent* a = agents_[i].component.get();
    if (!a || !a->enabled() || !live(a->gameObject())) removeAgent(i);
  }
  // Join: enabled agents not yet in the crowd.
  enabledAgents_.forEach([&](NavMeshAgent& a) {
    // The index alone proves nothing, so the entry in that slot must also point back at this
    // component.
    const bool member = a.crowdIndex >= 0 && a.crowdIndex < static_cast<int>(agents_.size()) &&
                        agents_[a.crowdIndex].component.get() == &a;
    if (!member) addAgent(a);
  });
}

// Enabling and disabling only edit this list. The crowd itself changes at the next joinAgents, so
// several toggles within a frame cost nothing there.
void NavigationSystem::onComponentEnabled(World&, Component& c) { enabledAgents_.add(c); }

void NavigationSystem::onComponentDisabled(World&, Component& c) { enabledAgents_.remove(c); }

void NavigationSystem::onAnimate(World&, float dt) {
  if (!crowd_) {
    enabledAgents_.forEach([](NavMeshAgent& a) {
      a.onNavMesh = false;
      a.velocity = glm::vec3(0.0f);
    });
    return;
  }
  // Has to come first: it removes entries whose component is gone, which lets the loops below
  // dereference without a check.
  joinAgents();
  for (std::size_t i = 0; i < agents_.size(); ++i) {
    AgentEntry& entry = agents_[i];
    NavMeshAgent& a = *entry.component.get();
    // Moved by code since the last frame: start again from where it was put.
    const glm::vec3 now = a.transform().position();
    // Sideways and vertical moves have separate limits, so small height differences don't count as
    // a move. A push of 0.3 m sideways tries to slide, while 1.5 m, or a slide the crowd refuses,
    // places the agent anew.
    const float flatMove = glm::distance(glm::vec2(now.x, now.z), glm::vec2(entry.placedAt.x, entry.placedAt.z));
    const float upMove = std::abs(now.y - entry.placedAt.y);
    const bool moved = flatMove > 0.01f || upMove > 0.5f;
    // A little (a body nudged by physics): slide over the mesh and keep the path.
    const bool slid = moved && flatMove < 1.0f && upMove <= 0.5f && crowd_->movePosition(entry.id, now);
    if (slid) entry.placedAt = crowd_->position(entry.id);
    if (moved && !slid) {
      ++replaceCount_;
      crowd_->removeAgent(entry.id);
      try {
        entry.id = crowd_->addAgent(now, entry.params);
      } catch (const std::exception&) {
        // removeAgent puts the last entry into this slot, so the index steps back and the loop
        // visits the slot again. At 0 the unsigned index wraps and the loop's increment returns it
        // to 0.
        removeAgent(i--);
        continue;
      }
      a.linkAgent(crowd_.get(), entry.id);
      entry.placedAt = crowd_->position(entry.id);
      if (a.hasDestination()) crowd_->setDestination(entry.id, a.destination());
      // The agent just added is running, so clearing this makes the comparison below stop it again
      // if the component is stopped.
      entry.stopped = false;
    }
    if (a.consumeDestinationChange()) crowd_->setDestination(entry.id, a.destination());
    if (a.isStopped != entry.stopped) {
      if (a.isStopped)
        crowd_->stop(entry.id);
      else
        crowd_->resume(entry.id);
      entry.stopped = a.isStopped;
    }
    // Recomputed each frame so that fields changed by code take effect, but sent to the crowd only
    // when a value differs.
    const nav::NavAgentParams params = paramsOf(a);
    if (params.radius != entry.params.radius || params.height != entry.params.height ||
        params.maxSpeed != entry.params.maxSpeed || params.acceleration != entry.params.acceleration ||
        params.stoppingDistance != entry.params.stoppingDistance) {
      crowd_->setParams(entry.id, params);
      entry.params = params;
    }
  }
  // With a zero time step nothing moves or turns, though velocity and onNavMesh are still
  // refreshed below.
  if (dt > 0.0f) crowd_->update(dt);

  for (AgentEntry& entry : agents_) {
    NavMeshAgent& a = *entry.component.get();
    Transform& t = a.transform();
    const glm::vec3 position = crowd_->position(entry.id);
    const glm::vec3 velocity = crowd_->velocity(entry.id);
    if (dt > 0.0f) {
      t.setPosition(position);
      const glm::vec2 flat(velocity.x, velocity.z);
      // Below 0.05 m/s the direction is mostly noise, and the object would jitter while standing.
      if (a.updateRotation && glm::length(flat) > 0.05f) {
        // Forward is -Z: a yaw of atan2(-vx, -vz) points it along the velocity.
        const glm::quat facing = glm::angleAxis(std::atan2(-velocity.x, -velocity.z), glm::vec3(0, 1, 0));
        // The limit scales with the time step: 360 degrees per second at 1/60 s allows 6 degrees a
        // frame, so a half turn takes about 30 frames.
        t.setRotation(rotateTowards(t.rotation(), facing, glm::radians(std::max(a.angularSpeed, 0.0f)) * dt));
      }
    }
    // Read back from the transform, not the crowd, so rounding in the transform isn't taken for a
    // move in the next frame.
    entry.placedAt = t.position();
    a.velocity = velocity;
    a.onNavMesh = true;
  }
}

// Drops the destroyed object's agent at once instead of waiting for the next joinAgents, along
// with entries whose component is already gone.
void NavigationSystem::onObjectDestroyed(World&, GameObject& object) {
  for (std::size_t i = agents_.size(); i-- > 0;) {
    NavMeshAgent* a = agents_[i].component.get();
    if (!a || &a->gameObject() == &object) removeAgent(i);
  }
}

}  // namespace ss
