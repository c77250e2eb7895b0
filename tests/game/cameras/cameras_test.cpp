// The follow camera (trailing, damping along the shorter arc, form switches), the mini-map
// camera above the chosen robot, and the touch-pad turner.

#include <gtest/gtest.h>

#include <cmath>

#include "game/cameras/CameraFollow.h"
#include "game/cameras/Camera_touchPad_rotate.h"
#include "game/cameras/MiniMapCameraFollow.h"
#include "game/menus/PlayerSelection.h"
#include "tests/support/GameWorld.h"

using ss::testing::GameWorld;

namespace {

/// Difference of two angles in degrees, in -180..180.
float angleDiff(float a, float b) {
  // fmod keeps the sign of a - b and leaves d between -360 and 360, so one correction by a full
  // turn is enough: 350 against 10 gives 340, then -20.
  float d = std::fmod(a - b, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return d;
}

// Gives each test a rig that already stands at its settled place, so that movement seen in a test
// comes from what the test changed and not from the camera closing in.
class FollowCamera : public ::testing::Test {
 protected:
  void SetUp() override {
    target = g.world().createObject("Target");
    rig = g.world().createObject("Rig");
    follow = rig->addComponent<CameraFollow>();
    follow->target = target;
    // Start where the rig settles behind an unturned target.
    rig->transform().setPosition({0, 1.4f, 6.4f});
    rig->transform().lookAt({0, 0, 0});
  }
  float rigYaw() { return rig->transform().eulerAngles().y; }

  GameWorld g;
  ss::GameObject* target = nullptr;
  ss::GameObject* rig = nullptr;
  CameraFollow* follow = nullptr;
};

TEST_F(FollowCamera, SettledRigStaysBehindAndLooksAtTheTarget) {
  g.step(0.1f, 5);
  EXPECT_NEAR(glm::distance(rig->transform().position(), glm::vec3(0, 1.4f, 6.4f)), 0.0f, 1e-3f);
  const glm::vec3 toTarget = glm::normalize(target->transform().position() - rig->transform().position());
  EXPECT_NEAR(glm::dot(rig->transform().forward(), toTarget), 1.0f, 1e-4f);
}

TEST_F(FollowCamera, YawClosesThreeTimesTheFrameTimeOfTheRemainingAngle) {
  target->transform().setEulerAngles({0, 90, 0});
  float expected = 0.0f;
  for (int frame = 0; frame < 4; ++frame) {
    g.step(0.1f);
    // 0.3 is the damping of 3 times the 0.1 s frame. The expected yaw runs 27, 45.9, 59.13, 68.39:
    // each frame closes 30 % of what is left, so it never overshoots 90.
    expected += (90.0f - expected) * 0.3f;
    EXPECT_NEAR(angleDiff(rigYaw(), expected), 0.0f, 0.05f) << "frame " << frame;
  }
  // Behind the turned target means on its +X side... of a yaw of `expected` degrees.
  const float yaw = glm::radians(expected);
  // At yaw 0 this gives (0, 0, 6.4), the starting place. At 68.39 degrees it gives about x 5.95
  // and z 2.36, so the position must use the damped yaw, not the target's 90 degrees.
  const glm::vec3 wanted = glm::vec3(std::sin(yaw), 0, std::cos(yaw)) * 6.4f;
  EXPECT_NEAR(rig->transform().position().x, wanted.x, 1e-2f);
  EXPECT_NEAR(rig->transform().position().z, wanted.z, 1e-2f);
}

TEST_F(FollowCamera, TurnsAlongTheShorterArc) {
  target->transform().setEulerAngles({0, -20, 0});  // 340: 20 degrees clockwise, not 340 the other way
  g.step(0.1f);
  // 30 % of -20 is -6; the long way round would give 0.3 x 340 = 102. angleDiff makes a reading of
  // 354 equal to -6.
  EXPECT_NEAR(angleDiff(rigYaw(), -6.0f), 0.0f, 0.05f);
}

TEST_F(FollowCamera, HeightApproachesTheWantedHeightAtItsDamping) {
  target->transform().setPosition({0, 20, 0});
  g.step(0.1f);
  // The wanted height is the target's 20 plus 1.4. A damping of 2 over 0.1 s closes 20 % of the 20
  // m gap, so the rig ends at 5.4.
  EXPECT_NEAR(rig->transform().position().y, 1.4f + (21.4f - 1.4f) * 0.2f, 1e-3f);
}

TEST_F(FollowCamera, SwitchAlternatesEntriesWithEachFormsDistanceAndHeight) {
  ss::GameObject* bike = g.world().createObject("Bike");
  // The order matters: entry 0 is the robot form and entry 1 the bike, and the switch count is the
  // index into this array.
  follow->targetArray = {ss::Ref<ss::GameObject>(target), ss::Ref<ss::GameObject>(bike)};
  struct Expect {
    int count;
    ss::GameObject* target;
    float distance, height;
  };
  // The first switch goes to entry 1 because the camera starts on the robot. The third step
  // repeats the first, which shows that the count wraps to 0 and that both sizes are set anew each
  // time.
  const Expect steps[] = {{1, bike, 6.71f, 1.15f}, {0, target, 10.0f, 2.52f}, {1, bike, 6.71f, 1.15f}};
  for (const Expect& e : steps) {
    follow->cameraSwitch();
    EXPECT_EQ(follow->switchCount, e.count);
    EXPECT_EQ(follow->target.get(), e.target);
    EXPECT_FLOAT_EQ(follow->distance, e.distance);
    EXPECT_FLOAT_EQ(follow->height, e.height);
  }
}

TEST_F(FollowCamera, SwitchWithoutBothEntriesIsLoggedAndKeepsTheTarget) {
  // With a single entry the first switch asks for index 1, which does not exist.
  follow->targetArray = {ss::Ref<ss::GameObject>(target)};
  follow->cameraSwitch();
  EXPECT_EQ(follow->target.get(), target);
  EXPECT_TRUE(g.log().containsFragment("targetArray has no entry 1"));
  g.step(0.1f);  // and the frame goes on
}

TEST_F(FollowCamera, SwitchedOffRigStaysPut) {
  follow->setEnabled(false);
  // The target goes far away, so even one update of the disabled camera would move the rig well
  // beyond the tolerance.
  target->transform().setPosition({50, 0, 50});
  g.step(0.1f, 3);
  EXPECT_NEAR(glm::distance(rig->transform().position(), glm::vec3(0, 1.4f, 6.4f)), 0.0f, 1e-5f);
}

struct MiniMapCase {
  int selectCount;
  int expectedTarget;  // index into the robots, -1 for the scene's own target
};

class MiniMap : public ::testing::TestWithParam<MiniMapCase> {};

TEST_P(MiniMap, StaysAtItsHeightAboveTheChosenRobot) {
  GameWorld g;
  // SelectCount is static and shared by all tests in the process, so it is set before the step in
  // which the map picks its target.
  PlayerSelection::SelectCount = GetParam().selectCount;
  ss::World& w = g.world();
  ss::GameObject* sceneTarget = w.createObject("SceneTarget");
  // This place shares no coordinate with a robot's, so following the wrong object shows in both x
  // and z.
  sceneTarget->transform().setPosition({-7, 0, -7});
  std::vector<ss::GameObject*> robots;
  for (int i = 0; i < 3; ++i) {
    robots.push_back(w.createObject("Robot" + std::to_string(i)));
    robots.back()->transform().setPosition({10.0f * i, 20.0f, 3.0f});  // standing on a roof
    robots.back()->transform().setEulerAngles({0, 30.0f * i, 0});
  }
  auto* map = w.createObject("MiniMapCamera")->addComponent<MiniMapCameraFollow>();
  map->height = 60.0f;
  // For a selection without a robot, such as 5 or -1, this target has to survive the first frame.
  map->target = sceneTarget;
  for (auto* r : robots) map->player.emplace_back(r);
  g.step(0.1f);

  ss::GameObject* expected = GetParam().expectedTarget < 0 ? sceneTarget : robots[GetParam().expectedTarget];
  EXPECT_EQ(map->target.get(), expected);
  // Moving the target after it was chosen shows that the map reads its position every frame
  // instead of keeping the first one.
  expected->transform().setPosition(expected->transform().position() + glm::vec3(4, 0, -2));
  g.step(0.1f);
  const glm::vec3 p = map->transform().position();
  EXPECT_FLOAT_EQ(p.x, expected->transform().position().x);
  EXPECT_FLOAT_EQ(p.z, expected->transform().position().z);
  EXPECT_FLOAT_EQ(p.y, 60.0f) << "absolute height, not above the roof";
}

// 0 and 2 are the ends of the valid range for three robots; 5 and -1 lie outside it on either
// side.
INSTANTIATE_TEST_SUITE_P(Selections, MiniMap,
                         ::testing::Values(MiniMapCase{0, 0}, MiniMapCase{2, 2}, MiniMapCase{5, -1},
                                           MiniMapCase{-1, -1}));

TEST(MiniMapRotation, CopiesTheTargetsEulerAnglesOnlyWhenAsked) {
  GameWorld g;
  ss::World& w = g.world();
  ss::GameObject* robot = w.createObject("Robot");
  robot->transform().setEulerAngles({0, 75, 0});
  ss::GameObject* camObject = w.createObject("MiniMapCamera");
  // The camera looks straight down. This tilt must survive while the rotation flag is off, and is
  // replaced by the robot's rotation once it is on.
  camObject->transform().setEulerAngles({-90, 0, 0});
  auto* map = camObject->addComponent<MiniMapCameraFollow>();
  map->target = robot;
  g.step(0.1f);
  EXPECT_NEAR(angleDiff(camObject->transform().eulerAngles().x, -90.0f), 0.0f, 1e-3f);
  map->rotataion = true;
  g.step(0.1f);
  // A quaternion and its negative are the same rotation, so the absolute value of the dot product
  // is compared with 1.
  EXPECT_NEAR(glm::abs(glm::dot(camObject->transform().rotation(), robot->transform().rotation())), 1.0f, 1e-5f);
}

struct TouchPadCase {
  const char* name;
  bool touchDevice;
  float fingerMovePixels;  // < 0: no finger down
  float expectedTurn;      // degrees with the axis at +1
};

class TouchPad : public ::testing::TestWithParam<TouchPadCase> {};

TEST_P(TouchPad, TurnsByTheFactorTimesTheHorizontalAxis) {
  GameWorld g;
  ss::GameObject* o = g.world().createObject("Turner");
  o->transform().setPosition({9, 1, 2});
  auto* pad = o->addComponent<Camera_touchPad_rotate>();
  g.step(0.02f);  // first frame
  const TouchPadCase& c = GetParam();
  g.input().setTouchForced(c.touchDevice);
  g.input().setVirtualAxis("Horizontal", 1.0f);
  // A finger goes down and moves within the same frame, so the next step sees the whole movement
  // at once.
  if (c.fingerMovePixels >= 0.0f) {
    g.input().touchBegin(1, {100, 100});
    g.input().touchMove(1, {100 + c.fingerMovePixels, 100});
  }
  const float before = o->transform().eulerAngles().y;
  g.step(0.02f);
  // Both sides are wrapped to -180..180, so the expected 300 degrees is compared as -60.
  EXPECT_NEAR(angleDiff(o->transform().eulerAngles().y, before), angleDiff(c.expectedTurn, 0.0f), 1e-2f);
  // The object starts at x = 9, outside the limit, so a frame that turns it must also pull it back
  // to 4.1. The case without a turn makes no claim about x.
  if (c.expectedTurn != 0.0f) {
    EXPECT_FLOAT_EQ(o->transform().position().x, 4.1f) << "x is held within -4.1..4.1";
  }
  (void)pad;
}

// A 1.5 pixel swipe turning 75 degrees means 50 a pixel; at that rate 10 pixels would give 500,
// but the turn stops at 300. Without a touch device the turn is 150 whatever the swipe.
INSTANTIATE_TEST_SUITE_P(Inputs, TouchPad,
                         ::testing::Values(TouchPadCase{"NoTouchDevice", false, -1.0f, 150.0f},
                                           TouchPadCase{"SmallSwipe", true, 1.5f, 75.0f},
                                           TouchPadCase{"FastSwipeIsCapped", true, 10.0f, 300.0f},
                                           TouchPadCase{"NoFinger", true, -1.0f, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
