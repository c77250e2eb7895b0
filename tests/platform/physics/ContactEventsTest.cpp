// Collision and trigger events of PhysicsWorld::step against real Bullet simulation.

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>

#include "platform/physics/PhysicsWorld.h"

namespace ss::physics {
namespace {

// Runs small scenes through a real PhysicsWorld and checks which contact events come out of them.
// Each test creates bodies, calls step repeatedly and reads events() after each step, since the
// list describes that step alone. Enter and exit are expected once per contact, while a trigger
// overlap also raises a stay event per step. Pairs are told apart by body ids, with user handles
// as a second check. The trigger tests share a fixture whose world has no gravity unless a test
// turns it on.
constexpr float kStep = 0.02f;

// Sizes are half extents, so a ground box at y = -0.5 with half height 0.5 has its top at y = 0.
// The default mass of 0 makes a body that does not move; falling crates pass 1.
BodySettings box(glm::vec3 position, glm::vec3 half, float mass = 0.0f, std::uint64_t user = 0) {
  BodySettings s;
  s.shape = ShapeSettings::box(half);
  s.position = position;
  s.mass = mass;
  s.userHandle = user;
  return s;
}

// Matches the pair in either order, because collision events promise no order for first and
// second.
int countEvents(const std::vector<ContactEvent>& events, ContactEventType type, BodyId a, BodyId b) {
  return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const ContactEvent& e) {
    return e.type == type && ((e.first == a && e.second == b) || (e.first == b && e.second == a));
  }));
}

// --- fast small bodies ---

struct FastSphereCase {
  const char* name;
  bool continuous;
  int expectedEntered;
  bool expectedThrough;
};
void PrintTo(const FastSphereCase& c, std::ostream* os) { *os << c.name; }

class FastSphere : public ::testing::TestWithParam<FastSphereCase> {};

// At 100 m/s a 0.02 s step covers 2 m, far more than the 0.2 m wall. From z = 0.7 the fifth step
// ends at -9.3 and the sixth would end at -11.3, so a test of end positions alone finds no
// overlap.
TEST_P(FastSphere, AgainstThinWall) {
  const FastSphereCase& c = GetParam();
  PhysicsWorld world({0, 0, 0});
  const BodyId wall = world.createBody(box({0, 0, -10}, {2, 2, 0.1f}, 0, 1));
  BodySettings s;
  s.shape = ShapeSettings::sphere(0.05f);
  s.mass = 0.1f;
  s.userHandle = 2;
  if (c.continuous) {
    // Bullet sweeps a body when its motion in a step exceeds the threshold; 2 m is well over
    // 0.025. The swept radius of 0.04 stays inside the 0.05 sphere.
    s.ccdMotionThreshold = 0.025f;
    s.ccdSweptSphereRadius = 0.04f;
  }
  // Steps land 0.6 m before and 1.4 m beyond the wall, never inside it.
  s.position = {0, 0, 0.7f};
  const BodyId sphere = world.createBody(s);
  world.setLinearVelocity(sphere, {0, 0, -100});

  int entered = 0;
  float lowestZ = 0.0f;
  for (int i = 0; i < 50; ++i) {  // one second; the wall is 0.1 s away
    world.step(kStep);
    entered += countEvents(world.events(), ContactEventType::CollisionEntered, wall, sphere);
    // The minimum is kept over the whole run because a sphere that bounces off the wall ends far
    // from its deepest point.
    lowestZ = std::min(lowestZ, world.pose(sphere).position.z);
  }
  EXPECT_EQ(entered, c.expectedEntered);
  // The far face of the wall is at z = -10.1, so a lower centre means the sphere got through.
  EXPECT_EQ(lowestZ < -10.1f, c.expectedThrough) << "lowest z " << lowestZ;
}

