/*
 * Keeps one physics body for each Rigidbody, static or trigger collider and character controller
 * of the scene, and carries poses, velocities and events between the two worlds. A fixed step
 * matches bodies to the scene if it changed, pushes object poses, velocities and forces, steps the
 * simulation, writes dynamic bodies back to their objects and then calls the components. Bodies
 * are known by a handle that is stored in the component and in the physics body, so events and ray
 * hits find their way back through bodies_. Characters move outside the step, when their
 * controller's Move() is called.
 */
#include "platform/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <string>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/CapsuleCharacter.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/ColliderShapes.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"

namespace ss {

namespace {

enum class BodyKind { Rigid, Static, Trigger, Character };

// An object whose destruction has been requested already counts as gone, so it loses its bodies
// and callbacks without waiting for the actual destruction.
bool live(const GameObject& o) { return o.alive() && !o.destroyRequested() && o.activeInHierarchy(); }

bool liveComponent(const Component& c) { return c.alive() && c.enabled() && live(c.gameObject()); }

/// The nearest enabled Rigidbody on `object` or a parent.
Rigidbody* owningRigidbody(GameObject& object) {
  // The walk starts at the object itself. A disabled Rigidbody is passed over, so one further up
  // can take over the colliders below it.
  for (Transform* t = &object.transform(); t; t = t->parent())
    for (Rigidbody* rb : t->gameObject().getComponents<Rigidbody>())
      if (rb->enabled()) return rb;
  return nullptr;
}

// Looks at this object alone, unlike owningRigidbody(), because collectCompound() asks it at each
// level on its way down.
bool hasOwnRigidbody(const GameObject& object) {
  for (Rigidbody* rb : object.getComponents<Rigidbody>())
    if (rb->enabled()) return true;
  return false;
}

void pushNumbers(std::vector<float>& out, const glm::vec3& v) { out.insert(out.end(), {v.x, v.y, v.z}); }
void pushNumbers(std::vector<float>& out, const glm::quat& q) { out.insert(out.end(), {q.w, q.x, q.y, q.z}); }

// Appends the values that shape a collider's body to a signature. The number before the sizes
// marks the kind, so a sphere and a capsule cannot be mistaken for each other.
void describeCollider(std::vector<float>& out, const Collider& c) {
  out.push_back(c.isTrigger ? 1.0f : 0.0f);
  pushNumbers(out, c.center);
  out.push_back(c.friction);
  out.push_back(c.restitution);
  if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
    out.push_back(1.0f);
    pushNumbers(out, box->size);
  } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
    out.insert(out.end(), {2.0f, sphere->radius});
  } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
    out.insert(out.end(), {3.0f, capsule->radius, capsule->height});
  } else if (const auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
    out.push_back(4.0f);
    // The hash is cut to 24 bits because a float holds whole numbers exactly up to 2^24; a larger
    // value would be rounded.
    out.push_back(static_cast<float>(std::hash<std::string>{}(mesh->mesh) & 0xFFFFFF));
  }
}

// Compares exactly, without a tolerance: the stored pose is one read from the same Transform, so
// an object that was not moved gives equal numbers and the smallest move by code is noticed.
bool samePose(const glm::vec3& p0, const glm::quat& q0, const glm::vec3& p1, const glm::quat& q1) {
  return glm::all(glm::equal(p0, p1)) && glm::all(glm::equal(q0, q1));
}

/// Runs one callback on every enabled component of `object`; a failing one is logged.
template <class F>
void notifyComponents(World& world, GameObject* object, const char* what, F&& call) {
  if (!object || !live(*object)) return;
  // The receivers are gathered before the first call, because a callback may add or remove
  // components and so change the list being walked.
  std::vector<Ref<Component>> receivers;
  receivers.reserve(object->components().size());
  for (const auto& c : object->components()) receivers.emplace_back(c.get());
  for (const Ref<Component>& ref : receivers) {
    Component* c = ref.get();
    // Checked again right before the call: an earlier callback may have destroyed or disabled this
    // component, or its object.
    if (!c || !liveComponent(*c)) continue;
    // The exception stops here, so one failing component does not keep the others from their
    // callback or break off the step.
    try {
      call(*c);
    } catch (const std::exception& e) {
      world.log().error(c->typeName() + "." + what + " on \"" + object->name() + "\" failed: " + e.what());
    }
  }
}

}  // namespace

