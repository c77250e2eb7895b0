// The physics system through the World: bodies from components, fixed steps, callbacks,
// the character controller and ray casts, on real Bullet.

#include <gtest/gtest.h>

#include <functional>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsTypes.h"
#include "tests/platform/physics/PhysicsTestSupport.h"
#include "tests/support/TestWorld.h"

namespace ss::testing {
namespace {

// Drives physics the way a game does: objects and components are set up in a TestWorld, frames are
// run, and the results are read from transforms, probes and casts. Each frame advances one fixed
// step, in which the system brings its bodies in line with the components, simulates, and passes
// contacts to the ContactProbe components. Casts and character moves are called directly between
// frames. Component fields are mostly set before the first frame, because a later plain assignment
// needs markChanged to be noticed.
constexpr float kStep = 0.02f;  // one frame = exactly one fixed step

class PhysicsSystemTest : public ::testing::Test {
 protected:
  // The test world is a member, so it exists before this body runs. Types are registered before
  // the system is installed, and the returned pointer is only borrowed: the fixture never deletes
  // it.
  PhysicsSystemTest() {
    registerPhysicsTypes(world().registry());
    physics = PhysicsSystem::install(world());
  }
  World& world() { return t.world(); }
  void frames(int n) { t.step(kStep, n); }
  // makeBox takes full sizes, so this slab is 1 m thick and its top lies at y = 0. Resting heights
  // in the tests are measured from there.
  GameObject* floor() { return makeBox(world(), "Floor", {0, -0.5f, 0}, {40, 1, 40}); }

