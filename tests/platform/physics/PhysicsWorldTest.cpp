// Bodies, poses, forces and kinematic motion in a real Bullet world.

#include <gtest/gtest.h>

#include <ostream>

#include "platform/physics/PhysicsWorld.h"

namespace ss::physics {
namespace {

// Each simulated test advances by this fixed step of 0.02 s, so loop counts read as time: 25 steps
// are 0.5 s, 50 are 1 s and 200 are 4 s. The tests set up a world of their own, step it and then
// read back poses and velocities, so no state passes from one test to the next.
constexpr float kStep = 0.02f;
// GLM's quaternion constructor takes w first by default, so this is w = 1 with no rotation.
const glm::quat kIdentity{1, 0, 0, 0};

// Sizes are half extents: {0.5, 0.5, 0.5} gives a 1 m cube. Leaving the mass at 0 makes a body
// that forces do not move, which is how the floor in the teleport test stays in place.
BodySettings box(glm::vec3 position, glm::vec3 half, float mass = 0.0f) {
  BodySettings s;
  s.shape = ShapeSettings::box(half);
  s.position = position;
  s.mass = mass;
  return s;
}

// The index order decides which way a triangle faces. For 0, 2, 1 the edges are (20, 0, 20) and
// (20, 0, 0), whose cross product is (0, 400, 0), so it points up; swapping two indices would turn
// it over.
ShapeSettings groundMesh() {
  // A 20 x 20 m square at y = 0 made of two triangles, facing up.
  return ShapeSettings::triangleMesh({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 2, 1, 0, 3, 2});
}

// One pairing of a ground shape with a shape dropped on it. The ground surface must lie at y = 0,
// because restingY is measured from there.
struct GroundCase {
  const char* name;
  ShapeSettings ground;
  glm::vec3 groundPosition;
  ShapeSettings faller;
  float restingY;  // of the faller's origin
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// GroundCase.
void PrintTo(const GroundCase& c, std::ostream* os) { *os << c.name; }

class FallingBody : public ::testing::TestWithParam<GroundCase> {};

TEST_P(FallingBody, ComesToRestOnTheGround) {
  const GroundCase& c = GetParam();
  PhysicsWorld world;
  BodySettings ground;
  ground.shape = c.ground;
  ground.position = c.groundPosition;
  world.createBody(ground);
  BodySettings faller;
  faller.shape = c.faller;
  faller.mass = 2.0f;
  faller.position = {0, 3, 0};
  const BodyId body = world.createBody(faller);

  // The first step is checked alone, while the body is still in free fall. Once it has settled its
  // velocity is near zero and would no longer show that gravity acted.
  world.step(kStep);
  EXPECT_LT(world.linearVelocity(body).y, 0.0f) << "gravity acts";
  for (int i = 0; i < 200; ++i) world.step(kStep);
  const Pose pose = world.pose(body);
  EXPECT_NEAR(pose.position.y, c.restingY, 0.03f);
  EXPECT_NEAR(pose.position.x, 0.0f, 0.05f);
  // Height alone could match by chance during a bounce, so the body must also have nearly stopped.
  EXPECT_LT(glm::length(world.linearVelocity(body)), 0.05f);
}

// Resting heights follow from the shapes. The box ground is centred at -0.5 with half height 0.5,
// so its top is at 0. The capsule rests at 1.0, half of its 2.0 height, so that height includes
// the round caps. The compound's lowest point is -0.25 - 0.25 = -0.5 below its origin, hence 0.5.
// Case names become test names and may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Physics, FallingBody,
    ::testing::Values(
        GroundCase{"boxOnBox",
                   ShapeSettings::box({10, 0.5f, 10}),
                   {0, -0.5f, 0},
                   ShapeSettings::box({0.5f, 0.5f, 0.5f}),
                   0.5f},
        GroundCase{"sphereOnMesh", groundMesh(), {0, 0, 0}, ShapeSettings::sphere(0.4f), 0.4f},
        GroundCase{"capsuleOnBox",
                   ShapeSettings::box({10, 0.5f, 10}),
                   {0, -0.5f, 0},
                   ShapeSettings::capsule(0.3f, 2.0f),
                   1.0f},
        // Two boxes side by side, the compound's origin 0.25 m above the parts.
        GroundCase{"compoundOnMesh",
                   groundMesh(),
                   {0, 0, 0},
                   ShapeSettings::compound({{ShapeSettings::box({0.5f, 0.25f, 0.5f}), {-0.5f, -0.25f, 0}, kIdentity},
                                            {ShapeSettings::box({0.5f, 0.25f, 0.5f}), {0.5f, -0.25f, 0}, kIdentity}}),
                   0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsWorld, RejectsBadSettings) {
  PhysicsWorld world;
  BodySettings negativeMass = box({0, 0, 0}, {1, 1, 1}, -1.0f);
  BodySettings badLayer = box({0, 0, 0}, {1, 1, 1});
  // Layers are bits of a 32-bit mask, so 31 is the highest and 32 is the first value out of range.
  badLayer.layer = 32;
  BodySettings flatBox = box({0, 0, 0}, {1, 0, 1});
  BodySettings dynamicMesh;
  dynamicMesh.shape = groundMesh();
  // Bullet's triangle mesh shapes are meant for bodies that do not move, so a mesh with a mass is
  // refused.
  dynamicMesh.mass = 1.0f;
  BodySettings badIndex;
  // Three vertices allow the indices 0 to 2; index 3 would read past the end of the vertex list.
  badIndex.shape = ShapeSettings::triangleMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 3});
  BodySettings emptyCompound;
  emptyCompound.shape = ShapeSettings::compound({});
  for (const BodySettings* s : {&negativeMass, &badLayer, &flatBox, &dynamicMesh, &badIndex, &emptyCompound})
    EXPECT_THROW(world.createBody(*s), std::invalid_argument);
  // A refused body must leave nothing behind in the world, not even a partly built entry.
  EXPECT_EQ(world.bodyCount(), 0u);
  EXPECT_THROW(world.step(0.0f), std::invalid_argument);
  // A default-made BodyId names no body, and using it throws instead of being ignored.
  EXPECT_THROW(world.setLinearVelocity(BodyId{}, {1, 0, 0}), std::out_of_range);
}

TEST(PhysicsWorld, ForceActsForOneStepAndImpulseAtOnce) {
  // Without gravity the velocities below come from the force and the impulse alone.
  PhysicsWorld world({0, 0, 0});
  const BodyId body = world.createBody(box({0, 0, 0}, {0.5f, 0.5f, 0.5f}, 2.0f));
  world.applyForce(body, {10, 0, 0});  // 5 m/s^2 for 0.02 s
  world.step(kStep);
  EXPECT_NEAR(world.linearVelocity(body).x, 0.1f, 1e-4f);
  // The second step applies no new force. Had the first one lingered, the speed would be 0.2 here.
  world.step(kStep);
  EXPECT_NEAR(world.linearVelocity(body).x, 0.1f, 1e-4f) << "the force is gone after its step";
  // An impulse changes velocity by impulse / mass, -4 / 2 = -2 m/s, and is visible before the next
  // step.
  world.applyImpulse(body, {0, 0, -4});
  EXPECT_NEAR(world.linearVelocity(body).z, -2.0f, 1e-4f);
}

TEST(PhysicsWorld, GravityCanBeSwitchedOffPerBody) {
  PhysicsWorld world;
  BodySettings floating = box({0, 5, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
  floating.useGravity = false;
  const BodyId a = world.createBody(floating);
  // The 3 m offset leaves a 2 m gap between the boxes, so neither can disturb the other. At 9.81
  // m/s² half a second of free fall is about 1.2 m, enough to pass below 4.
  const BodyId b = world.createBody(box({3, 5, 0}, {0.5f, 0.5f, 0.5f}, 1.0f));
  for (int i = 0; i < 25; ++i) world.step(kStep);
  EXPECT_NEAR(world.pose(a).position.y, 5.0f, 1e-5f);
  EXPECT_LT(world.pose(b).position.y, 4.0f);
}

TEST(PhysicsWorld, KinematicBodyFollowsTargetsAndPushesDynamicOnes) {
  PhysicsWorld world({0, 0, 0});
  BodySettings pusher = box({-2, 0, 0}, {0.5f, 0.5f, 0.5f});
  pusher.kinematic = true;
  const BodyId kinematic = world.createBody(pusher);
  const BodyId crate = world.createBody(box({0, 0, 0}, {0.5f, 0.5f, 0.5f}, 1.0f));
  // The pusher moves 0.04 m per step, or 2 m/s, from x = -2 to 0. Its front face starts at -1.5
  // and meets the crate's face at -0.5 after about 25 steps, so the second half of the loop does
  // the pushing.
  for (int i = 1; i <= 50; ++i) {
    // The target is set anew before each step, and that one step must bring the body all the way
    // there.
    world.setKinematicTarget(kinematic, {-2.0f + 0.04f * i, 0, 0}, kIdentity);
    world.step(kStep);
    EXPECT_NEAR(world.pose(kinematic).position.x, -2.0f + 0.04f * i, 1e-4f);
  }
  EXPECT_GT(world.pose(crate).position.x, 0.5f) << "pushed ahead of the kinematic box";
}

TEST(PhysicsWorld, SetPoseTeleportsAndWakes) {
  PhysicsWorld world;
  world.createBody(box({0, -0.5f, 0}, {10, 0.5f, 10}));
  const BodyId crate = world.createBody(box({0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, 1.0f));
  for (int i = 0; i < 200; ++i) world.step(kStep);
  // The body has to be asleep first, or the wake check after setPose would prove nothing.
  ASSERT_TRUE(world.isSleeping(crate));
  const glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  world.setPose(crate, {3, 4, 0}, turned);
  EXPECT_FALSE(world.isSleeping(crate));
  const Pose pose = world.pose(crate);
  EXPECT_NEAR(glm::distance(pose.position, glm::vec3(3, 4, 0)), 0.0f, 1e-5f);
  // A quaternion and its negative describe the same rotation, so the sign of the dot product is
  // dropped.
  EXPECT_NEAR(std::abs(glm::dot(pose.rotation, turned)), 1.0f, 1e-5f);
  world.step(kStep);
  EXPECT_LT(world.pose(crate).position.y, 4.0f) << "falls again from the new pose";
}

}  // namespace
}  // namespace ss::physics