/// One body (or character capsule) the system keeps, and where its callbacks go.
struct PhysicsSystem::Body {
  BodyKind kind = BodyKind::Static;
  physics::BodyId id;
  // Set for the Character kind alone. The capsule owns its physics body, so dropping it is what
  // removes that body.
  std::unique_ptr<physics::CapsuleCharacter> character;
  /// The component the body stands for (Rigidbody, Collider or CharacterController).
  Ref<Component> source;
  // Set for the Rigid kind, as `collider` is for static and trigger bodies and `controller` for
  // characters; the others stay empty.
  Ref<Rigidbody> rigidbody;
  Ref<Collider> collider;
  Ref<CharacterController> controller;
  /// Every collider the shape is made of (one for static and trigger bodies).
  std::vector<Ref<Collider>> colliders;
  /// The object whose components hear this body's callbacks.
  Ref<GameObject> receiver;
  /// The object reported to others as `other`.
  Ref<GameObject> reported;
  /// What the body was built from; a change rebuilds it.
  std::vector<float> signature;
  // Addresses used for comparison and not followed, so a component that has gone since does no
  // harm here. They catch a swap of components that have equal numbers.
  std::vector<const void*> parts;
  /// Last pose pushed from the object (static, kinematic and trigger bodies).
  glm::vec3 pushedPosition{0.0f};
  // The identity rotation: glm's constructor takes w first.
  glm::quat pushedRotation{1.0f, 0.0f, 0.0f, 0.0f};
  /// The object's world-pose generation when its pose was last pushed (see Transform).
  std::uint64_t pushedGeneration = 0;
  /// Velocity before the current step (for Collision::relativeVelocity).
  glm::vec3 velocityBeforeStep{0.0f};
  // Kept one step longer because a swept contact can slow a body before its collision is reported;
  // see dispatchEvents().
  glm::vec3 velocityBeforePreviousStep{0.0f};
  /// Kinematic bodies: the pose reached by the last step (their velocity is derived from it).
  glm::vec3 positionAtLastStep{0.0f};
  /// A Rigidbody, a character, or a trigger carried by a Rigidbody: trigger events need one
  /// of these on either side (two pieces of scenery never report each other).
  bool movable = false;
  // Mark used by matchBodiesToScene(): cleared on all bodies, set on those still wanted; what
  // stays unmarked is removed.
  bool seen = false;
};

/// What the scene asks for this step: one body per entry.
struct PhysicsSystem::Desired {
  // Decides which pointers below are set, and which branch createBody() takes. The raw pointers
  // are good for the one scan that filled them.
  BodyKind kind = BodyKind::Static;
  Component* source = nullptr;
  Rigidbody* rigidbody = nullptr;
  Collider* collider = nullptr;
  CharacterController* controller = nullptr;
  GameObject* object = nullptr;
  std::vector<Collider*> colliders;
  // The numbers and addresses compared with those of the existing body; equal ones mean the body
  // can stay.
  std::vector<float> signature;
  std::vector<const void*> parts;
};

// May be called again for the same world: the system already there is returned and no second one
// is added.
PhysicsSystem* PhysicsSystem::install(World& world) {
  if (PhysicsSystem* existing = of(world)) return existing;
  return world.addSystem(std::make_unique<PhysicsSystem>(world));
}

PhysicsSystem* PhysicsSystem::of(World& world) { return world.system<PhysicsSystem>(); }

PhysicsSystem::PhysicsSystem(World& world)
    : world_(world),
      physics_(std::make_unique<physics::PhysicsWorld>()),
      meshes_(std::make_unique<ColliderMeshLibrary>(world.assetDir())) {}

PhysicsSystem::~PhysicsSystem() {
  // Characters go before the world they live in.
  for (auto& [handle, body] : bodies_) {
    // The components may outlive the system, so handles into bodies_ are cleared.
    if (Rigidbody* rb = body->rigidbody.get()) rb->bodyHandle = 0;
    if (Collider* c = body->collider.get()) c->bodyHandle = 0;
    if (CharacterController* cc = body->controller.get()) {
      cc->controllerHandle = 0;
      // The mover calls back into this system. Without it, Move() falls back to shifting the
      // object.
      cc->mover = nullptr;
    }
    body->character.reset();
  }
  bodies_.clear();
}

// Gives null for a handle that is no longer in use. Events and hits carry handles, so this is how
// a body removed in the meantime is noticed.
PhysicsSystem::Body* PhysicsSystem::find(std::uint64_t handle) {
  auto it = bodies_.find(handle);
  return it == bodies_.end() ? nullptr : it->second.get();
}

const PhysicsSystem::Body* PhysicsSystem::find(std::uint64_t handle) const {
  auto it = bodies_.find(handle);
  return it == bodies_.end() ? nullptr : it->second.get();
}

// ---------------------------------------------------------------- scene scan

namespace {

/// Colliders that make up the body of `rb`: on its object and on descendants without an
/// enabled Rigidbody of their own; enabled, active, not triggers.
void collectCompound(GameObject& object, bool isRoot, std::vector<Collider*>& out) {
  // An inactive object ends the descent, so its children are left out too.
  if (!live(object)) return;
  // A child with its own Rigidbody forms a separate body, and the colliders below it belong to
  // that one.
  if (!isRoot && hasOwnRigidbody(object)) return;
  for (Collider* c : object.getComponents<Collider>())
    if (c->enabled() && !c->isTrigger) out.push_back(c);
  for (Transform* child : object.transform().children()) collectCompound(child->gameObject(), false, out);
}

}  // namespace