  TestWorld t;
  PhysicsSystem* physics = nullptr;
};

TEST_F(PhysicsSystemTest, InstallIsOncePerWorld) {
  EXPECT_EQ(PhysicsSystem::install(world()), physics);
  EXPECT_EQ(PhysicsSystem::of(world()), physics);
}

// The ball covers 2 m per step while the wall spans x = 4.9 to 5.1. Its steps would end at x = 4
// and then 6, clear of the wall on both sides, so contact depends on continuous collision.
TEST_F(PhysicsSystemTest, FastContinuousSphereHitsThinWallOnceAndBothSidesHearIt) {
  GameObject* wall = makeBox(world(), "Wall", {5, 0, 0}, {0.2f, 4, 4});
  auto* wallProbe = wall->addComponent<ContactProbe>();
  GameObject* ball = makeBall(world(), "Bullet", {0, 0, 0}, 0.1f);
  auto* rb = ball->getComponent<Rigidbody>();
  rb->useGravity = false;
  rb->continuousCollision = true;
  rb->setVelocity({100, 0, 0});
  auto* ballProbe = ball->addComponent<ContactProbe>();

  frames(30);

  // These two must stop the test on failure, because the checks below index the first entry.
  ASSERT_EQ(ballProbe->entered.size(), 1u);
  ASSERT_EQ(wallProbe->entered.size(), 1u);
  EXPECT_EQ(ballProbe->entered[0].other, wall);
  EXPECT_EQ(wallProbe->entered[0].other, ball);
  EXPECT_FALSE(ballProbe->entered[0].contacts.empty());
  // Impact speed, as it was before the step that made the contact.
  EXPECT_NEAR(glm::length(ballProbe->entered[0].relativeVelocity), 100.0f, 1.0f);
  // The normal handed to the ball points from the wall toward the ball.
  EXPECT_LT(ballProbe->entered[0].contacts[0].normal.x, -0.5f);
  EXPECT_LT(ball->transform().position().x, 5.0f) << "the ball went through the wall";
}

// The zone reaches from the floor up to y = 2 and the ball starts at rest inside it, so the
// overlap begins with the first step.
TEST_F(PhysicsSystemTest, TriggerStaysOncePerFixedStepAndExitsOnceWhenTheBodyLeaves) {
  floor();
  GameObject* zone = makeBox(world(), "Zone", {0, 1, 0}, {4, 2, 4}, true);
  auto* zoneProbe = zone->addComponent<ContactProbe>();
  GameObject* ball = makeBall(world(), "Ball", {0, 0.5f, 0}, 0.5f);
  auto* ballProbe = ball->addComponent<ContactProbe>();

  frames(1);
  const std::uint64_t firstStep = physics->stepCount();
  frames(24);
  // The first frame's step already raised a stay, hence the + 1. With one step per frame this is
  // 25 - 1 + 1 = 25.
  const std::uint64_t steps = physics->stepCount() - firstStep + 1;

  ASSERT_EQ(zoneProbe->triggerEntered.size(), 1u);
  EXPECT_EQ(zoneProbe->triggerEntered[0], ball);
  EXPECT_EQ(zoneProbe->triggerStayed.size(), steps);
  EXPECT_EQ(ballProbe->triggerStayed.size(), steps);
  EXPECT_EQ(ballProbe->triggerEntered.size(), 1u);
  EXPECT_EQ(ballProbe->triggerEntered[0], zone);
  EXPECT_TRUE(zoneProbe->triggerExited.empty());
  // The floor under the trigger is scenery: a trigger and a static collider never report each other.
  for (GameObject* o : zoneProbe->triggerStayed) EXPECT_EQ(o, ball);

  ball->transform().setPosition({10, 0.5f, 0});  // moved by code: the body is teleported
  frames(10);
  EXPECT_EQ(zoneProbe->triggerExited.size(), 1u);
  EXPECT_EQ(ballProbe->triggerExited.size(), 1u);
  // Still the earlier total: the step that reports the exit adds no stay.
  EXPECT_EQ(zoneProbe->triggerStayed.size(), steps);
}

// The fist's box reaches 1.3 m ahead of the robot and the target's face is at z = -2.5, so they
// meet once the robot passes z = -1.2, just after i = 30. The robot stops at -1.56 with its own
// ball reaching only to -2.06, so the fist alone touches the target.
TEST_F(PhysicsSystemTest, TriggerOnAChildOfABodyReportsOnTheChild) {
  floor();
  GameObject* target = makeBox(world(), "Target", {0, 0.5f, -3}, {1, 1, 1});
  auto* targetProbe = target->addComponent<ContactProbe>();
  GameObject* robot = makeBall(world(), "Robot", {0, 0.5f, 0}, 0.5f);
  robot->getComponent<Rigidbody>()->isKinematic = true;
  GameObject* fist = world().createObject("Fist", &robot->transform());
  fist->transform().setLocalPosition({0, 0, -1});
  auto* hitBox = fist->addComponent<BoxCollider>();
  hitBox->isTrigger = true;
  hitBox->size = glm::vec3(0.6f);
  auto* fistProbe = fist->addComponent<ContactProbe>();
  auto* robotProbe = robot->addComponent<ContactProbe>();

  for (int i = 0; i < 40; ++i) {
    robot->transform().setPosition({0, 0.5f, -0.04f * static_cast<float>(i)});
    frames(1);
  }
  ASSERT_EQ(fistProbe->triggerEntered.size(), 1u);
  EXPECT_EQ(fistProbe->triggerEntered[0], target);
  ASSERT_EQ(targetProbe->triggerEntered.size(), 1u);
  EXPECT_EQ(targetProbe->triggerEntered[0], fist);
  // The trigger belongs to the robot's body, but the callback goes to the child that holds the
  // collider and not up to the body's object.
  EXPECT_TRUE(robotProbe->triggerEntered.empty());
}

// Time scale zero must suppress the steps themselves and not just the callbacks. The same ball
// then falls 2.5 m and lands, which shows that the pause lost nothing.
TEST_F(PhysicsSystemTest, NothingStepsAndNothingIsHeardAtTimeScaleZero) {
  floor();
  GameObject* ball = makeBall(world(), "Ball", {0, 3, 0}, 0.5f);
  auto* probe = ball->addComponent<ContactProbe>();
  world().setTimeScale(0.0f);
  frames(100);
  EXPECT_EQ(physics->stepCount(), 0u);
  EXPECT_EQ(probe->callbackCount(), 0u);
  EXPECT_FLOAT_EQ(ball->transform().position().y, 3.0f);

  world().setTimeScale(1.0f);
  frames(100);
  EXPECT_EQ(probe->entered.size(), 1u);
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);
}

struct ForceCase {
  const char* name;
  ForceMode mode;
  glm::vec3 amount;
};

// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in that base a second time.
class ForceModeTest : public PhysicsSystemTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, EachModeChangesVelocityOnceByTheSameAmount) {
  // 2 kg, no gravity: each case is worth 0.1 m/s along X, applied once.
  GameObject* ball = makeBall(world(), "Ball", {0, 10, 0}, 0.5f, 2.0f);
  auto* rb = ball->getComponent<Rigidbody>();
  rb->useGravity = false;
  // Lets the system create the body first, so the force acts on a body that is already being
  // simulated.
  frames(1);
  rb->AddForce(GetParam().amount, GetParam().mode);
  frames(1);
  EXPECT_NEAR(rb->velocity().x, 0.1f, 1e-4f);
  frames(5);
  EXPECT_NEAR(rb->velocity().x, 0.1f, 1e-4f) << "the force outlived its step";
  // Six steps and not five: the step that applies the force already moves the ball at the new
  // speed, giving 0.1 * 6 * 0.02 = 0.012 m.
  EXPECT_NEAR(ball->transform().position().x, 0.1f * 6 * kStep, 1e-3f);
}

