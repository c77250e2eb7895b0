// The robot's walk: the "LeftJoyStick" events feed the animator's "horizontal" and
// "vertical" by damped steps, nothing else does, and the stick moves the robot's
// character controller relative to the camera's heading.

#include <gtest/gtest.h>

#include "game/level/HealthManager.h"
#include "game/player/JoystickEvent.h"
#include "game/player/RobotLocomotion.h"
#include "platform/anim/AnimatorComponent.h"
#include "platform/kits/TouchJoystick.h"
#include "tests/game/player/PlayerTestScene.h"

using namespace playertest;

namespace {

// Feeds a robot and two joysticks in two ways: tests raise stick events by hand, or hold a key and
// step the world so that the left stick produces them. Events pass through JoystickEvent to the
// animator's parameters, while RobotLocomotion reads its referenced stick to move the character
// controller. The two paths are separate, which is why a switched-off stick can stop the robot and
// leave the parameters as they were. The final test checks the velocity formula alone, without a
// world.
constexpr float kDt = 0.02f;

class Walking : public ::testing::Test {
 protected:
  void SetUp() override {
    installSystems(g);
    // The right stick ignores keys and gamepad, so a held key drives just the left one.
    // JoystickEvent sits on an object of its own, so a test can disable it without touching the
    // player.
    build(g,
          json::array(
              {tagged(
                   object("Player", json::array({{{"type", "Animator"}, {"controller", "player_robot.controller.json"}},
                                                 {{"type", "CharacterController"}},
                                                 {{"type", "RobotLocomotion"}, {"joyStick", ref("LeftStick")}}})),
                   "Player"),
               object("LeftStick", json::array({{{"type", "TouchJoystick"}, {"joystickName", "LeftJoyStick"}}})),
               object("RightStick",
                      json::array(
                          {{{"type", "TouchJoystick"}, {"joystickName", "RightJoyStick"}, {"keysAndGamepad", false}}})),
               object("Controls", json::array({{{"type", "JoystickEvent"}, {"animTransDamp", 0.1}}}))}));
    g.step(kDt);
  }
  ss::TouchJoystick& stick(const std::string& name) { return *g.find(name)->getComponent<ss::TouchJoystick>(); }
  ss::Animator& animator() { return *g.find("Player")->getComponent<ss::Animator>(); }
  glm::vec2 parameters() { return {animator().GetFloat("horizontal"), animator().GetFloat("vertical")}; }

  ss::testing::GameWorld g;
};

}  // namespace

TEST_F(Walking, EachLeftStickEventTakesOneDampedStepTowardTheAxes) {
  stick("LeftStick").onMove().raise({1.0f, -0.5f});
  const glm::vec2 first = parameters();
  EXPECT_GT(first.x, 0.0f);
  EXPECT_LT(first.x, 1.0f) << "damped, not set";
  EXPECT_LT(first.y, 0.0f);
  EXPECT_GT(first.y, -0.5f);
  // No frame runs between these events, so the damping advances per event and not per frame.
  // Repeated steps close the remaining gap until it is below 0.001.
  for (int i = 0; i < 200; ++i) stick("LeftStick").onMove().raise({1.0f, -0.5f});
  EXPECT_NEAR(parameters().x, 1.0f, 1e-3f);
  EXPECT_NEAR(parameters().y, -0.5f, 1e-3f);
  const glm::vec2 held = parameters();
  g.step(kDt, 10);
  EXPECT_NEAR(glm::distance(parameters(), held), 0.0f, 1e-6f) << "between events the parameters keep their values";
  stick("LeftStick").onMoveEnd().raise();
  // One move end takes a single damped step, so the value is lower but need not be zero.
  EXPECT_LT(parameters().x, held.x) << "a move end steps toward the centre";
}

