// Destructible enemy vehicles: push, fire, explosion and removal on scaled time; and on
// the shipped city with real Bullet and Detour, a patrolling car shot to death and the
// bike driven at full speed over a kerb into a wall.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "game/enemies/NavMeshMovement.h"
#include "game/level/CarDestruction.h"
#include "game/level/GamePlay.h"
#include "game/level/HealthManager.h"
#include "game/player/BikeUIControls.h"
#include "game/player/RobotPlay.h"
#include "game/player/RobotTransformation.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/kits/BikeController.h"
#include "platform/input/InputState.h"
#include "platform/kits/FreeLookOrbit.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/UiComponents.h"
#include "tests/game/level/LevelTestHelpers.h"

using leveltest::setupOf;
using leveltest::shown;
using leveltest::startLevel;
using leveltest::textAt;
using ss::testing::GameWorld;
using ss::testing::LevelFixture;

namespace {

// Checks car destruction at two depths. The Vehicle tests call Destroy directly on a fixture level
// and advance in half-second steps, so each deadline falls on an exact step count. The
// CityVehicles suites run the shipped level in 0.02 s frames and bring the wreck about through
// play: rounds fired at a moving car, or a ram by robot or bike. That same fixture carries the
// bike's crash and recovery cases and the button icon check. The last suite builds its own world
// for each level and follows the car panel through opening, the back key and closing.
class Vehicle : public ::testing::Test {
 protected:
  void SetUp() override {
    startLevel(g, 2);
    setupOf(g).btn_Play();
    // Forward is -Z at yaw 0, so yaw 90 points the player along -X. A push along a fixed -Z axis
    // would then fail the force check in the first test.
    g.find("Player")->transform().setEulerAngles({0.0f, 90.0f, 0.0f});
  }
  // Looked up by name on each call, so it turns null once the car is removed; the tests use that
  // to see the removal. wreck() dereferences the result and may be called only while the car
  // exists.
  ss::GameObject* car() { return g.find("Car0"); }
  CarDestruction& wreck() { return *car()->getComponent<CarDestruction>(); }

  GameWorld g{LevelFixture{}};
};

}  // namespace

TEST_F(Vehicle, AHitPushesAndBurnsAtOnceExplodesAtThreeAndIsGoneAtEight) {
  EXPECT_FALSE(wreck().isDestroyed);
  ss::GameObject* player = g.find("Player");
  wreck().Destroy(player);
  EXPECT_TRUE(wreck().isDestroyed);
  EXPECT_FALSE(car()->getComponent<NavMeshMovement>()->enabled());
  EXPECT_FALSE(car()->getComponent<ss::NavMeshAgent>()->enabled());
  // Read before any step, while the force is still pending on the body.
  const glm::vec3 push = car()->getComponent<ss::Rigidbody>()->pendingForce();
  // The distance between the two vectors checks direction and strength together: 1000 along the
  // player's forward.
  EXPECT_NEAR(glm::distance(push, player->transform().forward() * 1000.0f), 0.0f, 1e-3f);
  ASSERT_NE(g.find("Car0/Fire"), nullptr) << "the fire rides on the car";
  EXPECT_EQ(g.find("Car0/Explosion"), nullptr);

  // The time adds up from Destroy: 5 steps make 2.5 s, one more 3 s, nine more 7.5 s and the last
  // one 8 s. Each deadline is thus tested one step before it and on it.
  g.step(0.5f, 5);
  EXPECT_EQ(g.find("Car0/Explosion"), nullptr) << "2.5 s";
  g.step(0.5f);
  EXPECT_NE(g.find("Car0/Explosion"), nullptr) << "3 s";
  g.step(0.5f, 9);
  EXPECT_NE(car(), nullptr) << "7.5 s";
  g.step(0.5f);
  EXPECT_EQ(car(), nullptr) << "8 s: the car with its fire and explosion";
  EXPECT_EQ(g.find("Fire"), nullptr);
  EXPECT_EQ(textAt(g, "Canvas/HUD/TargetText"), "2") << "a car is no target";
  EXPECT_EQ(GamePlay::targetCount, 0);
}