// Force and Acceleration act over the 0.02 s step, the other two at once; Force and Impulse are
// divided by the 2 kg mass. So 10 / 2 * 0.02, 5 * 0.02, 0.2 / 2 and 0.1 all come to 0.1 m/s.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, {10, 0, 0}},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, {5, 0, 0}},
                                           ForceCase{"Impulse", ForceMode::Impulse, {0.2f, 0, 0}},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, {0.1f, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The faces start 1 m apart and close by 0.05 m per frame, so contact comes after about 20 frames.
// The pusher's face ends at x = 3, which puts the centre of a pushed crate near 3.5.
TEST_F(PhysicsSystemTest, KinematicObjectMovedByCodePushesADynamicBody) {
  floor();
  GameObject* crate = makeBox(world(), "Crate", {2, 0.5f, 0}, {1, 1, 1});
  crate->addComponent<Rigidbody>()->mass = 1.0f;
  GameObject* pusher = makeBox(world(), "Pusher", {0, 0.5f, 0}, {1, 1, 1});
  auto* pusherBody = pusher->addComponent<Rigidbody>();
  pusherBody->isKinematic = true;
  auto* crateProbe = crate->addComponent<ContactProbe>();

  for (int i = 1; i <= 50; ++i) {
    pusher->transform().setPosition({0.05f * static_cast<float>(i), 0.5f, 0});
    frames(1);
  }
  EXPECT_EQ(pusher->transform().position().x, 2.5f) << "a kinematic body never takes the simulated pose";
  EXPECT_GT(crate->transform().position().x, 3.2f);
  int pusherContacts = 0;
  // The crate also enters contact with the floor, so entries are filtered by the other object.
  for (const Collision& c : crateProbe->entered) pusherContacts += c.other == pusher ? 1 : 0;
  EXPECT_EQ(pusherContacts, 1);
  // The speed comes from the moves made through the transform: 0.05 m in 0.02 s is 2.5 m/s.
  EXPECT_NEAR(pusherBody->velocity().x, 2.5f, 0.1f);
}

TEST_F(PhysicsSystemTest, DynamicObjectFollowsItsBodyWithScaleAndChildOffsetsApplied) {
  floor();
  // A ball scaled by 2 (radius 1 m) and a body whose only collider is a child 1 m below it.
  GameObject* ball = makeBall(world(), "Ball", {-3, 4, 0}, 0.5f);
  ball->transform().setLocalScale(glm::vec3(2.0f));
  GameObject* frame = world().createObject("Frame");
  frame->transform().setPosition({3, 4, 0});
  // The frame has no collider of its own, so its body must take its shape from the wheel below.
  frame->addComponent<Rigidbody>();
  GameObject* wheel = world().createObject("Wheel", &frame->transform());
  wheel->transform().setLocalPosition({0, -1, 0});
  wheel->addComponent<BoxCollider>()->center = {0, -0.25f, 0};

  frames(150);
  EXPECT_NEAR(ball->transform().position().y, 1.0f, 0.05f);
  EXPECT_EQ(ball->transform().localScale(), glm::vec3(2.0f));
  // Box bottom = frame - 1 - 0.25 - 0.5 = 0.
  EXPECT_NEAR(frame->transform().position().y, 1.75f, 0.05f);
  // The child keeps its local offset of -1 while the frame follows the body: 1.75 - 1 = 0.75.
  EXPECT_NEAR(wheel->transform().position().y, 0.75f, 0.05f);
}

// Bodies are counted after a frame has run, since that is when the system acts on component
// changes. The floor accounts for one of them throughout.
TEST_F(PhysicsSystemTest, BodiesGoWithTheirComponentsAndObjects) {
  floor();
  GameObject* ball = makeBall(world(), "Ball", {0, 3, 0}, 0.5f);
  frames(1);
  EXPECT_EQ(physics->bodyCount(), 2u);
  ball->getComponent<Rigidbody>()->setEnabled(false);  // the collider is scenery now
  frames(1);
  // The count stays at 2 because a collider without an active Rigidbody still gets a body, now one
  // that does not move.
  EXPECT_EQ(physics->bodyCount(), 2u);
  const float heldAt = ball->transform().position().y;
  frames(20);
  // Exact equality is intended: no simulated pose may be written to the object while its Rigidbody
  // is disabled.
  EXPECT_EQ(ball->transform().position().y, heldAt);
  ball->setActive(false);
  frames(1);
  EXPECT_EQ(physics->bodyCount(), 1u);
  ball->setActive(true);
  ball->getComponent<Rigidbody>()->setEnabled(true);
  frames(1);
  EXPECT_EQ(physics->bodyCount(), 2u);
  world().destroy(ball);
  frames(1);
  EXPECT_EQ(physics->bodyCount(), 1u);
}

TEST_F(PhysicsSystemTest, DestroyedObjectsHearNothing) {
  floor();
  GameObject* zone = makeBox(world(), "Zone", {0, 1, 0}, {4, 2, 4}, true);
  zone->addComponent<ContactProbe>();
  GameObject* ball = makeBall(world(), "Ball", {0, 0.5f, 0}, 0.5f);
  auto* ballProbe = ball->addComponent<ContactProbe>();
  frames(3);
  ASSERT_FALSE(ballProbe->triggerStayed.empty());
  const std::size_t heard = ballProbe->callbackCount();
  world().destroy(zone);  // goes at the end of this frame; the ball's pair is forgotten
  frames(5);
  // The total covers callbacks of every kind, so neither an exit nor another stay may reach the
  // ball. The floor and the ball are the two bodies left.
  EXPECT_EQ(ballProbe->callbackCount(), heard);
  EXPECT_EQ(physics->bodyCount(), 2u);
}

TEST_F(PhysicsSystemTest, CharacterControllerStandsOnTheFloorSlidesAlongAWallAndReportsHits) {
  floor();
  GameObject* wall = makeBox(world(), "Wall", {2, 1, 0}, {1, 2, 20});
  GameObject* robot = world().createObject("Robot");
  robot->transform().setPosition({0, 0.2f, 0});
  auto* controller = robot->addComponent<CharacterController>();
  // With height 2 and centre y = 1 the capsule's bottom is at the object's origin, so position y
  // reads directly as the height of the feet.
  controller->radius = 0.5f;
  controller->height = 2.0f;
  controller->center = {0, 1, 0};
  auto* probe = robot->addComponent<ContactProbe>();
  // Move needs the mover that the system attaches, and that happens during a frame.
  frames(1);
  ASSERT_TRUE(controller->mover) << "the physics system drives the controller";

  // Asks for 0.5 m down from a height of 0.2, so the floor must cut the move short.
  controller->Move({0, -0.5f, 0});
  EXPECT_TRUE(controller->isGrounded());
  EXPECT_NEAR(robot->transform().position().y, 0.0f, 0.05f) << "feet on the floor";

  // Drops the hits from landing, leaving those made during the walk.
  probe->controllerHits.clear();
  for (int i = 0; i < 20; ++i) {
    // The small downward part keeps the controller pressed to the floor, so it still counts as
    // grounded. Over 20 moves it asks for 4 m along both x and z; the wall's face at 1.5 less the
    // radius of 0.5 holds x near 1, while z keeps going.
    controller->Move(glm::vec3(0.2f, -0.05f, 0.2f));
    frames(1);
  }
  const glm::vec3 p = robot->transform().position();
  EXPECT_LT(p.x, 1.5f - 0.5f + 0.05f) << "stopped by the wall";
  EXPECT_GT(p.x, 0.9f);
  EXPECT_GT(p.z, 3.0f) << "slid along it";
  EXPECT_TRUE(controller->isGrounded());
  bool hitWall = false;
  for (const ControllerHit& h : probe->controllerHits)
    if (h.other == wall) {
      hitWall = true;
      EXPECT_LT(h.normal.x, -0.9f);
    }
  EXPECT_TRUE(hitWall);
}

// The robot has no Rigidbody or separate collider, yet the zone must notice it. Thirty moves of
// 0.2 m carry it 6 m, right through the zone between x = 2.5 and 3.5, so one enter and one exit
// are due.
TEST_F(PhysicsSystemTest, CharacterControllerIsSeenByTriggers) {
  floor();
  GameObject* zone = makeBox(world(), "Pickup", {3, 1, 0}, {1, 2, 1}, true);
  auto* zoneProbe = zone->addComponent<ContactProbe>();
  GameObject* robot = world().createObject("Robot");
  auto* controller = robot->addComponent<CharacterController>();
  frames(1);
  for (int i = 0; i < 30; ++i) {
    controller->Move({0.2f, -0.1f, 0});
    frames(1);
  }
  ASSERT_EQ(zoneProbe->triggerEntered.size(), 1u);
  EXPECT_EQ(zoneProbe->triggerEntered[0], robot);
  EXPECT_EQ(zoneProbe->triggerExited.size(), 1u);
}

struct RayCase {
  const char* name;
  glm::vec3 origin;
  glm::vec3 direction;
  float maxDistance;
  unsigned layerMask;
  const char* expected;  // "" for a miss
  float distance;
  const char* ignore = "";  // path of an object whose colliders the ray looks through
};

/// Boxes along -Z for the casts: two solid ones in a row (the nearer with a part behind it,
/// on a child), one behind a trigger and one behind a box on the ignore-ray layer.
void makeCastTargets(World& world) {
  // Boxes are 1 m deep, so each near face lies half a metre before its centre: 4.5 m for Near, 9.5
  // m for Far. Those are the distances the casts expect.
  GameObject* near = makeBox(world, "Near", {0, 0, -5}, {1, 1, 1});
  near->setLayer(8);
  GameObject* back = makeBox(world, "Back", {0, 0, -7}, {1, 1, 1});
  back->setLayer(8);
  // The second argument keeps the world position, so Back stays at z = -7 as a child of Near.
  back->transform().setParent(&near->transform(), true);
  makeBox(world, "Far", {0, 0, -10}, {1, 1, 1});
  makeBox(world, "Sensor", {3, 0, -2}, {1, 1, 1}, true);
  makeBox(world, "BehindSensor", {3, 0, -8}, {1, 1, 1});
  makeBox(world, "Invisible", {-3, 0, -2}, {1, 1, 1})->setLayer(kIgnoreRaycastLayerIndex);
  makeBox(world, "BehindInvisible", {-3, 0, -6}, {1, 1, 1});
}

class RaycastThroughWorldTest : public PhysicsSystemTest, public ::testing::WithParamInterface<RayCase> {
 protected:
  // No frame has run: the ray cast itself brings the bodies in.
  void SetUp() override { makeCastTargets(world()); }
};

// An expected name of "" means a miss and ends the test early, before the hit is read.
TEST_P(RaycastThroughWorldTest, FindsTheNearestHitThatCounts) {
  const RayCase& c = GetParam();
  const GameObject* ignore = *c.ignore ? world().findByPath(c.ignore) : nullptr;
  const auto hit = Raycast(world(), c.origin, c.direction, c.maxDistance, c.layerMask, ignore);
  if (std::string(c.expected).empty()) {
    // The message is built only when the check fails, which is when hit holds a value to read.
    EXPECT_FALSE(hit) << "hit " << hit->gameObject->name();
    return;
  }
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject->name(), c.expected);
  EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
  // The direction is normalised before it is scaled, because distance is in metres even when the
  // caller passes a longer vector such as {0, 0, -7}.
  EXPECT_NEAR(glm::length(hit->point - (c.origin + glm::normalize(c.direction) * c.distance)), 0.0f, 1e-3f);
  EXPECT_GT(glm::dot(hit->normal, -glm::normalize(c.direction)), 0.99f);
}

