// A headless level frame against its floor, in one program and one run.
//
// The level: the gameplay scene as the program runs it (level 5 by default: enemy robots,
// vehicles, the player, the HUD), stepped by World::step at 60 frames a second.
// The floor: the same level's static colliders, bodies, character and navigation agents put
// straight into a Bullet dynamics world and a DetourCrowd over the same navigation mesh, with
// no engine around them, stepped the same way (fixed steps of 0.02 s as time owes them, the
// crowd once a frame, each agent with the level's own radius, speed and avoidance settings,
// the kinematic body of a walking robot or a driving car carried along with its agent, and
// the player's capsule as the level's: a ghost object that each frame is pushed out of what
// it overlaps and swept down onto the ground by the standing player's gravity step).
// The ratio level / floor is what the engine costs over the libraries.
//
//   bench_level_floor [--level N] [--scale K] [--frames F] [--only level|floor]
// --scale K multiplies the enemy robots and vehicles by K (copies beside the originals).
// --only runs one side (for callgrind: see bench/floor/callgrind.sh).

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "app/Paths.h"
#include "app/Program.h"
#include "game/GameTypes.h"
#include "platform/core/World.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kFixedStep = 0.02f;

struct Args {
  int level = 5;
  int scale = 1;
  int frames = 600;
  std::string only;
};

Args parse(int argc, char** argv) {
  Args a;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    const std::string value = argv[i + 1];
    if (key == "--level")
      a.level = std::atoi(value.c_str());
    else if (key == "--scale")
      a.scale = std::max(1, std::atoi(value.c_str()));
    else if (key == "--frames")
      a.frames = std::max(1, std::atoi(value.c_str()));
    else if (key == "--only")
      a.only = value;
  }
  return a;
}

std::filesystem::path scratch() {
  const auto dir = std::filesystem::temp_directory_path() / "steelshift-floor-bench";
  std::filesystem::create_directories(dir);
  return dir;
}

/// The gameplay scene with every enemy robot and vehicle copied `scale - 1` times beside
/// itself; the copies are active from the start. Returns the file to load.
std::string scaledScene(const std::filesystem::path& assets, int scale) {
  if (scale <= 1) return "levels";
  std::ifstream in(assets / "scenes" / "levels.json");
  nlohmann::json scene = nlohmann::json::parse(in);
  for (auto& group : scene["objects"]) {
    const std::string name = group.value("name", "");
    if (name != "Enemies" && name != "EnemyCars") continue;
    nlohmann::json copies = nlohmann::json::array();
    for (const auto& original : group["children"]) {
      for (int k = 1; k < scale; ++k) {
        nlohmann::json copy = original;
        copy["name"] = original.value("name", "") + "_copy" + std::to_string(k);
        copy["active"] = true;
        auto position = original.value("position", nlohmann::json::array({0, 0, 0}));
        // Beside the original along the street, a body length apart.
        position[0] = position[0].get<float>() + 3.0f * static_cast<float>((k + 1) / 2) * (k % 2 ? 1.0f : -1.0f);
        copy["position"] = position;
        copies.push_back(copy);
      }
    }
    for (auto& c : copies) group["children"].push_back(c);
  }
  const auto file = scratch() / ("levels_x" + std::to_string(scale) + ".json");
  std::ofstream(file) << scene.dump();
  return file.string();
}

// ---------------------------------------------------------------- the floor