TEST_F(Vehicle, APauseHoldsTheTimeline) {
  wreck().Destroy(g.find("Player"));
  // One second runs before the pause. The 30 paused steps would be 15 s, past both deadlines, so a
  // timeline on unscaled time would fail here.
  g.step(0.5f, 2);
  setupOf(g).Pause();
  g.step(0.5f, 30);
  EXPECT_EQ(g.find("Car0/Explosion"), nullptr);
  setupOf(g).Resume();
  // 1 s before the pause plus 1.5 s now gives 2.5 s; the next step reaches 3 s.
  g.step(0.5f, 3);
  EXPECT_EQ(g.find("Car0/Explosion"), nullptr) << "2.5 s of game time";
  g.step(0.5f);
  EXPECT_NE(g.find("Car0/Explosion"), nullptr);
  g.step(0.5f, 9);
  EXPECT_NE(car(), nullptr);
  // Paused again at 7.5 s. The ten held steps must add nothing, and the single step after Resume
  // completes the 8 s.
  setupOf(g).Pause();
  g.step(0.5f, 10);
  EXPECT_NE(car(), nullptr);
  setupOf(g).Resume();
  g.step(0.5f);
  EXPECT_EQ(car(), nullptr);
}

TEST_F(Vehicle, ACarWithoutAPatrolBurnsTheSameWayAndKeepsItsAgent) {
  g.world().destroy(car()->getComponent<NavMeshMovement>());
  g.step(0.5f);
  ASSERT_EQ(car()->getComponent<NavMeshMovement>(), nullptr);
  wreck().Destroy(g.find("Player"));
  // The first test sees the agent disabled along with the patrol component. With that component
  // gone the agent stays enabled, while fire, explosion and removal keep their times.
  EXPECT_TRUE(car()->getComponent<ss::NavMeshAgent>()->enabled());
  EXPECT_NE(g.find("Car0/Fire"), nullptr);
  g.step(0.5f, 6);
  EXPECT_NE(g.find("Car0/Explosion"), nullptr);
  g.step(0.5f, 10);
  EXPECT_EQ(car(), nullptr);
}

// Destroy has no guard against a repeat: a call at 1 s adds a second fire and later a second
// explosion. Six more steps put the clock at 4 s, which is 3 s after the second call, so both
// explosions are due and the car is still there to be counted.
TEST_F(Vehicle, ASecondCallRepeatsEveryStep) {
  wreck().Destroy(g.find("Player"));
  g.step(0.5f, 2);
  wreck().Destroy(g.find("Player"));
  int fires = 0;
  // The children are counted one by one because a lookup by path yields a single object and could
  // not tell one fire from two. Each comparison adds 0 or 1.
  for (ss::Transform* child : car()->transform().children()) fires += child->gameObject().name() == "Fire";
  EXPECT_EQ(fires, 2);
  g.step(0.5f, 6);
  int explosions = 0;
  for (ss::Transform* child : car()->transform().children()) explosions += child->gameObject().name() == "Explosion";
  EXPECT_EQ(explosions, 2);
}

namespace {

constexpr float kFrame = 0.02f;  // one frame, one fixed step

/// The shipped "levels" scene at level 1 with real physics, navigation and animation,
/// play started.
class CityVehicles : public ::testing::Test {
 protected:
  void SetUp() override { leveltest::playShippedLevel(g, 1, kFrame); }
  // Rounded, not truncated, so a quotient just under a whole number does not lose a frame: 0.3 s
  // gives 15 steps.
  void seconds(float s) { g.step(kFrame, static_cast<int>(std::lround(s / kFrame))); }
  /// Yaw in degrees that turns forward (-Z) toward `direction`.
  static float yawToward(glm::vec3 direction) { return glm::degrees(std::atan2(-direction.x, -direction.z)); }

  GameWorld g;
};

}  // namespace

TEST_F(CityVehicles, BothTransformButtonsShowTheRobotTurningIntoTheBike) {
  // They were a bare "T" on purple: the glyph says what the button does.
  for (const char* button : {"Canvas/RobotControls/Transform", "Canvas/BikeControls/Transform"}) {
    SCOPED_TRACE(button);
    ss::GameObject* icon = g.find(std::string(button) + "/Icon");
    ASSERT_NE(icon, nullptr);
    const std::string sprite = icon->getComponent<ss::Image>()->sprite;
    EXPECT_EQ(sprite, "ui/icons/transform.png");
    // The file is looked for on disk as well, since a matching sprite name alone would pass with
    // the image absent.
    EXPECT_TRUE(std::filesystem::is_regular_file(g.world().assetDir() / sprite));
    EXPECT_EQ(g.find(std::string(button) + "/Label"), nullptr) << "no letter under the glyph";
  }
}

// The parameter is the number at the end of the car's path: 1 selects EnemyCars/EnemyCar1.
class ShotCar : public CityVehicles, public ::testing::WithParamInterface<int> {};