// Describes the bodies the scene calls for without touching the existing ones. A return inside the
// lambda skips one component and the walk goes on.
void PhysicsSystem::scanScene(std::vector<Desired>& out) {
  parts_.forEach([&](Component& component) {
    Component* c = &component;
    GameObject& object = c->gameObject();
    const glm::vec3 scale = object.transform().lossyScale();
    {
      if (auto* rb = dynamic_cast<Rigidbody*>(c)) {
        if (rb != owningRigidbody(object)) return;  // a second Rigidbody on one object is ignored
        Desired d;
        d.kind = BodyKind::Rigid;
        d.source = rb;
        d.rigidbody = rb;
        d.object = &object;
        collectCompound(object, true, d.colliders);
        // Values that are fixed when the body is created. Velocity and pose are left out, since
        // they change from step to step and are pushed separately.
        d.signature = {rb->mass,
                       rb->isKinematic ? 1.0f : 0.0f,
                       rb->useGravity ? 1.0f : 0.0f,
                       rb->continuousCollision ? 1.0f : 0.0f,
                       rb->drag,
                       rb->angularDrag,
                       rb->freezeRotationXZ ? 1.0f : 0.0f,
                       static_cast<float>(object.layer())};
        pushNumbers(d.signature, scale);
        const glm::mat4 toBody = object.transform().worldToLocal();
        for (Collider* col : d.colliders) {
          d.parts.push_back(col);
          describeCollider(d.signature, *col);
          // For a collider on a child, its place relative to the body is part of the shape, so a
          // scan that finds it moved, turned or scaled there rebuilds the compound.
          if (&col->gameObject() != &object) {
            const Transform& t = col->gameObject().transform();
            pushNumbers(d.signature, glm::vec3(toBody * glm::vec4(t.position(), 1.0f)));
            pushNumbers(d.signature, glm::inverse(object.transform().rotation()) * t.rotation());
            pushNumbers(d.signature, t.lossyScale());
          }
        }
        out.push_back(std::move(d));
      } else if (auto* col = dynamic_cast<Collider*>(c)) {
        Rigidbody* rb = owningRigidbody(object);
        if (rb && !col->isTrigger) return;  // part of that body's compound
        Desired d;
        d.kind = col->isTrigger ? BodyKind::Trigger : BodyKind::Static;
        d.source = col;
        d.collider = col;
        d.object = &object;
        d.colliders = {col};
        // The Rigidbody is listed too (null for static scenery): a trigger that gains or loses its
        // carrier is rebuilt, which works out `movable` anew.
        d.parts = {col, rb};
        d.signature = {static_cast<float>(object.layer())};
        pushNumbers(d.signature, scale);
        describeCollider(d.signature, *col);
        out.push_back(std::move(d));
      } else if (auto* cc = dynamic_cast<CharacterController*>(c)) {
        Desired d;
        d.kind = BodyKind::Character;
        d.source = cc;
        d.controller = cc;
        d.object = &object;
        // The centre is not listed because pushPoses() and moveCharacter() read it afresh and
        // place the capsule by it.
        d.signature = {cc->radius, cc->height, cc->stepOffset, cc->slopeLimit, static_cast<float>(object.layer())};
        pushNumbers(d.signature, scale);
        out.push_back(std::move(d));
      }
    }
  });
}

namespace {
// The field that holds the handle of the component's own body. The last cast is unchecked, so `c`
// must be a Rigidbody, a Collider or a CharacterController.
std::uint64_t& handleField(Component& c) {
  if (auto* rb = dynamic_cast<Rigidbody*>(&c)) return rb->bodyHandle;
  if (auto* col = dynamic_cast<Collider*>(&c)) return col->bodyHandle;
  return static_cast<CharacterController&>(c).controllerHandle;
}
}  // namespace

// Just records the component and asks for a scan. The body is made at the next refresh, so
// enabling many components in a row costs one scan.
void PhysicsSystem::onComponentEnabled(World&, Component& c) {
  if (dynamic_cast<Rigidbody*>(&c) || dynamic_cast<Collider*>(&c) || dynamic_cast<CharacterController*>(&c)) {
    parts_.add(c);
    dirty_ = true;
  }
}

void PhysicsSystem::onComponentDisabled(World&, Component& c) {
  // Components that were not tracked, such as those of other types, end here; handleField() below
  // relies on it.
  if (!parts_.remove(c)) return;
  // One that no body is made of any more (its object was asked to be destroyed and the
  // bodies already let it go) changes nothing.
  bool inABody = handleField(c) != 0;
  // A collider inside a Rigidbody's compound has no handle of its own, so the part lists of all
  // bodies are searched as well.
  for (auto it = bodies_.begin(); !inABody && it != bodies_.end(); ++it)
    for (const Ref<Collider>& part : it->second->colliders)
      if (part.get() == &c) inABody = true;
  if (inABody) dirty_ = true;
}

// Brings the physics world up to date with the scene. Matching comes first, so that bodies just
// created or rebuilt also take part in the pose push.
void PhysicsSystem::refreshBodies() {
  // Ray and sphere casts compare this with the current frame and refresh at most once per frame.
  lastRefreshFrame_ = world_.time().frameCount;
  if (dirty_ || scannedStructure_ != world_.structureVersion()) matchBodiesToScene();
  pushPoses();
}