/// Bullet and DetourCrowd holding what the level holds, nothing else.
class Floor {
 public:
  Floor(ss::World& world) {
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics_ =
        std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    dynamics_->setGravity(btVector3(0, -9.81f, 0));
    // The character's ghost keeps its own list of what overlaps it, as the level's does.
    broadphase_->getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs_);
    for (const auto& owned : world.objects()) {
      ss::GameObject& o = *owned;
      if (!o.activeInHierarchy() || o.destroyRequested()) continue;
      ss::Rigidbody* rb = o.getComponent<ss::Rigidbody>();
      if (rb && !rb->enabled()) rb = nullptr;
      const bool underBody = rb != nullptr || underRigidbody(o);
      for (ss::Collider* c : o.getComponents<ss::Collider>()) {
        if (!c->enabled()) continue;
        if (underBody && !rb) continue;  // part of a body's compound: the body carries one shape
        add(o, *c, rb);
        if (rb) break;
      }
      if (auto* cc = o.getComponent<ss::CharacterController>(); cc && cc->enabled()) addCharacter(o, *cc);
    }
    if (auto* nav = ss::NavigationSystem::of(world); nav && nav->mesh()) {
      // The crowd as the level's: as many slots, the same largest radius, and each agent with
      // its own radius, height, speed and acceleration and the same avoidance settings.
      crowd_ = dtAllocCrowd();
      crowd_->init(256, nav->maxAgentRadius(), nav->mesh()->detourMesh());
      for (const auto& owned : world.objects()) {
        ss::GameObject& o = *owned;
        auto* agent = o.getComponent<ss::NavMeshAgent>();
        if (!agent || !agent->enabled() || !o.activeInHierarchy()) continue;
        addAgent(*nav->mesh(), nav->paramsOf(*agent), o,
                 agent->hasDestination() ? agent->destination() : o.transform().position());
      }
    }
  }
  ~Floor() {
    if (crowd_) dtFreeCrowd(crowd_);
    for (Character& c : characters_) dynamics_->removeCollisionObject(c.ghost.get());
    for (int i = dynamics_->getNumCollisionObjects() - 1; i >= 0; --i) {
      btCollisionObject* obj = dynamics_->getCollisionObjectArray()[i];
      if (auto* body = btRigidBody::upcast(obj); body && body->getMotionState()) delete body->getMotionState();
      dynamics_->removeCollisionObject(obj);
      delete obj;
    }
  }

  /// One frame: the fixed steps time owes, the character's sweep, the crowd.
  void frame(float dt) {
    accumulator_ += dt;
    while (accumulator_ + 1e-7f >= kFixedStep) {
      accumulator_ -= kFixedStep;
      dynamics_->stepSimulation(kFixedStep, 0, kFixedStep);
    }
    for (Character& c : characters_) stand(c, dt);
    if (crowd_) {
      crowd_->update(dt, nullptr);
      for (Agent& a : agents_) {
        retarget(a);
        follow(a);
      }
    }
  }

  int bodies() const { return dynamics_->getNumCollisionObjects(); }
  int agents() const { return static_cast<int>(agents_.size()); }

 private:
  struct Character {
    std::unique_ptr<btCapsuleShape> shape;
    std::unique_ptr<btPairCachingGhostObject> ghost;
    btVector3 position;
    float minGroundNormalY;
    btManifoldArray manifolds;
  };
  struct Agent {
    int index;
    glm::vec3 from;
    glm::vec3 to;
    dtPolyRef fromRef;
    dtPolyRef toRef;
    /// The kinematic body of the agent's object (robots and cars have one), carried along with
    /// the agent as the level's physics carries it; null for none.
    btRigidBody* body = nullptr;
    /// The body's centre from the object's origin, in the object's axes.
    glm::vec3 offset{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  };

  static bool underRigidbody(ss::GameObject& o) {
    for (ss::Transform* t = o.transform().parent(); t; t = t->parent())
      if (auto* rb = t->gameObject().getComponent<ss::Rigidbody>(); rb && rb->enabled()) return true;
    return false;
  }

  btCollisionShape* shapeOf(const ss::Collider& c, const glm::vec3& scale) {
    std::unique_ptr<btCollisionShape> shape;
    const glm::vec3 s = glm::abs(scale);
    if (const auto* box = dynamic_cast<const ss::BoxCollider*>(&c)) {
      const glm::vec3 half = box->size * s * 0.5f;
      shape = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
    } else if (const auto* sphere = dynamic_cast<const ss::SphereCollider*>(&c)) {
      shape = std::make_unique<btSphereShape>(sphere->radius * std::max({s.x, s.y, s.z}));
    } else if (const auto* capsule = dynamic_cast<const ss::CapsuleCollider*>(&c)) {
      const float r = capsule->radius * std::max(s.x, s.z);
      shape = std::make_unique<btCapsuleShape>(r, std::max(0.0f, capsule->height * s.y - 2 * r));
    } else {
      // A mesh collider: the city's ground plane; a thin box of its extent.
      shape = std::make_unique<btBoxShape>(btVector3(5 * s.x, 0.01f, 5 * s.z));
    }
    shapes_.push_back(std::move(shape));
    return shapes_.back().get();
  }

  void add(ss::GameObject& o, const ss::Collider& c, ss::Rigidbody* rb) {
    const ss::Transform& t = o.transform();
    btCollisionShape* shape = shapeOf(c, t.lossyScale());
    const glm::vec3 p = t.transformPoint(c.center);
    const glm::quat q = t.rotation();
    btTransform pose(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
    const bool dynamic = rb && !rb->isKinematic && !c.isTrigger;
    const float mass = dynamic ? std::max(rb->mass, 0.001f) : 0.0f;
    btVector3 inertia(0, 0, 0);
    if (dynamic) shape->calculateLocalInertia(mass, inertia);
    auto* body =
        new btRigidBody(btRigidBody::btRigidBodyConstructionInfo(mass, new btDefaultMotionState(pose), shape, inertia));
    if (rb && rb->freezeRotationXZ) body->setAngularFactor(btVector3(0, 1, 0));
    if (rb && rb->isKinematic) {
      body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      body->setActivationState(DISABLE_DEACTIVATION);
    }
    if (c.isTrigger) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    dynamics_->addRigidBody(body);
    if (rb && rb->isKinematic) kinematic_.push_back({&o, body, glm::inverse(q) * (p - t.position())});
  }

  void addCharacter(ss::GameObject& o, const ss::CharacterController& cc) {
    Character c;
    c.shape = std::make_unique<btCapsuleShape>(cc.radius, std::max(0.0f, cc.height - 2 * cc.radius));
    c.ghost = std::make_unique<btPairCachingGhostObject>();
    c.ghost->setCollisionShape(c.shape.get());
    c.ghost->setCollisionFlags(c.ghost->getCollisionFlags() | btCollisionObject::CF_CHARACTER_OBJECT);
    const glm::vec3 p = o.transform().transformPoint(cc.center);
    c.position = btVector3(p.x, p.y, p.z);
    c.ghost->setWorldTransform(btTransform(btQuaternion::getIdentity(), c.position));
    c.minGroundNormalY = std::cos(glm::radians(std::clamp(cc.slopeLimit, 0.0f, 90.0f)));
    dynamics_->addCollisionObject(c.ghost.get(), btBroadphaseProxy::CharacterFilter, btBroadphaseProxy::AllFilter);
    c.ghost->forceActivationState(DISABLE_DEACTIVATION);
    characters_.push_back(std::move(c));
  }

  void place(Character& c) {
    c.ghost->setWorldTransform(btTransform(btQuaternion::getIdentity(), c.position));
    dynamics_->updateSingleAabb(c.ghost.get());
  }

  /// What the level's character does each frame for a player standing on the ground: pushed
  /// out of what it overlaps (the ghost's contacts), then swept down by its gravity step
  /// (1 m/s while grounded) and a probe of twice the skin, looking through itself.
  void stand(Character& c, float dt) {
    constexpr float kSkin = 0.02f;
    for (int iteration = 0; iteration < 4; ++iteration) {
      place(c);
      dispatcher_->dispatchAllCollisionPairs(c.ghost->getOverlappingPairCache(), dynamics_->getDispatchInfo(),
                                             dispatcher_.get());
      btVector3 push(0, 0, 0);
      btBroadphasePairArray& pairs = c.ghost->getOverlappingPairCache()->getOverlappingPairArray();
      for (int i = 0; i < pairs.size(); ++i) {
        btBroadphasePair& pair = pairs[i];
        const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        const btCollisionObject* other = a == c.ghost.get() ? b : a;
        if (!other->hasContactResponse() || !pair.m_algorithm) continue;
        c.manifolds.clear();
        pair.m_algorithm->getAllContactManifolds(c.manifolds);
        for (int m = 0; m < c.manifolds.size(); ++m) {
          const btPersistentManifold* manifold = c.manifolds[m];
          const float sign = manifold->getBody0() == c.ghost.get() ? 1.0f : -1.0f;
          for (int k = 0; k < manifold->getNumContacts(); ++k) {
            const btManifoldPoint& point = manifold->getContactPoint(k);
            if (point.getDistance() < 0.0f) push += point.m_normalWorldOnB * sign * (-point.getDistance()) * 0.5f;
          }
        }
      }
      if (push.length() < 1e-5f) break;
      c.position += push;
    }
    place(c);
    const float down = dt;
    const float probe = down + 2.0f * kSkin;
    const btVector3 to = c.position - btVector3(0, probe, 0);
    struct Sweep : btCollisionWorld::ClosestConvexResultCallback {
      using ClosestConvexResultCallback::ClosestConvexResultCallback;
      const btCollisionObject* self = nullptr;
      bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object != self && object->hasContactResponse();
      }
    } sweep(c.position, to);
    sweep.self = c.ghost.get();
    dynamics_->convexSweepTest(c.shape.get(), btTransform(btQuaternion::getIdentity(), c.position),
                               btTransform(btQuaternion::getIdentity(), to), sweep, 0.0f);
    if (sweep.hasHit()) {
      c.position.setY(c.position.y() - std::min(down, std::max(0.0f, sweep.m_closestHitFraction * probe - kSkin)));
      if (sweep.m_hitNormalWorld.normalized().y() < c.minGroundNormalY) {
        // On the edge of a step: the level looks straight down there for what it stands on.
        const btVector3 at = sweep.m_hitPointWorld;
        btCollisionWorld::ClosestRayResultCallback ray(at + btVector3(0, 0.05f, 0), at - btVector3(0, 0.05f, 0));
        dynamics_->rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
      }
    } else {
      c.position.setY(c.position.y() - down);
    }
    place(c);
  }

  void addAgent(const ss::nav::NavMesh& mesh, const ss::nav::NavAgentParams& params, ss::GameObject& o,
                const glm::vec3& goal) {
    dtCrowdAgentParams p;
    ss::nav::toDetourParams(params, p);
    const auto start = mesh.nearestPoint(o.transform().position());
    if (!start) return;
    const int index = crowd_->addAgent(&start->x, &p);
    if (index < 0) return;
    Agent a{index, *start, goal, 0, 0};
    for (const Kinematic& k : kinematic_) {
      if (k.object != &o) continue;
      a.body = k.body;
      a.offset = k.offset;
      a.rotation = o.transform().rotation();
    }
    const float extents[3] = {2.0f, 4.0f, 2.0f};
    dtQueryFilter filter;
    float nearest[3];
    mesh.query()->findNearestPoly(&a.from.x, extents, &filter, &a.fromRef, nearest);
    mesh.query()->findNearestPoly(&a.to.x, extents, &filter, &a.toRef, nearest);
    if (a.toRef == 0 || glm::distance(a.from, a.to) < 1.0f) {
      // No destination yet: walk to a point 30 m off and back, as the patrols do.
      a.to = a.from + glm::vec3(30, 0, 0);
      mesh.query()->findNearestPoly(&a.to.x, extents, &filter, &a.toRef, nearest);
      a.to = glm::vec3(nearest[0], nearest[1], nearest[2]);
    }
    if (a.toRef) crowd_->requestMoveTarget(index, a.toRef, &a.to.x);
    agents_.push_back(a);
  }

  /// The agent's body put where the agent is, turned along its motion (forward is -Z).
  void follow(Agent& a) {
    if (!a.body) return;
    const dtCrowdAgent* agent = crowd_->getAgent(a.index);
    const glm::vec2 flat(agent->vel[0], agent->vel[2]);
    if (glm::length(flat) > 0.05f) a.rotation = glm::angleAxis(std::atan2(-flat.x, -flat.y), glm::vec3(0, 1, 0));
    const glm::vec3 p = glm::vec3(agent->npos[0], agent->npos[1], agent->npos[2]) + a.rotation * a.offset;
    const glm::quat& q = a.rotation;
    a.body->getMotionState()->setWorldTransform(
        btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z)));
  }

  /// Patrol: on arrival, head back to where it came from.
  void retarget(Agent& a) {
    const dtCrowdAgent* agent = crowd_->getAgent(a.index);
    const glm::vec3 at(agent->npos[0], agent->npos[1], agent->npos[2]);
    if (glm::distance(at, a.to) > 1.0f || a.fromRef == 0) return;
    std::swap(a.from, a.to);
    std::swap(a.fromRef, a.toRef);
    crowd_->requestMoveTarget(a.index, a.toRef, &a.to.x);
  }

  btGhostPairCallback ghostPairs_;  // outlives the broadphase that calls it
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<Character> characters_;
  struct Kinematic {
    const ss::GameObject* object;
    btRigidBody* body;
    glm::vec3 offset;
  };
  std::vector<Kinematic> kinematic_;
  std::vector<Agent> agents_;
  dtCrowd* crowd_ = nullptr;
  float accumulator_ = 0.0f;
};