constexpr float kInf = std::numeric_limits<float>::infinity();
// The distance limit is tried on both sides of Near's face at 4.5 m: 4.0 misses and 4.6 hits.
// Clearing layer 8 removes Near and Back together, so Far is next. Ignoring Near also drops its
// child Back, while ignoring Near/Back leaves Near in the way.
INSTANTIATE_TEST_SUITE_P(
    Cases, RaycastThroughWorldTest,
    ::testing::Values(
        RayCase{"NearestOfTwo", {0, 0, 0}, {0, 0, -1}, kInf, ~0u, "Near", 4.5f},
        RayCase{"UnnormalisedDirection", {0, 0, 0}, {0, 0, -7}, kInf, ~0u, "Near", 4.5f},
        RayCase{"Miss", {0, 0, 0}, {0, 0, 1}, kInf, ~0u, "", 0},
        RayCase{"TooShort", {0, 0, 0}, {0, 0, -1}, 4.0f, ~0u, "", 0},
        RayCase{"JustLongEnough", {0, 0, 0}, {0, 0, -1}, 4.6f, ~0u, "Near", 4.5f},
        RayCase{"TriggerSkipped", {3, 0, 0}, {0, 0, -1}, kInf, ~0u, "BehindSensor", 7.5f},
        RayCase{"IgnoreRayLayerSkipped", {-3, 0, 0}, {0, 0, -1}, kInf, ~0u, "BehindInvisible", 5.5f},
        RayCase{"LayerMaskedOut", {0, 0, 0}, {0, 0, -1}, kInf, ~(1u << 8), "Far", 9.5f},
        // Through the object and its child's collider, as from inside a robot down to the ground.
        RayCase{"LooksThroughTheIgnoredObject", {0, 0, 0}, {0, 0, -1}, kInf, ~0u, "Far", 9.5f, "Near"},
        RayCase{"AnIgnoredChildHidesNothingElse", {0, 0, 0}, {0, 0, -1}, kInf, ~0u, "Near", 4.5f, "Near/Back"}),
    [](const auto& info) { return std::string(info.param.name); });