// Keeps bodies whose description is unchanged, rebuilds those that differ, creates new ones and
// removes the rest. An unchanged body keeps its motion and its contacts in the physics world.
void PhysicsSystem::matchBodiesToScene() {
  // Both marks are set before the scan, so a failure to build one body does not cause a new scan
  // in each step.
  dirty_ = false;
  scannedStructure_ = world_.structureVersion();
  ++scanCount_;
  for (auto& [handle, body] : bodies_) body->seen = false;
  std::vector<Desired> wanted;
  wanted.reserve(bodies_.size() + 8);
  scanScene(wanted);
  for (Desired& d : wanted) {
    std::uint64_t& handle = handleField(*d.source);
    // The handle alone does not prove ownership, so the body's source is compared with the
    // component below before it is kept or removed.
    Body* body = find(handle);
    if (body && body->source.get() == d.source && body->kind == d.kind && body->signature == d.signature &&
        body->parts == d.parts) {
      body->seen = true;
      continue;
    }
    // Kind, numbers or parts have changed: the old body goes first, then a new one is made under a
    // new handle.
    if (body && body->source.get() == d.source) removeBody(handle);
    handle = 0;
    createBody(d);
  }
  // The handles are gathered first because removeBody() erases from bodies_, which must not happen
  // while it is being walked.
  std::vector<std::uint64_t> gone;
  for (auto& [handle, body] : bodies_)
    if (!body->seen) gone.push_back(handle);
  for (std::uint64_t handle : gone) removeBody(handle);
}

// Turns one description into a physics body and files it under a new handle. The signature and
// parts are moved out of `d`, so `d` is not to be compared afterwards.
void PhysicsSystem::createBody(Desired& d) {
  auto body = std::make_unique<Body>();
  body->kind = d.kind;
  body->source = d.source;
  body->rigidbody = d.rigidbody;
  body->collider = d.collider;
  body->controller = d.controller;
  for (Collider* c : d.colliders) body->colliders.emplace_back(c);
  body->receiver = d.object;
  // With exactly one collider, others are told of that collider's object, even if it is a child;
  // its callbacks still go to `receiver`. With several, or none, the body's own object is named.
  body->reported = d.colliders.size() == 1 ? &d.colliders.front()->gameObject() : d.object;
  body->signature = std::move(d.signature);
  body->parts = std::move(d.parts);
  body->seen = true;
  body->movable = d.kind == BodyKind::Rigid || d.kind == BodyKind::Character ||
                  (d.kind == BodyKind::Trigger && owningRigidbody(*d.object) != nullptr);
  // Taken before the body is made, because it goes into the body's settings and comes back with
  // events, ray hits and character hits.
  const std::uint64_t handle = nextHandle_++;
  Transform& t = d.object->transform();
  ColliderMeshLibrary& meshes = *meshes_;

  try {
    if (d.kind == BodyKind::Character) {
      CharacterController& cc = *d.controller;
      const glm::vec3 scale = glm::abs(t.lossyScale());
      physics::CharacterSettings s;
      s.radius = cc.radius * std::max(scale.x, scale.z);
      // A capsule cannot be lower than its two caps: radius 0.5 and height 2 at scale (3, 1, 3)
      // give radius 1.5 and height 3.
      s.height = std::max(cc.height * scale.y, 2.0f * s.radius);
      s.stepOffset = cc.stepOffset;
      s.slopeLimitDegrees = cc.slopeLimit;
      s.position = t.transformPoint(cc.center);
      s.layer = d.object->layer();
      s.userHandle = handle;
      body->character = std::make_unique<physics::CapsuleCharacter>(*physics_, s);
      body->id = body->character->id();
      // Set after the capsule has been made. If making it throws, Move() still works by shifting
      // the object.
      cc.mover = [this](CharacterController& controller, const glm::vec3& motion) {
        moveCharacter(controller, motion);
      };
      cc.controllerHandle = handle;
    } else {
      physics::BodySettings s;
      s.position = t.position();
      s.rotation = t.rotation();
      s.layer = d.object->layer();
      s.userHandle = handle;
      std::vector<physics::CompoundChild> parts;
      // Starts far above real sizes and shrinks to the smallest half extent or radius among the
      // parts; the continuous collision settings are derived from it.
      float smallestSize = 1e9f;
      // This matrix also undoes the object's scale, which is multiplied back in below: at scale 2,
      // a child 3 m away along X becomes 1.5 and then 3 again.
      const glm::mat4 toBody = t.worldToLocal();
      const glm::quat inverseRotation = glm::inverse(t.rotation());
      for (Collider* c : d.colliders) {
        Transform& ct = c->gameObject().transform();
        ScaledColliderShape shape = scaledShapeOf(*c, ct.lossyScale(), meshes);
        physics::CompoundChild part;
        if (&ct == &t) {
          part.position = shape.offset;
        } else {
          // Into the body's space, metres: the body's origin is unscaled.
          const glm::vec3 localPosition = glm::vec3(toBody * glm::vec4(ct.position(), 1.0f)) * t.lossyScale();
          // The shape's offset runs along the child's axes, so the relative rotation is needed
          // before the offset can be added to the position.
          part.rotation = inverseRotation * ct.rotation();
          part.position = localPosition + part.rotation * shape.offset;
        }
        const glm::vec3 extent = shape.shape.kind == physics::ShapeSettings::Kind::Box ? shape.shape.halfExtents
                                                                                       : glm::vec3(shape.shape.radius);
        smallestSize = std::min({smallestSize, extent.x, extent.y, extent.z});
        part.shape = std::move(shape.shape);
        parts.push_back(std::move(part));
        // A body has one friction and one restitution, so with several colliders the values of the
        // last one collected remain.
        s.friction = c->friction;
        s.restitution = c->restitution;
      }
      if (parts.empty()) {
        // A Rigidbody with no collider still falls and takes forces: a small sphere stands in.
        physics::CompoundChild part;
        // The radius is 5 cm. The shape sits at the origin, so it passes the test for a plain
        // shape below.
        part.shape = physics::ShapeSettings::sphere(0.05f);
        parts.push_back(std::move(part));
        smallestSize = 0.05f;
      }
      // A single shape without offset or rotation is used directly. Others need a compound,
      // because the body's origin has to stay at the object's origin.
      const bool plain = parts.size() == 1 && parts.front().position == glm::vec3(0.0f) &&
                         parts.front().rotation == glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
      s.shape = plain ? std::move(parts.front().shape) : physics::ShapeSettings::compound(std::move(parts));
      if (d.kind == BodyKind::Rigid) {
        const Rigidbody& rb = *d.rigidbody;
        // Bullet takes a mass of zero to mean a body that does not move, so a small minimum keeps
        // it dynamic.
        s.mass = std::max(rb.mass, 0.001f);
        s.kinematic = rb.isKinematic;
        s.useGravity = rb.useGravity;
        s.linearDamping = std::clamp(rb.drag, 0.0f, 1.0f);
        s.angularDamping = std::clamp(rb.angularDrag, 0.0f, 1.0f);
        // Leaves rotation about Y alone, so an upright object can turn but not tip over.
        if (rb.freezeRotationXZ) s.angularFactor = {0.0f, 1.0f, 0.0f};
        if (rb.continuousCollision) {
          // For a sphere of radius 0.1 the sweep starts once a step moves it more than 0.05, with
          // a swept sphere of 0.08, which fits inside the body.
          s.ccdMotionThreshold = std::max(0.001f, smallestSize * 0.5f);
          s.ccdSweptSphereRadius = smallestSize * 0.8f;
        }
      } else if (d.kind == BodyKind::Trigger) {
        s.trigger = true;
        s.kinematic = true;  // follows its object, never pushed
      }
      body->id = physics_->createBody(s);
      if (d.kind == BodyKind::Rigid) {
        Rigidbody& rb = *d.rigidbody;
        if (!rb.isKinematic) {
          // A rebuilt body goes on with the velocity its Rigidbody holds instead of starting from
          // rest.
          physics_->setLinearVelocity(body->id, rb.velocity());
          physics_->setAngularVelocity(body->id, rb.angularVelocity());
        }
        // The velocities were applied just now, so the pending changes are cleared; otherwise the
        // next step would set them a second time.
        rb.consumeVelocityChange();
        rb.consumeAngularVelocityChange();
      }
      // Records the starting pose as already pushed, so the next pushPoses() does not mistake it
      // for a move made by code.
      body->pushedPosition = s.position;
      body->pushedRotation = s.rotation;
      // Makes the first velocity derived for a kinematic body start from here and not from the
      // world origin.
      body->positionAtLastStep = s.position;
    }
  } catch (const std::exception& e) {
    world_.log().error("Physics: no body for \"" + d.object->name() + "\": " + e.what());
    // Remember the failure so the same description is not retried every step.
    body->id = physics::BodyId{};
  }
  // Also done after a failure: the entry with no body id stays in bodies_, and the next scan finds
  // it by this handle and keeps it while the description is unchanged.
  handleField(*d.source) = handle;
  bodies_.emplace(handle, std::move(body));
}