// Kept out of line so callgrind can count each side on its own (--toggle-collect).
__attribute__((noinline)) void runLevelFrames(ss::World& world, int frames) {
  for (int i = 0; i < frames; ++i) world.step(kFrame);
}

__attribute__((noinline)) void runFloorFrames(Floor& floor, int frames) {
  for (int i = 0; i < frames; ++i) floor.frame(kFrame);
}

template <class F>
double millisecondsPerFrame(int frames, F&& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::milli>(end - start).count() / frames;
}

double median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

}  // namespace

int main(int argc, char** argv) {
  const Args args = parse(argc, argv);
  resetAllStatics();
  app::Options options;
  options.headless = true;
  options.level = args.level;
  options.dataDir = (scratch() / "data").string();
  options.scene = scaledScene(app::assetDir(), args.scale);
  app::Program program(options, app::Settings{});
  ss::World& world = program.world();
  world.log().setEcho(false);
  if (!program.loadFirstScene()) {
    std::fprintf(stderr, "bench_level_floor: the gameplay scene did not load\n");
    return 1;
  }
  // Let the level set itself up (enemies woken, agents on the mesh) before either side is timed.
  // The warm-up frames run outside runLevelFrames and runFloorFrames, so callgrind does not
  // count them: the level's one-off set-up (components starting, clips and fonts loaded on
  // first use) is not a frame's cost.
  world.run(120, kFrame);
  Floor floor(world);
  for (int i = 0; i < 120; ++i) floor.frame(kFrame);

  // Interleaved rounds, so both sides see the same machine load; each side's figure is the
  // median of its rounds, so a round that another process slowed does not move it.
  // Every side steps exactly --frames frames (the last round takes the remainder), so
  // callgrind's count divides by it.
  const int rounds = std::min(15, args.frames);
  std::vector<double> levelRounds;
  std::vector<double> floorRounds;
  for (int r = 0; r < rounds; ++r) {
    const int n = args.frames / rounds + (r == rounds - 1 ? args.frames % rounds : 0);
    if (args.only != "floor") levelRounds.push_back(millisecondsPerFrame(n, [&] { runLevelFrames(world, n); }));
    if (args.only != "level") floorRounds.push_back(millisecondsPerFrame(n, [&] { runFloorFrames(floor, n); }));
  }
  const double level = median(levelRounds);
  const double bare = median(floorRounds);
  std::size_t objects = world.objects().size();
  std::printf("level %d, enemies and vehicles x%d: %zu objects, %d bodies, %d agents\n", args.level, args.scale,
              objects, floor.bodies(), floor.agents());
  if (args.only != "floor") std::printf("level frame: %.4f ms\n", level);
  if (args.only != "level") std::printf("floor frame: %.4f ms\n", bare);
  if (args.only.empty()) std::printf("ratio: %.2f\n", bare > 0.0 ? level / bare : 0.0);
  return 0;
}