struct SphereCase {
  const char* name;
  glm::vec3 origin;
  float radius;
  bool ignoreNear;
  const char* expected;  // "" for a miss
  float distance;        // how far the centre travels before touching
};

class SphereCastThroughWorldTest : public PhysicsSystemTest, public ::testing::WithParamInterface<SphereCase> {
 protected:
  void SetUp() override { makeCastTargets(world()); }
};

// Distance is the travel of the sphere's centre, so a head-on hit comes one radius earlier than a
// ray's: 4.5 - 0.5 = 4.0.
TEST_P(SphereCastThroughWorldTest, StopsWhereTheSphereFirstTouchesWhatCounts) {
  const SphereCase& c = GetParam();
  const GameObject* ignore = c.ignoreNear ? world().findByPath("Near") : nullptr;
  const auto hit = SphereCast(world(), c.origin, c.radius, {0, 0, -1}, 50.0f, ~0u, ignore);
  if (std::string(c.expected).empty()) {
    EXPECT_FALSE(hit) << "hit " << hit->gameObject->name();
    return;
  }
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject->name(), c.expected);
  EXPECT_NEAR(hit->distance, c.distance, 0.05f) << "within the collision margin";
}

INSTANTIATE_TEST_SUITE_P(Cases, SphereCastThroughWorldTest,
                         ::testing::Values(SphereCase{"HeadOn", {0, 0, 0}, 0.5f, false, "Near", 4.0f},
                                           // A ray from here passes beside the box; a sphere grazes its edge.
                                           SphereCase{"GrazesWhereARayMisses", {0.9f, 0, 0}, 0.5f, false, "Near", 4.2f},
                                           SphereCase{"ClearBeside", {1.2f, 0, 0}, 0.5f, false, "", 0},
                                           SphereCase{
                                               "LooksThroughTheIgnoredObject", {0, 0, 0}, 0.5f, true, "Far", 9.0f},
                                           SphereCase{"TriggerSkipped", {3, 0, 0}, 0.3f, false, "BehindSensor", 7.2f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsSystemTest, RayThroughTheViewportCentreHitsWhatTheCameraLooksAt) {
  makeBox(world(), "Target", {0, 0, -5}, {1, 1, 1});
  makeBox(world(), "Aside", {4, 0, -5}, {1, 1, 1});
  const glm::mat4 projection = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.1f, 100.0f);
  const glm::mat4 view = glm::lookAt(glm::vec3(0, 0, 0), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0));
  const auto hit = raycastFromCamera(world(), projection * view, {0.5f, 0.5f});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject->name(), "Target");
  // Far from the centre the ray leaves the axis quickly. At 0.95 of the height with a 60 degree
  // view it is over 2 m off at the target's depth, while the box extends 0.5 m.
  EXPECT_FALSE(raycastFromCamera(world(), projection * view, {0.5f, 0.95f}));
}