// Removes the body and cuts the ties from its component. The component or its object may already
// be gone, and an unknown handle is ignored.
void PhysicsSystem::removeBody(std::uint64_t handle) {
  auto it = bodies_.find(handle);
  if (it == bodies_.end()) return;
  Body& body = *it->second;
  if (Component* c = body.source.get())
    if (handleField(*c) == handle) handleField(*c) = 0;
  // Move() must not reach for a capsule that no longer exists; without a mover it shifts the
  // object.
  if (CharacterController* cc = body.controller.get()) cc->mover = nullptr;
  // A character's id belongs to its capsule, which takes care of the physics body itself; other
  // bodies are destroyed here, if they were ever made.
  if (body.character)
    body.character.reset();
  else if (body.id.isSet())
    physics_->destroyBody(body.id);
  bodies_.erase(it);
}

// ---------------------------------------------------------------- the step

void PhysicsSystem::pushPoses() {
  // Brings bodies to where their objects are. Characters, scenery, triggers and kinematic bodies
  // follow the object; a dynamic body leads it and is moved only if code has changed the object's
  // pose.
  for (auto& [handle, bodyPtr] : bodies_) {
    Body& body = *bodyPtr;
    GameObject* object = body.receiver.get();
    if (!object || !body.id.isSet()) continue;
    Transform& t = object->transform();
    if (body.kind == BodyKind::Character) {
      CharacterController* cc = body.controller.get();
      if (!cc) continue;
      const glm::vec3 centre = t.transformPoint(cc->center);
      // The small tolerance ignores rounding, as the centre computed from the object rarely equals
      // the capsule's position to the last bit.
      if (glm::distance(centre, body.character->position()) > 1e-5f) body.character->setPosition(centre);
      continue;
    }
    // True for bodies that take their pose from the object, false for a dynamic Rigidbody, which
    // the solver moves.
    const bool follows = body.kind != BodyKind::Rigid || (body.rigidbody && body.rigidbody->isKinematic);
    const std::uint64_t generation = t.worldGeneration();
    // Scenery and triggers whose object (and its parents) have not moved since: nothing to push.
    if (body.kind != BodyKind::Rigid && generation == body.pushedGeneration) continue;
    body.pushedGeneration = generation;
    const glm::vec3 position = t.position();
    const glm::quat rotation = t.rotation();
    if (!follows) {
      // A dynamic body whose object was moved by code since the last step is teleported there.
      if (!samePose(position, rotation, body.pushedPosition, body.pushedRotation)) {
        // The body keeps its velocity settings as they are in this system; just the pose is set,
        // and recording it prevents a second teleport.
        physics_->setPose(body.id, position, rotation);
        body.pushedPosition = position;
        body.pushedRotation = rotation;
      }
      continue;
    }
    if (body.kind == BodyKind::Rigid) {
      // Kinematic: Bullet derives the velocity from the target, so it pushes what it meets.
      physics_->setKinematicTarget(body.id, position, rotation);
    } else if (!samePose(position, rotation, body.pushedPosition, body.pushedRotation)) {
      physics_->setPose(body.id, position, rotation);
    }
    body.pushedPosition = position;
    body.pushedRotation = rotation;
  }
}

