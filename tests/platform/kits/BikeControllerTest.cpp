// The motorbike controller on real Bullet: it accelerates along its forward, tops out at
// its gear's top speed, steers to the side it is told, brakes, reverses, and survives its
// object being hidden and shown again.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/kits/BikeController.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "tests/support/TestWorld.h"

namespace ss::testing {
namespace {

// Rides a simulated bike over flat ground and checks its speed, heading, stopping distance,
// recovery from a lean and behaviour at obstacles. The fixture installs physics, builds the ground
// and the bike, and lets a second pass so that every test starts from a settled bike. Tests set
// throttle, steering or brakes, let time run through seconds(), then read the controller and the
// object's transform. Inputs hold until they are changed, so the phases of a test build on each
// other. One test leaves physics out and expects the controller to stay inert.
constexpr float kStep = 0.02f;  // one frame = one fixed step

class BikeControllerTest : public ::testing::Test {
 protected:
  BikeControllerTest() {
    // Physics goes in first, so the colliders and the body below are added to a world that already
    // has it.
    PhysicsSystem::install(world());
    GameObject* ground = world().createObject("Ground");
    // A slab 1 m thick centred at -0.5 has its top at y = 0. It reaches 1000 m each way, enough
    // for the longest run: 20 s at 30 m/s is 600 m.
    ground->transform().setPosition({0, -0.5f, 0});
    ground->addComponent<BoxCollider>()->size = {2000, 1, 2000};
    bikeObject = world().createObject("Bike");
    bikeObject->transform().setPosition({0, 0.05f, 0});
    auto* rb = bikeObject->addComponent<Rigidbody>();
    rb->mass = 250.0f;
    rb->freezeRotationXZ = true;
    auto* box = bikeObject->addComponent<BoxCollider>();
    box->size = {0.5f, 0.6f, 2.0f};
    // The box spans 0.5 to 1.1 m above the bike's origin, so it hangs clear of flat ground and the
    // wheels carry the weight.
    box->center = {0, 0.8f, 0};
    bike = bikeObject->addComponent<BikeController>();
    seconds(1.0f);  // settle on the suspension
  }
  World& world() { return t.world(); }
  // Rounded, not truncated: a quotient that lands just under a whole number would otherwise lose a
  // step. 0.6 s gives 30 steps.
  void seconds(float s) { t.step(kStep, static_cast<int>(std::lround(s / kStep))); }
  glm::vec3 position() const { return bikeObject->transform().position(); }