// The door has no Rigidbody, so nothing simulates it; its body has to follow the transform. Both
// the old and the new place are probed, since a stale body would still answer at the old one.
TEST_F(PhysicsSystemTest, AMovedStaticColliderMovesItsBody) {
  GameObject* door = makeBox(world(), "Door", {0, 0, -5}, {1, 1, 1});
  frames(1);
  ASSERT_TRUE(Raycast(world(), {0, 0, 0}, {0, 0, -1}));
  door->transform().setPosition({0, 10, -5});
  frames(1);
  EXPECT_FALSE(Raycast(world(), {0, 0, 0}, {0, 0, -1}));
  const auto hit = Raycast(world(), {0, 10, 0}, {0, 0, -1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject, door);

  // Moved with its parent (no body of its own up there): its body follows too.
  GameObject* frame = world().createObject("Frame");
  door->transform().setParent(&frame->transform(), true);
  // The re-parenting is dealt with before the parent moves, so the next check depends on the
  // parent's movement alone.
  frames(2);
  frame->transform().setPosition({0, -10, 0});
  frames(1);
  EXPECT_FALSE(Raycast(world(), {0, 10, 0}, {0, 0, -1}));
  const auto moved = Raycast(world(), {0, 0, 0}, {0, 0, -1});
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->gameObject, door);
}