// Hands over what code asked of the Rigidbodies since the last step and notes the velocities that
// collision events will report. It follows pushPoses(), whose target poses give the kinematic
// velocities.
void PhysicsSystem::pushVelocitiesAndForces() {
  for (auto& [handle, bodyPtr] : bodies_) {
    Body& body = *bodyPtr;
    // Shifted before the new value is worked out. Bodies without a Rigidbody keep zero, so scenery
    // counts as standing still.
    body.velocityBeforePreviousStep = body.velocityBeforeStep;
    body.velocityBeforeStep = glm::vec3(0.0f);
    Rigidbody* rb = body.rigidbody.get();
    if (body.kind != BodyKind::Rigid || !rb || !body.id.isSet()) continue;
    if (rb->isKinematic) {
      // Requests made of a kinematic body are read and dropped, so they do not pile up and act
      // later.
      rb->consumeVelocityChange();
      rb->consumeAngularVelocityChange();
      rb->consumeForce();
      // The distance covered since the last step over the step's length: 0.1 m in 0.02 s gives 5
      // m/s. The step length must not be zero.
      body.velocityBeforeStep = (body.pushedPosition - body.positionAtLastStep) / lastStepSeconds_;
      continue;
    }
    // Velocities are set before the force is applied, and just when code changed them; otherwise
    // the solver's own result would be overwritten.
    if (rb->consumeVelocityChange()) physics_->setLinearVelocity(body.id, rb->velocity());
    if (rb->consumeAngularVelocityChange()) physics_->setAngularVelocity(body.id, rb->angularVelocity());
    const glm::vec3 force = rb->consumeForce();
    if (force != glm::vec3(0.0f)) physics_->applyForce(body.id, force);
    // Read after the changes above, so a velocity set by code this step counts in the reported
    // impact.
    body.velocityBeforeStep = physics_->linearVelocity(body.id);
  }
}

// Writes the result of the step back to the objects and their Rigidbodies. It runs before the
// events are sent, so callbacks see the poses and velocities after the step.
void PhysicsSystem::pullDynamicBodies() {
  for (auto& [handle, bodyPtr] : bodies_) {
    Body& body = *bodyPtr;
    Rigidbody* rb = body.rigidbody.get();
    GameObject* object = body.receiver.get();
    if (body.kind != BodyKind::Rigid || !rb || !object || !body.id.isSet()) continue;
    if (rb->isKinematic) {
      // The object of a kinematic body is left alone, since it leads the body. The pose becomes
      // the starting point for the next step's velocity.
      body.positionAtLastStep = body.pushedPosition;
      // The derived linear velocity is reported back; no angular velocity is derived for kinematic
      // bodies, so zero is passed.
      rb->takeFromSimulation(body.velocityBeforeStep, glm::vec3(0.0f));
      continue;
    }
    const physics::Pose pose = physics_->pose(body.id);
    Transform& t = object->transform();
    t.setPosition(pose.position);
    t.setRotation(pose.rotation);
    // What the object reads back now; a later difference means code moved it.
    body.pushedPosition = t.position();
    body.pushedRotation = t.rotation();
    rb->takeFromSimulation(physics_->linearVelocity(body.id), physics_->angularVelocity(body.id));
  }
}

// The order matters: poses before velocities, both before the simulation, and results written back
// before callbacks. The step length is stored first because pushVelocitiesAndForces() divides by
// it.
void PhysicsSystem::onFixedStep(World&, float dt) {
  lastStepSeconds_ = dt;
  refreshBodies();
  pushVelocitiesAndForces();
  physics_->step(dt);
  ++stepCount_;
  pullDynamicBodies();
  dispatchEvents();
}

