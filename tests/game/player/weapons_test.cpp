// The player's gun: firing rates of both forms, the robot's shot timeline back to
// "LocoMotion", aiming through the centre of the camera's view, and ramming enemy cars.

#include <gtest/gtest.h>

#include "game/level/CarDestruction.h"
#include "game/level/HealthManager.h"
#include "game/player/RobotPlay.h"
#include "platform/anim/AnimatorComponent.h"
#include "platform/kits/TouchJoystick.h"
#include "platform/physics/Rigidbody.h"
#include "tests/game/player/PlayerTestScene.h"

using namespace playertest;

namespace {

// Builds a player with a gun, a joystick and a camera, then drives RobotPlay through FireAction()
// and its two contact callbacks. Form 1, the bike, releases a projectile at the press and then
// waits out a short interval. Form 0, the robot, goes through wind-up, release and recovery, and
// takes its next shot once the animator is back in "LocoMotion". Aiming needs no press: stepping
// the world turns the muzzle, and for the robot the body, toward what the camera faces.
constexpr float kDt = 0.02f;

/// A player form with its gun at `x`, 0, 0 facing -Z, its muzzle 1 m ahead at chest
/// height, a joystick "Stick", a camera at (0, 2, 6) looking along -Z, and `extra` objects.
void buildPlayer(ss::testing::GameWorld& g, int form, float x = 0.0f, json extra = json::array()) {
  installSystems(g);
  json gun = {{"type", "RobotPlay"},      {"bulletPrefab", {{"template", "templates/projectile.json"}}},
              {"joyStick", ref("Stick")}, {"bulletSpawn", ref("Player/Muzzle")},
              {"FireSpeed", 5000},        {"playerForm", form}};
  json player = tagged(at(object("Player",
                                 json::array({{{"type", "HealthManager"}, {"behaviour", 0}},
                                              {{"type", "Animator"}, {"controller", "player_robot.controller.json"}},
                                              gun}),
                                 json::array({at(object("Muzzle"), 0.0f, 1.2f, -1.0f)})),
                          x, 0.0f, 0.0f),
                       "Player");
  json objects = json::array(
      {player, object("Stick", json::array({{{"type", "TouchJoystick"}, {"joystickName", "LeftJoyStick"}}})),
       mainCamera(0.0f, 2.0f, 6.0f)});
  for (auto& o : extra) objects.push_back(o);
  build(g, objects);
  // This frame lets the gun start and aim once, so callers can check the aim without stepping
  // again.
  g.step(kDt);
}

RobotPlay& gunOf(ss::testing::GameWorld& g) { return *g.find("Player")->getComponent<RobotPlay>(); }

class Gun : public ::testing::Test {
 protected:
  // A test has to call this before using the accessors below, which dereference their lookups
  // unchecked. The form is left to each test, so there is no SetUp.
  void makePlayer(int form) { buildPlayer(g, form); }
  RobotPlay& gun() { return gunOf(g); }
  ss::Animator& animator() { return *g.find("Player")->getComponent<ss::Animator>(); }
  ss::TouchJoystick& stick() { return *g.find("Stick")->getComponent<ss::TouchJoystick>(); }

  ss::testing::GameWorld g;
};

}  // namespace

TEST_F(Gun, BikeReleasesAtOnceAndTakesTheNextPressOneTenthOfASecondLater) {
  makePlayer(1);
  gun().FireAction();
  ASSERT_EQ(projectiles(g), 1) << "the bike's shot leaves at once";
  BulletScript* shot = firstProjectile(g);
  const glm::vec3 v = shot->gameObject().getComponent<ss::Rigidbody>()->velocity();
  // 5000 x 0.02 gives 100 m/s along the shot's own forward axis.
  const glm::vec3 expected = shot->transform().forward() * 5000.0f * 0.02f;
  EXPECT_NEAR(glm::distance(v, expected), 0.0f, 1e-3f) << "forward x FireSpeed x the fixed step: 100 m/s";

  g.step(kDt, 2);  // 0.04 s
  gun().FireAction();
  g.step(kDt, 2);  // 0.08 s
  // Presses at 0.04 s and 0.08 s are refused, yet the one at 0.12 s is taken. A refused press
  // therefore does not restart the wait; otherwise the press at 0.08 s would have blocked firing
  // until 0.18 s.
  gun().FireAction();
  EXPECT_EQ(projectiles(g), 1) << "presses within 0.1 s are ignored";
  g.step(kDt, 2);  // 0.12 s
  gun().FireAction();
  EXPECT_EQ(projectiles(g), 2);
  EXPECT_TRUE(stick().active) << "the bike never touches the joystick";
}