// Each object stands in its own column along x, and a ray and a thin sphere are sent down each.
// Kinematic bodies and character controllers count as movable, although the simulation does not
// push them around.
TEST_F(PhysicsSystemTest, ARayCastSaysWhetherWhatItHitIsStaticScenery) {
  makeBox(world(), "Wall", {0, 1, -5}, {2, 2, 1});
  makeBall(world(), "Crate", {3, 1, -5}, 0.5f);
  GameObject* kinematic = makeBall(world(), "Lift", {6, 1, -5}, 0.5f);
  kinematic->getComponent<Rigidbody>()->isKinematic = true;
  world().createObject("Robot")->addComponent<CharacterController>();
  world().findByPath("Robot")->transform().setPosition({-3, 0, -5});
  // A collider on a child of a moving body moves with it: it is part of that body.
  GameObject* arm = makeBox(world(), "Arm", {9, 1, -5}, {1, 1, 1});
  // The ray meets the arm's face at z = -4.5 long before the car's ball at -8, yet the hit names
  // Car: a solid child collider is reported under the object that owns the body.
  GameObject* car = makeBall(world(), "Car", {9, 1, -8}, 0.5f);
  arm->transform().setParent(&car->transform(), true);
  struct Case {
    float x;
    const char* expected;
    bool isStatic;
  };
  for (const Case c : {Case{0, "Wall", true}, Case{3, "Crate", false}, Case{6, "Lift", false}, Case{-3, "Robot", false},
                       Case{9, "Car", false}}) {
    const auto hit = Raycast(world(), {c.x, 1, 0}, {0, 0, -1});
    ASSERT_TRUE(hit) << c.expected;
    EXPECT_EQ(hit->gameObject->name(), c.expected);
    EXPECT_EQ(hit->isStatic, c.isStatic) << c.expected;
    const auto swept = SphereCast(world(), {c.x, 1, 0}, 0.1f, {0, 0, -1}, 20.0f);
    ASSERT_TRUE(swept) << c.expected;
    EXPECT_EQ(swept->isStatic, c.isStatic) << c.expected;
  }
}

// No system is installed in this world, so a cast has no bodies to search and must return an empty
// result even with a wall straight ahead.
TEST(PhysicsWithoutSystem, RaycastFindsNothing) {
  TestWorld t;
  makeBox(t.world(), "Wall", {0, 0, -5}, {1, 1, 1});
  EXPECT_FALSE(Raycast(t.world(), {0, 0, 0}, {0, 0, -1}));
}