void PhysicsSystem::dispatchEvents() {
  // Copy: callbacks may create or remove bodies (through ray casts that refresh).
  const std::vector<physics::ContactEvent> events = physics_->events();
  for (const physics::ContactEvent& e : events) {
    // Looked up by handle for each event, because a callback of an earlier event may have removed
    // the body; such an event is dropped.
    Body* first = find(e.firstUser);
    Body* second = find(e.secondUser);
    if (!first || !second) continue;
    GameObject* firstReceiver = first->receiver.get();
    GameObject* secondReceiver = second->receiver.get();
    GameObject* firstReported = first->reported.get();
    GameObject* secondReported = second->reported.get();
    if (!firstReceiver || !secondReceiver || !firstReported || !secondReported) continue;
    const bool triggerEvent =
        e.type != physics::ContactEventType::CollisionEntered && e.type != physics::ContactEventType::CollisionExited;
    // A trigger zone that overlaps a wall raises nothing, while one that a Rigidbody or a
    // character enters does.
    if (triggerEvent && !first->movable && !second->movable) continue;
    switch (e.type) {
      case physics::ContactEventType::CollisionEntered: {
        Collision toFirst;
        toFirst.other = secondReported;
        // A fast body's swept contact already slows it in the step before the pair is
        // reported, so the closing speed is the larger of the two steps.
        const glm::vec3 now = second->velocityBeforeStep - first->velocityBeforeStep;
        const glm::vec3 before = second->velocityBeforePreviousStep - first->velocityBeforePreviousStep;
        // Seen from the first body: if it falls at (0, -5, 0) onto resting ground it gets (0, 5,
        // 0), and the ground gets (0, -5, 0).
        toFirst.relativeVelocity = glm::length(before) > glm::length(now) ? before : now;
        Collision toSecond;
        toSecond.other = firstReported;
        toSecond.relativeVelocity = -toFirst.relativeVelocity;
        // The event's normal points toward the first body. It is turned round for the second, so
        // that each side gets a normal pointing toward itself.
        for (const physics::ContactPoint& p : e.points) {
          toFirst.contacts.push_back({p.point, p.normal});
          toSecond.contacts.push_back({p.point, -p.normal});
        }
        notifyComponents(world_, firstReceiver, "OnCollisionEnter", [&](Component& c) { c.OnCollisionEnter(toFirst); });
        notifyComponents(world_, secondReceiver, "OnCollisionEnter",
                         [&](Component& c) { c.OnCollisionEnter(toSecond); });
        break;
      }
      case physics::ContactEventType::CollisionExited:
        notifyComponents(world_, firstReceiver, "OnCollisionExit",
                         [&](Component& c) { c.OnCollisionExit(*secondReported); });
        notifyComponents(world_, secondReceiver, "OnCollisionExit",
                         [&](Component& c) { c.OnCollisionExit(*firstReported); });
        break;
      // Both sides hear trigger events, the trigger's own object as well as the one that entered,
      // each with the other as argument.
      case physics::ContactEventType::TriggerEntered:
        notifyComponents(world_, firstReceiver, "OnTriggerEnter",
                         [&](Component& c) { c.OnTriggerEnter(*secondReported); });
        notifyComponents(world_, secondReceiver, "OnTriggerEnter",
                         [&](Component& c) { c.OnTriggerEnter(*firstReported); });
        break;
      case physics::ContactEventType::TriggerStay:
        notifyComponents(world_, firstReceiver, "OnTriggerStay",
                         [&](Component& c) { c.OnTriggerStay(*secondReported); });
        notifyComponents(world_, secondReceiver, "OnTriggerStay",
                         [&](Component& c) { c.OnTriggerStay(*firstReported); });
        break;
      case physics::ContactEventType::TriggerExited:
        notifyComponents(world_, firstReceiver, "OnTriggerExit",
                         [&](Component& c) { c.OnTriggerExit(*secondReported); });
        notifyComponents(world_, secondReceiver, "OnTriggerExit",
                         [&](Component& c) { c.OnTriggerExit(*firstReported); });
        break;
    }
  }
}

// ---------------------------------------------------------------- characters

void PhysicsSystem::moveCharacter(CharacterController& controller, const glm::vec3& motion) {
  Body* body = find(controller.controllerHandle);
  // No capsule stands behind this controller, for instance because making it failed. The object
  // moves without colliding, as it does with no physics system.
  if (!body || !body->character || body->controller.get() != &controller) {
    controller.transform().setPosition(controller.transform().position() + motion);
    return;
  }
  physics::CapsuleCharacter& capsule = *body->character;
  Transform& t = controller.transform();
  const glm::vec3 centre = t.transformPoint(controller.center);
  // Code may have moved the object since the last refresh, so the capsule catches up before it
  // slides.
  if (glm::distance(centre, capsule.position()) > 1e-5f) capsule.setPosition(centre);
  const glm::vec3 before = capsule.position();
  capsule.move(motion);
  // What was really covered, which may be less than `motion` after hitting something. The object
  // is shifted by this difference because the capsule sits at the controller's centre, not at the
  // object's origin.
  const glm::vec3 moved = capsule.position() - before;
  t.setPosition(t.position() + moved);
  controller.grounded = capsule.isGrounded();
  const float dt = world_.time().deltaTime;
  // Uses the world's current delta time: 0.1 m in 0.02 s gives 5 m/s. When no time passes the
  // velocity is zero, which avoids a division by zero.
  controller.lastVelocity = dt > 0.0f ? moved / dt : glm::vec3(0.0f);

  // A copy, because a callback may call Move() again, and that must not change the list being
  // walked.
  const std::vector<physics::CharacterHit> hits = capsule.hits();
  GameObject* self = &controller.gameObject();
  for (const physics::CharacterHit& h : hits) {
    Body* other = find(h.userHandle);
    // The object touched may have gone through an earlier callback of this same move.
    if (!other || !other->reported) continue;
    ControllerHit hit;
    hit.other = other->reported.get();
    hit.point = h.point;
    hit.normal = h.normal;
    hit.moveDirection = h.moveDirection;
    // The character's own components alone are told of the hit; the other object hears nothing
    // from here.
    notifyComponents(world_, self, "OnControllerColliderHit", [&](Component& c) { c.OnControllerColliderHit(hit); });
  }
}