INSTANTIATE_TEST_SUITE_P(Physics, FastSphere,
                         ::testing::Values(
                             // The control shows the scene really needs continuous detection.
                             FastSphereCase{"discrete", false, 0, true}, FastSphereCase{"continuous", true, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- collisions ---

TEST(CollisionEvents, RestingBoxEntersOnceAndExitsWhenLifted) {
  PhysicsWorld world;
  const BodyId ground = world.createBody(box({0, -0.5f, 0}, {10, 0.5f, 10}, 0, 1));
  const BodyId crate = world.createBody(box({0, 2, 0}, {0.5f, 0.5f, 0.5f}, 1, 2));
  int entered = 0, exited = 0;
  std::vector<ContactPoint> points;
  for (int i = 0; i < 250; ++i) {  // falls, settles, goes to sleep
    world.step(kStep);
    for (const ContactEvent& e : world.events()) {
      if (e.type == ContactEventType::CollisionEntered) {
        ++entered;
        // Copied, since the next step replaces the event list and these points are checked after
        // the loop.
        points = e.points;
        // Either body may come first, so the crate's handle is read from whichever side is not the
        // ground.
        EXPECT_EQ(e.first == ground ? e.secondUser : e.firstUser, 2u);
        // The normal points from the second body toward the first.
        const float upIfCrateFirst = e.first == crate ? 1.0f : -1.0f;
        for (const ContactPoint& p : e.points) EXPECT_NEAR(p.normal.y, upIfCrateFirst, 1e-3f);
      }
      if (e.type == ContactEventType::CollisionExited) ++exited;
    }
  }
  EXPECT_EQ(entered, 1);
  // Falling asleep must not count as losing contact, though a sleeping pair is no longer being
  // simulated.
  EXPECT_EQ(exited, 0);
  ASSERT_FALSE(points.empty());
  for (const ContactPoint& p : points) EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
  EXPECT_TRUE(std::any_of(points.begin(), points.end(), [](const ContactPoint& p) { return p.impulse > 0.0f; }));

  // A teleport gives no event by itself. The following step finds the pair apart and reports the
  // exit, and the step after that must not repeat it.
  world.setPose(crate, {0, 5, 0}, glm::quat(1, 0, 0, 0));
  world.step(kStep);
  EXPECT_EQ(countEvents(world.events(), ContactEventType::CollisionExited, ground, crate), 1);
  world.step(kStep);
  EXPECT_EQ(countEvents(world.events(), ContactEventType::CollisionExited, ground, crate), 0);
}

// Both crates start 0.1 m above the ground and may land in the same step, so the list can still
// hold an event for b when a is destroyed. The loop must be able to go on over that list, and a's
// lost contact must stay silent.
TEST(CollisionEvents, DestroyingABodyWhileReadingEventsGivesNoExit) {
  PhysicsWorld world;
  const BodyId ground = world.createBody(box({0, -0.5f, 0}, {10, 0.5f, 10}));
  const BodyId a = world.createBody(box({-2, 0.6f, 0}, {0.5f, 0.5f, 0.5f}, 1, 10));
  const BodyId b = world.createBody(box({2, 0.6f, 0}, {0.5f, 0.5f, 0.5f}, 1, 20));
  bool destroyed = false;
  for (int i = 0; i < 60; ++i) {
    world.step(kStep);
    for (const ContactEvent& e : world.events()) {
      EXPECT_NE(e.type, ContactEventType::CollisionExited);
      // The flag keeps destroyBody from being called again for a body that is already gone.
      if (!destroyed && e.type == ContactEventType::CollisionEntered && (e.first == a || e.second == a)) {
        EXPECT_TRUE(world.destroyBody(a));  // mid-iteration, as a game handler would
        destroyed = true;
      }
    }
  }
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(world.isValid(a));
  EXPECT_TRUE(world.isValid(b));
  EXPECT_TRUE(world.isValid(ground));
  // A new body may reuse the slot; the old handle stays stale.
  const BodyId c = world.createBody(box({0, 3, 0}, {0.5f, 0.5f, 0.5f}, 1, 30));
  // The index alone therefore does not identify a body: a and c share it, yet a must stay invalid.
  EXPECT_EQ(c.index, a.index);
  EXPECT_FALSE(world.isValid(a));
  EXPECT_EQ(world.userHandle(c), 30u);
}

struct LayerCase {
  const char* name;
  bool matrixAllows;
  std::uint32_t crateMask;
  bool expectedLanding;
};
void PrintTo(const LayerCase& c, std::ostream* os) { *os << c.name; }

class LayerRules : public ::testing::TestWithParam<LayerCase> {};

// The crate starts with its bottom 0.5 m above the ground. After two seconds it either rests with
// its centre near 0.5 or has fallen far below, so a height of 0.4 separates the outcomes.
TEST_P(LayerRules, DecideWhetherACrateLandsOnTheGround) {
  const LayerCase& c = GetParam();
  PhysicsWorld world;
  world.setLayerCollision(3, 4, c.matrixAllows);
  BodySettings ground = box({0, -0.5f, 0}, {10, 0.5f, 10});
  ground.layer = 4;
  BodySettings crate = box({0, 1, 0}, {0.5f, 0.5f, 0.5f}, 1);
  crate.layer = 3;
  crate.collisionMask = c.crateMask;
  const BodyId g = world.createBody(ground);
  const BodyId k = world.createBody(crate);
  int entered = 0;
  for (int i = 0; i < 100; ++i) {
    world.step(kStep);
    entered += countEvents(world.events(), ContactEventType::CollisionEntered, g, k);
  }
  EXPECT_EQ(entered, c.expectedLanding ? 1 : 0);
  EXPECT_EQ(world.pose(k).position.y > 0.4f, c.expectedLanding);
}

// In maskOff the matrix allows the pair and the ground keeps its default mask, so a refusal by the
// crate's mask alone is enough to prevent contact.
INSTANTIATE_TEST_SUITE_P(Physics, LayerRules,
                         ::testing::Values(LayerCase{"allowed", true, kAllLayers, true},
                                           LayerCase{"matrixOff", false, kAllLayers, false},
                                           LayerCase{"maskOff", true, ~layerBit(4), false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CollisionEvents, LayerMatrixChangeAppliesToExistingBodies) {
  PhysicsWorld world;
  BodySettings ground = box({0, -0.5f, 0}, {10, 0.5f, 10});
  ground.layer = 4;
  BodySettings crate = box({0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, 1);
  crate.layer = 3;
  world.createBody(ground);
  const BodyId k = world.createBody(crate);
  for (int i = 0; i < 20; ++i) world.step(kStep);
  EXPECT_GT(world.pose(k).position.y, 0.4f);
  world.setLayerCollision(3, 4, false);
  // Asked in the opposite order to the one it was set in: the matrix is symmetric.
  EXPECT_FALSE(world.layersCollide(4, 3));
  // A sleeping body would hang in the air after its support is gone. Once awake, 0.4 s of fall at
  // 9.81 m/s² is about 0.8 m, enough to take the centre from 0.5 to below 0.
  world.wakeUp(k);
  for (int i = 0; i < 20; ++i) world.step(kStep);
  EXPECT_LT(world.pose(k).position.y, 0.0f);
}

// --- triggers ---

class TriggerZone : public ::testing::Test {
 protected:
  void SetUp() override {
    BodySettings zone = box({0, 0, 0}, {1, 1, 1}, 0, 100);
    zone.trigger = true;
    trigger = world.createBody(zone);
  }

  struct Counts {
    int entered = 0, stay = 0, exited = 0, collisions = 0;
  };
  Counts count(BodyId other) const {
    Counts c;
    for (const ContactEvent& e : world.events()) {
      // Counted before the pair is filtered, so a collision between any two bodies shows up here.
      if (e.type == ContactEventType::CollisionEntered) ++c.collisions;
      if (!(e.first == trigger && e.second == other)) continue;  // trigger first, always
      if (e.type == ContactEventType::TriggerEntered) ++c.entered;
      if (e.type == ContactEventType::TriggerStay) ++c.stay;
      if (e.type == ContactEventType::TriggerExited) ++c.exited;
    }
    return c;
  }

  PhysicsWorld world{{0, 0, 0}};
  BodyId trigger;
};

// Overlap lasts from x = -1.25 to 1.25, the zone's half size plus the ball's radius. Ideally that
// means entering at index 17 and leaving at index 42, which gives 25 stays.
TEST_F(TriggerZone, BodyPassingThroughRaisesEnterStayEachStepAndExit) {
  BodySettings s;
  s.shape = ShapeSettings::sphere(0.25f);
  s.mass = 1.0f;
  s.position = {-3, 0, 0};
  const BodyId ball = world.createBody(s);
  world.setLinearVelocity(ball, {5, 0, 0});  // 0.1 m per step, 2.5 m of overlap: about 25 steps

  int enteredAt = -1, exitedAt = -1, stays = 0;
  for (int i = 0; i < 70; ++i) {
    world.step(kStep);
    const Counts c = count(ball);
    EXPECT_EQ(c.collisions, 0) << "a trigger never collides";
    EXPECT_LE(c.stay, 1) << "step " << i;
    if (c.entered > 0) {
      EXPECT_EQ(enteredAt, -1) << "entered twice";
      enteredAt = i;
    }
    if (c.exited > 0) {
      EXPECT_EQ(exitedAt, -1) << "exited twice";
      exitedAt = i;
    }
    // The entering step also raises a stay and the leaving step does not, so the stays equal
    // exitedAt - enteredAt.
    const bool inside = enteredAt >= 0 && exitedAt < 0;
    EXPECT_EQ(c.stay, inside ? 1 : 0) << "step " << i;
    stays += c.stay;
  }
  ASSERT_GE(enteredAt, 0);
  ASSERT_GT(exitedAt, enteredAt);
  EXPECT_EQ(stays, exitedAt - enteredAt);
  EXPECT_NEAR(stays, 25, 2);
  EXPECT_GT(world.pose(ball).position.x, 3.0f) << "the ball is not slowed by the trigger";
}

// The floor's top is at y = -1, level with the zone's bottom. The crate comes to rest with its
// centre near -0.7, still inside, and must raise a stay in each step even while asleep.
TEST_F(TriggerZone, BodyAtRestInsideKeepsRaisingStay) {
  world.setGravity({0, -9.81f, 0});
  world.createBody(box({0, -1.5f, 0}, {5, 0.5f, 5}));  // floor under the zone
  const BodyId crate = world.createBody(box({0, 0, 0}, {0.3f, 0.3f, 0.3f}, 1));
  int stays = 0, entered = 0;
  const int steps = 300;  // long enough for the crate to fall asleep on the floor
  for (int i = 0; i < steps; ++i) {
    world.step(kStep);
    const Counts c = count(crate);
    stays += c.stay;
    entered += c.entered;
    EXPECT_EQ(c.exited, 0);
  }
  EXPECT_TRUE(world.isSleeping(crate));
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(stays, steps);
}

TEST_F(TriggerZone, DestroyedVisitorGetsNoExit) {
  const BodyId crate = world.createBody(box({0, 0, 0}, {0.3f, 0.3f, 0.3f}, 1));
  world.step(kStep);
  EXPECT_EQ(count(crate).entered, 1);
  world.destroyBody(crate);
  for (int i = 0; i < 3; ++i) {
    world.step(kStep);
    // The whole list must be empty, which rules out a late stay as well as an exit for the
    // destroyed crate.
    EXPECT_TRUE(world.events().empty());
  }
}

}  // namespace
}  // namespace ss::physics