TEST_F(PhysicsSystemTest, SceneFileBodiesLandOnTheFloor) {
  t.loadSceneJson(R"({"objects": [
    {"name": "Floor", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
    {"name": "Crate", "position": [0, 3, 0], "scale": [1, 0.5, 1],
     "components": [{"type": "BoxCollider", "size": [1, 1, 1]}, {"type": "Rigidbody", "mass": 5}]}
  ]})");
  frames(120);
  // The collider is 1 m high and the object is scaled by 0.5 in y, so the crate is 0.5 m tall and
  // rests with its centre at 0.25.
  EXPECT_NEAR(t.find("Crate")->transform().position().y, 0.25f, 0.03f);
  EXPECT_TRUE(t.log().lines().empty() || !t.log().containsFragment("Physics"));
}

// scanCount tells how often the system compared bodies with the scene. It must stand still while
// bodies merely move, and rise when a component, parent, scale, layer or object changes.
TEST_F(PhysicsSystemTest, BodiesAreComparedWithTheSceneOnlyWhenSomethingTheyAreMadeOfChanges) {
  floor();
  GameObject* ball = makeBall(world(), "Ball", {0, 3, 0}, 0.5f);
  // Gives the comparisons caused by the setup time to finish before the count is noted.
  frames(2);
  const std::uint64_t settled = physics->scanCount();
  frames(20);  // the ball falls and lands: moving bodies change nothing they are made of
  EXPECT_EQ(physics->scanCount(), settled);
  EXPECT_EQ(physics->bodyCount(), 2u);

  struct Change {
    const char* what;
    std::function<void()> apply;
    std::size_t bodies;
  };
  // Declared outside the table because the first change assigns it and later ones use it through
  // the captured reference. The entries therefore depend on running in order.
  GameObject* crate = nullptr;
  // The last number is the body count after the change, starting from floor and ball. Re-parenting
  // leaves it at 2 because the crate is still inactive, and destroying the ball leaves just the
  // floor.
  const std::vector<Change> changes = {
      {"a collider added",
       [&] {
         crate = makeBox(world(), "Crate", {5, 0.5f, 0}, {1, 1, 1});
       },
       3},
      {"a collider disabled", [&] { crate->getComponent<BoxCollider>()->setEnabled(false); }, 2},
      {"a collider enabled again", [&] { crate->getComponent<BoxCollider>()->setEnabled(true); }, 3},
      {"an object deactivated", [&] { crate->setActive(false); }, 2},
      {"an object re-parented", [&] { crate->transform().setParent(&ball->transform()); }, 2},
      {"an object re-scaled", [&] { ball->transform().setLocalScale(glm::vec3(2.0f)); }, 2},
      {"an object moved to another layer", [&] { ball->setLayer(8); }, 2},
      {"an object destroyed", [&] { world().destroy(ball); }, 1},
  };
  for (const Change& c : changes) {
    const std::uint64_t before = physics->scanCount();
    c.apply();
    frames(1);
    EXPECT_GT(physics->scanCount(), before) << c.what;
    EXPECT_EQ(physics->bodyCount(), c.bodies) << c.what;
    const std::uint64_t after = physics->scanCount();
    // Three quiet frames must add nothing, so a change may not leave the system comparing on each
    // frame.
    frames(3);
    EXPECT_EQ(physics->scanCount(), after) << c.what << ": once is enough";
  }
}

TEST_F(PhysicsSystemTest, AFieldChangedByCodeTakesEffectAfterMarkChanged) {
  floor();
  GameObject* ball = makeBall(world(), "Ball", {0, 5, 0}, 0.5f);
  auto* rb = ball->getComponent<Rigidbody>();
  frames(10);
  const float fallen = ball->transform().position().y;
  // A plain field gives no notice when it is assigned, so markChanged has to follow. Without it
  // the body could stay dynamic and go on falling.
  rb->isKinematic = true;
  physics->markChanged();
  frames(10);
  EXPECT_NEAR(ball->transform().position().y, fallen, 1e-4f) << "kinematic: it stays where its object is";
}

}  // namespace
}  // namespace ss::testing