TEST_F(Walking, OtherJoysticksAndADeadPlayerChangeNothing) {
  stick("RightStick").onMove().raise({1.0f, 1.0f});
  stick("RightStick").onMoveEnd().raise();
  EXPECT_EQ(parameters(), glm::vec2(0.0f));
  // The right stick was tried while the player was alive. Now the left stick, which normally
  // works, must be blocked by the death flag alone.
  HealthManager::playerDead = true;
  stick("LeftStick").onMove().raise({1.0f, 1.0f});
  EXPECT_EQ(parameters(), glm::vec2(0.0f));
}

TEST_F(Walking, KeysDriveTheStickWhichWalksTheRobotAndTheAnimation) {
  g.input().pressKey(ss::input::Key::W);
  for (int i = 0; i < 50; ++i) {
    g.world().step(kDt);  // the key stays held
  }
  EXPECT_GT(parameters().y, 0.9f) << "a second of forward stick";
  const glm::vec3 p = g.find("Player")->transform().position();
  // Fifty frames of 0.02 s make one second, so full speed gives 6 m. The half-metre tolerance
  // leaves room for the stick's build-up.
  EXPECT_NEAR(p.z, -6.0f, 0.5f) << "about 6 m/s forward along -Z";
  EXPECT_NEAR(p.x, 0.0f, 0.05f);

  // The gun switches the stick off during a shot: the robot stops, the walk parameters stay.
  stick("LeftStick").SetActive(false);
  // One frame passes before the snapshots so that the switched-off stick has taken effect. W is
  // still held during the frames that follow.
  g.world().step(kDt);
  const glm::vec2 frozen = parameters();
  const glm::vec3 stopped = g.find("Player")->transform().position();
  g.world().step(kDt);
  g.world().step(kDt);
  EXPECT_EQ(parameters(), frozen);
  // Multiplying by (1, 0, 1) drops the height, so vertical movement of the controller does not
  // count as walking.
  EXPECT_NEAR(
      glm::distance(g.find("Player")->transform().position() * glm::vec3(1, 0, 1), stopped * glm::vec3(1, 0, 1)), 0.0f,
      1e-4f);
}

TEST_F(Walking, AfterDisablingNoEventReachesTheAnimator) {
  g.find("Controls")->getComponent<JoystickEvent>()->setEnabled(false);
  stick("LeftStick").onMove().raise({1.0f, 1.0f});
  EXPECT_EQ(parameters(), glm::vec2(0.0f));
  // Disabling removes the subscription itself instead of leaving a handler that ignores events.
  EXPECT_EQ(stick("LeftStick").onMove().size(), 0u);
}

TEST(WalkVelocity, StickAxesMapToTheHeadingsRightAndForward) {
  struct Case {
    glm::vec2 axes;
    glm::vec3 forward;
    glm::vec3 expected;
  };
  // The expected values are axes times 6 m/s in the heading's frame. Facing +X, right is +Z, so a
  // stick pushed left gives (0, 0, -6). A full diagonal is cut to length 1, giving 6 / 1.4142 =
  // 4.2426 per axis, and half a stick gives 3.
  const Case cases[] = {
      {{0, 1}, {0, 0, -1}, {0, 0, -6}},
      {{1, 0}, {0, 0, -1}, {6, 0, 0}},
      {{-1, 0}, {1, 0, 0}, {0, 0, -6}},
      {{0, -1}, {0, -0.5f, -2}, {0, 0, 6}},          // a camera tilted down still walks level
      {{1, 1}, {0, 0, -1}, {4.2426f, 0, -4.2426f}},  // diagonals no faster than full stick
      {{0.5f, 0}, {0, 0, -1}, {3, 0, 0}},
  };
  for (const Case& c : cases) {
    const glm::vec3 v = RobotLocomotion::walkVelocity(c.axes, c.forward, 6.0f);
    EXPECT_NEAR(glm::distance(v, c.expected), 0.0f, 1e-3f) << c.axes.x << "," << c.axes.y;
  }
}