// ---------------------------------------------------------------- queries and lifecycle

std::function<bool(std::uint64_t)> PhysicsSystem::skipping(const GameObject* ignore) const {
  // An empty function means that no body is filtered out.
  if (!ignore) return {};
  // True means the query looks through that body. The pointers are captured as they are, so the
  // function is for use during one query and must not be stored.
  return [this, ignore](std::uint64_t handle) {
    const Body* body = find(handle);
    if (!body || !body->reported) return true;
    // Walks up from the object that was hit, so ignoring a robot also ignores an arm that is its
    // child.
    for (const Transform* t = &body->reported->transform(); t; t = t->parent())
      if (&t->gameObject() == ignore) return true;
    return false;
  };
}

// Translates a hit on a physics body into one on a scene object. It is empty if the body or its
// object no longer exists.
std::optional<RaycastHit> PhysicsSystem::reportedHit(const std::optional<physics::RayHit>& hit) {
  if (!hit) return std::nullopt;
  Body* body = find(hit->userHandle);
  if (!body || !body->reported) return std::nullopt;
  return RaycastHit{body->reported.get(), hit->point, hit->normal, hit->distance, body->kind == BodyKind::Static};
}

std::optional<RaycastHit> PhysicsSystem::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                                 unsigned layerMask, const GameObject* ignore) {
  // Brings bodies up to date at the first query of a frame. Further casts in that frame do not
  // refresh again, so an object moved in between is hit at its former place.
  if (lastRefreshFrame_ != world_.time().frameCount) refreshBodies();
  return reportedHit(physics_->raycast(origin, direction, maxDistance, layerMask, skipping(ignore)));
}

std::optional<RaycastHit> PhysicsSystem::sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                                    float maxDistance, unsigned layerMask, const GameObject* ignore) {
  // Shares the refresh mark with raycast(), so a mix of both kinds of cast still refreshes once in
  // a frame.
  if (lastRefreshFrame_ != world_.time().frameCount) refreshBodies();
  return reportedHit(physics_->sphereCast(origin, radius, direction, maxDistance, layerMask, skipping(ignore)));
}

void PhysicsSystem::onSceneLoaded(World&) {
  // Forces a full match, so the bodies of the new scene exist before the first step or cast.
  dirty_ = true;
  refreshBodies();
}

void PhysicsSystem::onObjectDestroyed(World&, GameObject& object) {
  std::vector<std::uint64_t> gone;
  for (auto& [handle, body] : bodies_) {
    // Either role is enough: an object may be the one reported to others while its parent's
    // components receive the callbacks.
    bool touches = body->receiver.get() == &object || body->reported.get() == &object;
    // A compound goes as a whole when the object of one of its colliders is destroyed. Its
    // Rigidbody's handle is cleared with it, so the next scan builds it anew from what remains.
    for (const Ref<Collider>& c : body->colliders)
      if (c && &c->gameObject() == &object) touches = true;
    if (touches) gone.push_back(handle);
  }
  // Done after the loop, since removeBody() erases from the map that the loop walks.
  for (std::uint64_t handle : gone) removeBody(handle);
}

// ---------------------------------------------------------------- free functions

std::optional<RaycastHit> Raycast(World& world, const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                  unsigned layerMask, const GameObject* ignore) {
  // Looks the system up without installing one, so a cast in a world without physics is simply
  // empty.
  PhysicsSystem* physics = PhysicsSystem::of(world);
  if (!physics) return std::nullopt;
  return physics->raycast(origin, direction, maxDistance, layerMask, ignore);
}

std::optional<RaycastHit> SphereCast(World& world, const glm::vec3& origin, float radius, const glm::vec3& direction,
                                     float maxDistance, unsigned layerMask, const GameObject* ignore) {
  PhysicsSystem* physics = PhysicsSystem::of(world);
  if (!physics) return std::nullopt;
  return physics->sphereCast(origin, radius, direction, maxDistance, layerMask, ignore);
}

std::optional<RaycastHit> raycastFromCamera(World& world, const glm::mat4& viewProjection,
                                            const glm::vec2& viewportPoint, float maxDistance, unsigned layerMask) {
  // Turns the viewport point into a world ray by means of the camera's matrix. If no ray comes out
  // of it, the result is empty, just as when nothing is hit.
  const auto ray = physics::rayFromViewport(viewProjection, viewportPoint);
  if (!ray) return std::nullopt;
  return Raycast(world, ray->origin, ray->direction, maxDistance, layerMask);
}

}  // namespace ss