TEST_F(Gun, RobotShotWindsUpFiresAtPointSixAndWaitsForLocomotion) {
  makePlayer(0);
  gun().FireAction();
  EXPECT_TRUE(gun().isShooting);
  EXPECT_FALSE(stick().active) << "movement is off during the shot";
  EXPECT_TRUE(animator().GetBool("shoot"));
  EXPECT_TRUE(animator().GetBool("inAction"));

  // Twenty-nine frames end at 0.58 s, just before the release; the thirtieth reaches 0.60 s.
  g.step(kDt, 29);  // 0.58 s
  EXPECT_EQ(projectiles(g), 0);
  g.step(kDt, 1);  // 0.60 s
  EXPECT_EQ(projectiles(g), 1);
  // The release clears both animator flags and starts the watch for locomotion. isShooting stays
  // set until that state is reached, which is what blocks presses in between.
  EXPECT_TRUE(gun().checkLocoState);
  EXPECT_FALSE(animator().GetBool("shoot"));
  EXPECT_FALSE(animator().GetBool("inAction"));

  g.step(kDt, 15);  // 0.9 s: the animation is still playing out
  ASSERT_FALSE(animator().IsInState("LocoMotion"));
  gun().FireAction();
  EXPECT_TRUE(gun().isShooting);
  EXPECT_FALSE(stick().active);
  // Thirty frames are a full wind-up, so a press that had been queued instead of dropped would
  // have produced its projectile by now.
  g.step(kDt, 30);
  EXPECT_EQ(projectiles(g), 1) << "the press during recovery was ignored, even after 0.6 s more";

  // The cap of 100 frames, 2 s, makes a recovery that gets stuck fail the checks below instead of
  // looping forever.
  for (int i = 0; i < 100 && gun().isShooting; ++i) g.step(kDt);
  EXPECT_TRUE(animator().IsInState("LocoMotion"));
  EXPECT_FALSE(gun().isShooting);
  EXPECT_FALSE(gun().checkLocoState);
  EXPECT_TRUE(stick().active) << "movement comes back with locomotion";
  EXPECT_TRUE(g.log().contains("Locomotion"));

  gun().FireAction();
  g.step(kDt, 30);
  EXPECT_EQ(projectiles(g), 2) << "ready again";
}

TEST_F(Gun, APressOnAnInactiveFormIsIgnored) {
  // The bike form is used because its shot would leave during the call itself, so the counts can
  // be checked without a step.
  makePlayer(1);
  g.find("Player")->setActive(false);
  gun().FireAction();
  EXPECT_FALSE(gun().isShooting);
  EXPECT_EQ(projectiles(g), 0);
}

TEST(GunAim, AimsAtWhatLiesUnderTheScreenCentreAndOnlyTheRobotTurnsItsBody) {
  const json wall =
      at(object("Wall", json::array({{{"type", "BoxCollider"}, {"size", {40, 40, 1}}}})), 0.0f, 2.0f, -20.0f);
  // The wall is 1 m thick and centred at z = -20, so its near face is at -19.5. The camera at (0,
  // 2, 6) looks straight along -Z and meets it at its own x and y.
  const glm::vec3 aimPoint(0.0f, 2.0f, -19.5f);
  for (int form : {0, 1}) {
    SCOPED_TRACE(form == 0 ? "robot" : "bike");
    ss::testing::GameWorld g;
    // Standing at x = 3 puts the aim direction about 9 degrees off -Z. The dot product limit of
    // 0.9999 allows less than 1 degree, so a turned body and an unturned one cannot be confused.
    buildPlayer(g, form, 3.0f, json::array({wall}));
    ss::Transform& body = g.find("Player")->transform();
    ss::Transform& muzzle = g.find("Player/Muzzle")->transform();
    const glm::vec3 toAim = glm::normalize(aimPoint - muzzle.position());
    EXPECT_GT(glm::dot(muzzle.forward(), toAim), 0.9999f) << "the muzzle points at the hit point";
    if (form == 0) {
      EXPECT_GT(glm::dot(body.forward(), glm::normalize(aimPoint - body.position())), 0.9999f)
          << "the robot faces the hit point, tilted up toward it";
    } else {
      EXPECT_GT(glm::dot(body.forward(), glm::vec3(0, 0, -1)), 0.9999f) << "the bike keeps its heading";
    }
    EXPECT_FALSE(g.log().contains("I'm looking at nothing!"));
  }
}