  TestWorld t;
  GameObject* bikeObject = nullptr;
  BikeController* bike = nullptr;
};

TEST_F(BikeControllerTest, StandsOnItsWheelsWithoutInput) {
  ASSERT_TRUE(bike->simulated());
  EXPECT_EQ(bike->wheelsOnGround(), 4);
  const glm::vec3 before = position();
  seconds(1.0f);
  // Compares the whole position, so slow creeping along the ground fails as well as bouncing.
  EXPECT_NEAR(glm::distance(position(), before), 0.0f, 0.05f);
  EXPECT_GT(position().y, -0.05f) << "it sank through the ground";
}

// The expected speed is written out here, not read from the controller, so a change to a gear's
// default top speed must be repeated in the table.
struct GearCase {
  bool shift;
  float topSpeed;
};

// The base fixture is already a Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class BikeGearTest : public BikeControllerTest, public ::testing::WithParamInterface<GearCase> {};

TEST_P(BikeGearTest, FullThrottleDrivesAlongForwardUpToTheGearsTopSpeed) {
  bike->setShift(GetParam().shift);
  bike->setForwardThrottle(1.0f);
  seconds(1.0f);
  EXPECT_GT(bike->forwardSpeed(), 3.0f) << "it should pick up speed within a second";
  // Twenty seconds in all, so the speed has levelled off before it is compared with the limit.
  seconds(19.0f);
  // Together the two checks make a lopsided band: for 25 m/s it runs from 23 to 25.5, so falling a
  // little short is tolerated more than overshooting.
  EXPECT_NEAR(bike->forwardSpeed(), GetParam().topSpeed, GetParam().topSpeed * 0.08f);
  EXPECT_LT(bike->forwardSpeed(), GetParam().topSpeed * 1.02f);
  EXPECT_LT(position().z, -100.0f) << "forward is -Z";
  EXPECT_NEAR(position().x, 0.0f, 1.0f) << "no steering, no drift";
}

INSTANTIATE_TEST_SUITE_P(Gears, BikeGearTest, ::testing::Values(GearCase{false, 25.0f}, GearCase{true, 30.0f}),
                         [](const auto& info) { return std::string(info.param.shift ? "Boost" : "Normal"); });

struct SteerCase {
  const char* name;
  float steering;
  // Multiplied into X so that one comparison serves both sides: a left turn ending at x = -2 gives
  // -2 * -1 = 2, which passes the same limit as a right turn.
  float sideSign;  // which way along X it ends up
};

class BikeSteerTest : public BikeControllerTest, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(BikeSteerTest, SteeringTurnsTheBikeToThatSide) {
  bike->setForwardThrottle(0.6f);
  // The bike needs a run-up, as steering turns it only while it is rolling.
  seconds(1.5f);
  bike->setSteering(GetParam().steering);
  // Kept short, because a longer turn could carry the nose past the side and make heading.x shrink
  // again.
  seconds(0.6f);
  const glm::vec3 heading = bikeObject->transform().forward();
  EXPECT_GT(position().x * GetParam().sideSign, 0.5f);
  EXPECT_GT(heading.x * GetParam().sideSign, 0.3f) << "the bike's nose points to the side it steered";
  EXPECT_NEAR(bikeObject->transform().up().y, 1.0f, 1e-3f) << "it stays upright";
}

INSTANTIATE_TEST_SUITE_P(Sides, BikeSteerTest,
                         ::testing::Values(SteerCase{"Right", 1.0f, 1.0f}, SteerCase{"Left", -1.0f, -1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BikeControllerTest, BackwardThrottleAndHandBrakeStopTheBikeSoonerThanRollingOut) {
  // Brings the bike to speed, cuts the throttle, applies the given brake and returns the distance
  // covered in 4 s with the speed at the start of braking. The parameter is generic because each
  // caller passes a lambda of its own type.
  auto stoppingDistance = [&](auto brake) {
    bike->setForwardThrottle(1.0f);
    seconds(3.0f);
    // Cut before the brake is applied, so the distance shows the brake alone and not a fight with
    // the engine.
    bike->setForwardThrottle(0.0f);
    brake();
    const float startZ = position().z;
    const float startSpeed = bike->forwardSpeed();
    seconds(4.0f);
    // Forward is -Z, so rolling on makes this positive and ending up behind the start makes it
    // negative.
    const float distance = startZ - position().z;
    // Both brakes are cleared whichever one the run used, so the helper need not know.
    bike->setBackwardThrottle(0.0f);
    bike->setHandBrake(false);
    // Come to rest for the next run.
    bike->setHandBrake(true);
    // Every run has to start from rest, or the speeds at the start of braking would differ between
    // runs.
    seconds(8.0f);
    bike->setHandBrake(false);
    return std::pair{distance, startSpeed};
  };
  const auto [coast, coastSpeed] = stoppingDistance([] {});
  const auto [braked, brakedSpeed] = stoppingDistance([&] { bike->setBackwardThrottle(1.0f); });
  const auto [handBraked, handSpeed] = stoppingDistance([&] { bike->setHandBrake(true); });
  EXPECT_GT(coastSpeed, 10.0f);
  // The distances can be compared only if the runs began braking at about the same speed.
  EXPECT_NEAR(brakedSpeed, coastSpeed, 2.0f);
  EXPECT_NEAR(handSpeed, coastSpeed, 2.0f);
  EXPECT_LT(braked, coast * 0.6f);
  EXPECT_LT(handBraked, coast * 0.8f);
  // Backward throttle brakes while the bike rolls forward and reverses it from rest, so any
  // reversing within the 4 s must not outweigh the distance spent braking.
  EXPECT_GT(braked, 0.0f) << "the brake must not throw it into reverse at once";
}

TEST_F(BikeControllerTest, BackwardThrottleFromRestReversesUpToTheReverseTopSpeed) {
  bike->setBackwardThrottle(1.0f);
  seconds(6.0f);
  EXPECT_LT(bike->forwardSpeed(), -3.0f);
  // Read from the controller's own field, with 5% allowed for overshoot.
  EXPECT_GT(bike->forwardSpeed(), -bike->reverseTopSpeed * 1.05f);
  EXPECT_GT(position().z, 5.0f) << "backward is +Z";
}

TEST_F(BikeControllerTest, InputsAreClampedToTheirRanges) {
  bike->setForwardThrottle(7.0f);
  // Throttles run from 0 to 1, so a negative one becomes 0; steering runs from -1 to 1.
  bike->setBackwardThrottle(-2.0f);
  bike->setSteering(-3.0f);
  EXPECT_EQ(bike->forwardThrottle(), 1.0f);
  EXPECT_EQ(bike->backwardThrottle(), 0.0f);
  EXPECT_EQ(bike->steering(), -1.0f);
}

TEST_F(BikeControllerTest, HiddenBikeLeavesTheSimulationAndDrivesAgainWhenShown) {
  bike->setForwardThrottle(1.0f);
  seconds(1.0f);
  bikeObject->setActive(false);
  // Holds straight after setActive(), before any step has run.
  EXPECT_FALSE(bike->simulated());
  seconds(1.0f);  // the body goes; the vehicle must not touch it
  bikeObject->transform().setPosition({50, 0.05f, 0});
  // glm::quat takes w first, so this is the identity: upright and facing -Z.
  bikeObject->transform().setRotation(glm::quat(1, 0, 0, 0));
  bikeObject->setActive(true);
  // Throttle is not set again; the value from before the bike was hidden must still drive it.
  seconds(2.0f);
  ASSERT_TRUE(bike->simulated());
  EXPECT_GT(bike->forwardSpeed(), 3.0f);
  // Shows that the simulation took up the pose set while hidden and did not return to the old one
  // near x = 0.
  EXPECT_NEAR(position().x, 50.0f, 1.0f);
}

// No PhysicsSystem is installed, so the controller must accept throttle and steps yet report
// neither simulation nor speed.
TEST(BikeControllerWithoutPhysics, RunsAsAPlainComponent) {
  TestWorld t;
  GameObject* o = t.world().createObject("Bike");
  o->addComponent<Rigidbody>();
  auto* bike = o->addComponent<BikeController>();
  bike->setForwardThrottle(1.0f);
  t.step(kStep, 10);
  EXPECT_FALSE(bike->simulated());
  EXPECT_EQ(bike->forwardSpeed(), 0.0f);
}

}  // namespace
}  // namespace ss::testing

namespace ss::testing {
namespace {

struct LeanCase {
  const char* name;
  glm::vec3 euler;  // degrees: pitch, yaw, roll
  // Where the origin is placed so that the tilted box starts clear of the ground. Upside down, the
  // box hangs about 1.1 m below the origin, so a height of 2 leaves roughly 0.9 m.
  float height;
};

class BikeLeanTest : public BikeControllerTest, public ::testing::WithParamInterface<LeanCase> {};

TEST_P(BikeLeanTest, ALeaningBikeIsRightedWithinTwoSecondsKeepingItsHeading) {
  bikeObject->transform().setPosition({0, GetParam().height, 0});
  bikeObject->transform().setEulerAngles(GetParam().euler);
  // One step lets the controller take in the new pose before its lean is read.
  t.step(kStep);
  EXPECT_GT(bike->leanDegrees(), 5.0f) << "the knock leaves it leaning";
  seconds(2.0f);
  EXPECT_LT(bike->leanDegrees(), 0.01f);
  EXPECT_EQ(bike->wheelsOnGround(), 4) << "back on its wheels";
  const glm::vec3 heading = bikeObject->transform().forward();
  // Both signs are flipped because yaw 0 faces -Z. At yaw 30 forward is about (-0.5, 0, -0.87),
  // and atan2(0.5, 0.87) gives 30 degrees back.
  EXPECT_NEAR(glm::degrees(std::atan2(-heading.x, -heading.z)), 30.0f, 3.0f) << "it points where it pointed";
  bike->setForwardThrottle(1.0f);
  seconds(1.0f);
  EXPECT_GT(bike->forwardSpeed(), 3.0f) << "and drives again";
}

// Every row keeps yaw 30, the heading the test body compares with; a row with another yaw would
// fail there.
INSTANTIATE_TEST_SUITE_P(Leans, BikeLeanTest,
                         ::testing::Values(LeanCase{"OnItsSide", {0, 30, 75}, 0.6f},
                                           LeanCase{"NoseUp", {35, 30, 0}, 0.8f},
                                           LeanCase{"NoseDownAndRolled", {-20, 30, -25}, 0.6f},
                                           LeanCase{"UpsideDown", {0, 30, 175}, 2.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ss::testing

namespace ss::testing {
namespace {

struct ObstacleCase {
  const char* name;
  float height;  // of the step across the bike's way, metres
};

class BikeObstacleTest : public BikeControllerTest, public ::testing::WithParamInterface<ObstacleCase> {};

TEST_P(BikeObstacleTest, HitAtTopSpeedItIsUprightOnItsWheelsAndDrivesAwayWithinTwoSeconds) {
  GameObject* step = world().createObject("Obstacle");
  // Half the height puts the obstacle's foot at y = 0. With a depth of 10 it fills z from -15 to
  // -25, so the bike meets it after 15 m.
  step->transform().setPosition({0, GetParam().height / 2.0f, -20.0f});
  step->addComponent<BoxCollider>()->size = {40.0f, GetParam().height, 10.0f};
  bike->setShift(true);
  bike->setForwardThrottle(1.0f);
  // The speed is given outright, so the hit comes at top speed without a long run-up.
  bikeObject->getComponent<Rigidbody>()->setVelocity({0, 0, -bike->boostTopSpeed});
  t.step(kStep);
  // The loop ends when the bike has lost half its speed, as at the wall, when it is 5 m past the
  // obstacle's far edge, or after 100 steps, which is 2 s. The limit keeps a stuck bike from
  // hanging the test.
  int frames = 0;
  while (bike->forwardSpeed() > 0.5f * bike->boostTopSpeed && position().z > -30.0f && frames++ < 100) t.step(kStep);
  bike->setShift(false);
  bike->setForwardThrottle(0.0f);
  bike->setBackwardThrottle(1.0f);  // on the kerb it brakes, at the wall it backs away
  seconds(2.0f);
  EXPECT_LT(bike->leanDegrees(), 1.0f);
  EXPECT_EQ(bike->wheelsOnGround(), 4);
  bike->setBackwardThrottle(0.0f);
  // Only the 3 m wall is above 1 m, so that case steers right while the 0.15 m kerb case goes
  // straight on.
  bike->setSteering(GetParam().height > 1.0f ? 1.0f : 0.0f);  // away from the wall, or on over the kerb
  bike->setForwardThrottle(1.0f);
  seconds(1.0f);
  EXPECT_GT(bike->forwardSpeed(), 3.0f) << "it drives on";
}

INSTANTIATE_TEST_SUITE_P(Obstacles, BikeObstacleTest,
                         ::testing::Values(ObstacleCase{"Kerb", 0.15f}, ObstacleCase{"Wall", 3.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ss::testing