TEST_P(ShotCar, APatrollingCarShotToDeathBurnsExplodesAtThreeAndIsGoneAtEight) {
  seconds(6.0f);  // the car has been on its patrol for a while
  const std::string path = "EnemyCars/EnemyCar" + std::to_string(GetParam());
  // Held as a Ref because the car is destroyed during the test and the later checks ask whether it
  // still exists. The plain wreck pointer is used only up to the hit.
  ss::Ref<ss::GameObject> car = g.find(path);
  ASSERT_TRUE(car);
  auto* wreck = car->getComponent<CarDestruction>();
  ss::GameObject* player = g.find("Player");
  auto* gun = player->getComponent<RobotPlay>();
  auto* look = g.find("FreeLookCameraRig")->getComponent<ss::FreeLookOrbit>();

  // Follow 12 m behind the car, look at it and fire until a round wrecks it.
  int frames = 0;
  // At most 750 frames, which is 15 s. The car keeps driving, so player and camera are placed
  // afresh each frame, and a round goes off every 25 frames, or half a second.
  for (; !wreck->isDestroyed && frames < 50 * 15; ++frames) {
    const glm::vec3 at = car->transform().position();
    glm::vec3 heading = car->transform().forward();
    // Flattened before normalizing, so the 12 m is measured along the ground even when the car is
    // tilted.
    heading.y = 0.0f;
    heading = glm::normalize(heading);
    player->transform().setPosition(glm::vec3(at.x, player->transform().position().y, at.z) - heading * 12.0f);
    look->yaw = yawToward(heading);
    look->pitch = 4.0f;
    if (frames % 25 == 0) gun->FireAction();
    g.step(kFrame);
  }
  ASSERT_TRUE(wreck->isDestroyed) << "a round should reach the car within 15 s";
  const glm::vec3 hitAt = car->transform().position();
  EXPECT_NE(car->transform().find("Fire"), nullptr) << "it burns at once";

  float lowest = hitAt.y;
  float farthest = 0.0f;
  // Steps the given time and records how low and how far the wreck gets. The car may vanish within
  // a step, so it is tested again before its transform is read.
  auto burn = [&](float s) {
    for (int i = 0, n = static_cast<int>(std::lround(s / kFrame)); i < n && car; ++i) {
      g.step(kFrame);
      if (!car) break;
      lowest = std::min(lowest, car->transform().position().y);
      farthest = std::max(farthest, glm::distance(car->transform().position(), hitAt));
    }
  };
  // Times run from the hit: the four calls end at 2.9, 3.1, 7.8 and 8.2 s. Each check thus sits
  // 0.1 or 0.2 s to one side of a deadline, which leaves room for a few frames of drift.
  burn(2.9f);
  ASSERT_TRUE(car) << "the wreck is still there before the explosion";
  EXPECT_NE(car->transform().find("Fire"), nullptr);
  EXPECT_EQ(car->transform().find("Explosion"), nullptr) << "no explosion before 3 s";
  burn(0.2f);
  ASSERT_TRUE(car);
  EXPECT_NE(car->transform().find("Explosion"), nullptr) << "3 s: the explosion";
  burn(4.7f);
  ASSERT_TRUE(car) << "7.8 s: the burnt-out wreck still stands";
  EXPECT_GT(lowest, hitAt.y - 0.5f) << "the wreck stays on the street, it does not drop through the ground";
  EXPECT_LT(farthest, 40.0f) << "it rolls on a little, it is not flung away";
  burn(0.4f);
  EXPECT_FALSE(car) << "8 s: removed with its fire and explosion";
  EXPECT_EQ(GamePlay::targetCount, 0) << "a car is no target";
}

INSTANTIATE_TEST_SUITE_P(EachCar, ShotCar, ::testing::Values(0, 1, 2));

namespace {

// One approach to a wall. For a city edge case alongFace is not used, because the aim point there
// has a fixed z.
struct CrashCase {
  const char* name;
  /// Heading relative to straight at the wall, degrees (0 head-on).
  float angle;
  /// Where along the building's face the bike aims, from its middle (0) to its corner (1).
  float alongFace;
  /// Into the invisible wall at the city's east edge instead of a building.
  bool cityEdge = false;
};

class BikeCrash : public CityVehicles, public ::testing::WithParamInterface<CrashCase> {};

}  // namespace