TEST(GunAim, AMissLogsAndAimsAtAFarPointAlongTheViewSoTheRobotTurnsWithIt) {
  ss::testing::GameWorld g;
  // Without a wall there is nothing in front of the camera, so the first frame already takes the
  // miss path.
  buildPlayer(g, 0, 3.0f);
  EXPECT_TRUE(g.log().contains("I'm looking at nothing!"));
  // The view turns to the sky on the robot's right: the robot and its gun turn with it
  // (so walking forward goes where the player looks), tilted up along the view.
  ss::Transform& camera = g.find("MainCamera")->transform();
  // A yaw of -90 degrees swings the view from -Z to +X, and the pitch of 20 raises it.
  camera.setEulerAngles({20.0f, -90.0f, 0.0f});
  g.step(kDt);
  // The far point lies 1000 m from the camera, not from the robot, so body and muzzle each get a
  // slightly different direction to it.
  const glm::vec3 far = camera.position() + camera.forward() * 1000.0f;
  ss::Transform& body = g.find("Player")->transform();
  ss::Transform& muzzle = g.find("Player/Muzzle")->transform();
  EXPECT_GT(glm::dot(body.forward(), glm::normalize(far - body.position())), 0.9999f);
  EXPECT_GT(glm::dot(muzzle.forward(), glm::normalize(far - muzzle.position())), 0.9999f);
  // The upward tilt leaves a forward x of about cos 20 = 0.94, which is why the limit is 0.9 and
  // not closer to 1.
  EXPECT_GT(body.forward().x, 0.9f) << "facing +X, where the view looks";
}

TEST(GunRam, ALiveEnemyCarIsWreckedForFiveHealthAWreckOrAnythingElseCostsNothing) {
  ss::testing::GameWorld g;
  const json car =
      tagged(at(object("Car", json::array({{{"type", "CarDestruction"}}})), 0.0f, 0.0f, -30.0f), "EnemyCar");
  const json lamp = tagged(at(object("Lamp"), 5.0f, 0.0f, -30.0f), "building");
  buildPlayer(g, 0, 0.0f, json::array({car, lamp}));
  auto* health = g.find("Player")->getComponent<HealthManager>();
  auto* wreck = g.find("Car")->getComponent<CarDestruction>();
  ASSERT_FLOAT_EQ(health->currentHealth, 100.0f);

  struct Contact {
    const char* what;
    const char* object;
    bool byController;
    float healthAfter;
  };
  // The rows run in order against one world, so health and the wreck carry over. The second row
  // wrecks the car and takes 5; the last two must then cost nothing, whichever callback reports
  // the touch.
  const Contact contacts[] = {
      {"a building costs nothing", "Lamp", true, 100.0f},
      {"a live car by the controller", "Car", true, 95.0f},
      {"the same car again, now wrecked", "Car", true, 95.0f},
      {"the wreck touched by the body", "Car", false, 95.0f},
  };
  for (const Contact& c : contacts) {
    SCOPED_TRACE(c.what);
    ss::GameObject* other = g.find(c.object);
    // The character controller and the rigid body report touches through different callbacks, and
    // both must follow the same rule. Neither object has a collider, so the hits are made by hand.
    if (c.byController) {
      ss::ControllerHit hit;
      hit.other = other;
      gunOf(g).OnControllerColliderHit(hit);
    } else {
      ss::Collision collision;
      collision.other = other;
      gunOf(g).OnCollisionEnter(collision);
    }
    EXPECT_FLOAT_EQ(health->currentHealth, c.healthAfter);
  }
  EXPECT_TRUE(wreck->isDestroyed);
}

TEST(GunRam, EachLiveCarCostsFiveByBodyContact) {
  ss::testing::GameWorld g;
  json cars = json::array();
  for (int i = 0; i < 3; ++i)
    cars.push_back(tagged(at(object("Car" + std::to_string(i), json::array({{{"type", "CarDestruction"}}})),
                             10.0f * static_cast<float>(i), 0.0f, -30.0f),
                          "EnemyCar"));
  buildPlayer(g, 1, 0.0f, cars);
  // Three separate live cars cost 3 x 5, from 100 down to 85. The charge depends on the state of
  // the car touched, so an earlier wreck does not shield the next car.
  for (int i = 0; i < 3; ++i) {
    ss::Collision collision;
    collision.other = g.find("Car" + std::to_string(i));
    gunOf(g).OnCollisionEnter(collision);
  }
  EXPECT_FLOAT_EQ(g.find("Player")->getComponent<HealthManager>()->currentHealth, 85.0f);
}