TEST_P(BikeCrash, AtFullSpeedIntoAWallTheBikeIsUprightAndDrivableWithinTwoSeconds) {
  g.click("Canvas/RobotControls/Transform");
  // The change into the bike takes time; the assertion below stops the test if the bike is not yet
  // the active form.
  seconds(5.25f);
  ASSERT_TRUE(RobotTransformation::isTransfromed);
  ss::GameObject* bike = g.find("Bike");
  auto* controls = bike->getComponent<BikeUIControls>();
  auto* controller = bike->getComponent<ss::BikeController>();
  auto* body = bike->getComponent<ss::Rigidbody>();

  // A building on the street's side: its west face stands behind the pavement's kerb.
  // Or the city's east edge at the end of a street, past which the plain would begin.
  glm::vec3 onWall(0.0f);
  if (GetParam().cityEdge) {
    ss::GameObject* edge = g.find("CityEdge/EdgeEast");
    ASSERT_NE(edge, nullptr);
    // The side facing the city: the wall's centre less half its thickness in x, with the scale
    // taken as the full size.
    onWall = glm::vec3(edge->transform().position().x - edge->transform().lossyScale().x / 2.0f, 0.0f, -78.0f);
  } else {
    ss::GameObject* building = g.find("City/Blocks/Block1_1/Building00");
    ASSERT_NE(building, nullptr);
    const glm::vec3 centre = building->transform().position();
    const glm::vec3 size = building->transform().lossyScale();
    // On a face 20 m wide, alongFace 1 moves the aim point 10 m toward lower z, onto the corner;
    // 0.3 moves it 3 m.
    onWall = glm::vec3(centre.x - size.x / 2.0f, 0.0f, centre.z - GetParam().alongFace * size.z / 2.0f);
  }
  const float yaw = -90.0f + GetParam().angle;  // -90 faces +X, into the face
  // The inverse of yawToward. Yaw -90 gives (1, 0, 0); the glancing case, yaw -50, gives about
  // (0.77, 0, -0.64).
  const glm::vec3 heading(-std::sin(glm::radians(yaw)), 0.0f, -std::cos(glm::radians(yaw)));
  // Backed off along the heading, not square to the wall, so the bike meets the aim point at any
  // angle. At 40 degrees the start is about 10.7 m from the face.
  const glm::vec3 start = onWall - heading * 14.0f;
  bike->transform().setPosition(start + glm::vec3(0, 0.05f, 0));
  bike->transform().setEulerAngles({0.0f, yaw, 0.0f});
  g.step(kFrame);

  controls->BikeShift(true);
  controls->BikeAccelForward(1.0f);
  // Full speed is set directly, because the 14 m run is meant for the impact and not for gaining
  // speed.
  body->setVelocity(heading * controller->boostTopSpeed);
  g.step(kFrame);
  float fastest = 0.0f;
  int frames = 0;
  // A drop to half the boost speed counts as the impact. Reaching 50 frames, one second, means no
  // impact was seen and fails the assertion below.
  for (; frames < 50 && controller->forwardSpeed() > 0.5f * controller->boostTopSpeed; ++frames) {
    fastest = std::max(fastest, controller->forwardSpeed());
    g.step(kFrame);
  }
  ASSERT_LT(frames, 50) << "the bike should reach the wall within a second";
  EXPECT_GT(fastest, 25.0f) << "it hit at full speed";
  const glm::vec3 crashedAt = bike->transform().position();

  // The rider lets go, then backs away from the wall.
  controls->BikeAccelForward(0.0f);
  controls->BikeShift(false);
  // 0.3 s of coasting and 1.7 s of reversing make up the two seconds allowed for recovery.
  seconds(0.3f);
  controls->BikeAccelBack(1.0f);
  seconds(1.7f);
  EXPECT_LT(controller->leanDegrees(), 1.0f) << "upright 2 s after the crash";
  EXPECT_EQ(controller->wheelsOnGround(), 4);
  EXPECT_NEAR(bike->transform().position().y, 0.0f, 0.3f) << "on the street, not off the ground";
  EXPECT_GT(glm::distance(bike->transform().position(), crashedAt), 1.5f) << "it backs away from the wall";
  controls->BikeAccelBack(0.0f);
}

INSTANTIATE_TEST_SUITE_P(Approaches, BikeCrash,
                         ::testing::Values(CrashCase{"HeadOn", 0.0f, 0.0f}, CrashCase{"Glancing", 40.0f, 0.3f},
                                           CrashCase{"IntoTheCorner", -25.0f, 1.0f},
                                           CrashCase{"AtTheCityEdge", 20.0f, 0.0f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The parameter picks the form that rams: true for the bike, false for the robot.
class RammedCar : public CityVehicles, public ::testing::WithParamInterface<bool> {};

TEST_P(RammedCar, ThePlayerRammingAPatrollingCarWrecksItForFiveHealth) {
  const bool onTheBike = GetParam();
  if (onTheBike) {
    g.click("Canvas/RobotControls/Transform");
    seconds(5.25f);
    ASSERT_TRUE(RobotTransformation::isTransfromed);
  } else {
    seconds(2.0f);  // the car is under way
  }
  ss::GameObject* car = g.find("EnemyCars/EnemyCar0");
  auto* wreck = car->getComponent<CarDestruction>();
  ss::GameObject* player = g.find(onTheBike ? "Bike" : "Player");
  auto* health = player->getComponent<HealthManager>();
  // Taken from the form that does the ramming, after any transformation, so only what follows is
  // measured.
  const float before = health->currentHealth;

  // Stand 10 m ahead on the car's street, facing it, and go at it.
  glm::vec3 heading = car->transform().forward();
  heading.y = 0.0f;
  heading = glm::normalize(heading);
  const glm::vec3 at = car->transform().position();
  // Placed ahead of the car and turned against its heading, so the two close on each other.
  player->transform().setPosition(glm::vec3(at.x, player->transform().position().y, at.z) + heading * 10.0f);
  player->transform().setEulerAngles({0.0f, yawToward(-heading), 0.0f});
  g.find("FreeLookCameraRig")->getComponent<ss::FreeLookOrbit>()->yaw = yawToward(-heading);
  g.step(kFrame);
  if (onTheBike) player->getComponent<BikeUIControls>()->BikeAccelForward(1.0f);
  // Two seconds at most. The loop ends on the frame of the wreck, so the health check covers
  // damage up to that moment; a second hit within it would show as 10.
  for (int i = 0; i < 100 && !wreck->isDestroyed; ++i) {
    // The key is pressed anew for every step, whereas the bike's throttle is set once before the
    // loop.
    if (!onTheBike) g.input().pressKey(ss::input::Key::W);
    g.step(kFrame);
  }
  EXPECT_TRUE(wreck->isDestroyed) << "the ram wrecks the car";
  EXPECT_NE(car->transform().find("Fire"), nullptr);
  EXPECT_FLOAT_EQ(health->currentHealth, before - 5.0f) << "once, for 5 health";
}

INSTANTIATE_TEST_SUITE_P(Forms, RammedCar, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Bike" : "Robot"); });

class CarButtonInTheCity : public ::testing::TestWithParam<int> {};

TEST_P(CarButtonInTheCity, ShownInPlayOnLevelOneOnlyItsPanelStopsTheGameAndBackResumesIt) {
  const int level = GetParam();
  GameWorld g;
  startLevel(g, level, kFrame);
  EXPECT_FALSE(shown(g, "Canvas/HUD/Carbtn")) << "not over the mission statement";
  setupOf(g).btn_Play();
  g.step(kFrame);
  EXPECT_EQ(shown(g, "Canvas/HUD/Carbtn"), level == 1);
  // On the other levels the hidden button is all there is to check.
  if (level != 1) return;

  g.click("Canvas/HUD/Carbtn");
  EXPECT_EQ(g.world().time().timeScale, 0.0f);
  EXPECT_TRUE(shown(g, "Canvas/CarPanel"));
  EXPECT_FALSE(shown(g, "Canvas/HUD"));
  EXPECT_FALSE(shown(g, "Canvas/RobotControls"));
  ASSERT_FALSE(g.analytics().events.empty());
  EXPECT_EQ(g.analytics().events.back(), "UINavigation:CarBtnlicked:PanelOpened");
  // Despite its name timePassed counts down: it must hold while time is stopped and be lower after
  // the panel closes.
  const float remaining = GameSetup::timePassed;
  g.step(0.5f, 4);
  EXPECT_EQ(GameSetup::timePassed, remaining) << "the countdown holds while the panel is open";
  g.pressBack();
  g.step(kFrame);
  EXPECT_FALSE(shown(g, "Canvas/PauseDialog")) << "the back key does not pause over the panel";
  EXPECT_EQ(g.world().time().timeScale, 0.0f);

  g.click("Canvas/CarPanel/Back");
  EXPECT_EQ(g.world().time().timeScale, 1.0f);
  EXPECT_FALSE(shown(g, "Canvas/CarPanel"));
  EXPECT_TRUE(shown(g, "Canvas/HUD/Carbtn"));
  EXPECT_TRUE(shown(g, "Canvas/RobotControls"));
  g.step(0.5f);
  EXPECT_LT(GameSetup::timePassed, remaining) << "and runs again";
  g.pressBack();
  g.step(kFrame);
  EXPECT_TRUE(shown(g, "Canvas/PauseDialog")) << "the back key pauses again";
}

INSTANTIATE_TEST_SUITE_P(Levels, CarButtonInTheCity, ::testing::Values(1, 2, 30));
