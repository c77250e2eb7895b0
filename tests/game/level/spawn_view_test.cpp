// Where a level starts on the shipped city: every spawn point looks into the streets, W
// walks the robot forward where the player looks, and it still does with sky at the
// screen centre. Real physics, navigation and animation.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/anim/AnimationSystem.h"
#include "platform/input/InputState.h"
#include "platform/kits/FreeLookOrbit.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "tests/game/level/LevelTestHelpers.h"

using leveltest::setupOf;
using leveltest::startLevel;
using ss::testing::GameWorld;

namespace {

constexpr float kFrame = 0.02f;
// The outer side of the outermost streets: the city ends here and the plain begins.
constexpr float kCityEdge = 136.0f;

glm::vec3 flat(glm::vec3 v) {
  v.y = 0.0f;
  return glm::normalize(v);
}

class SpawnView : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    ss::PhysicsSystem::install(g.world());
    ss::NavigationSystem::install(g.world());
    ss::AnimationSystem::install(g.world());
    startLevel(g, GetParam(), kFrame);
    setupOf(g).btn_Play();
    g.step(kFrame, 3);
  }
  ss::Transform& robot() { return g.find("Player")->transform(); }
  glm::vec3 view() { return flat(g.find("MainCamera")->transform().forward()); }
  /// Holds W for `seconds` and returns how far the robot went.
  glm::vec3 walk(float seconds) {
    const glm::vec3 from = robot().position();
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) {
      g.input().pressKey(ss::input::Key::W);
      g.step(kFrame);
    }
    return robot().position() - from;
  }
  GameWorld g;
};

}  // namespace

TEST_P(SpawnView, TheViewLooksIntoTheCityAndWWalksTheRobotForwardThere) {
  const glm::vec3 start = robot().position();
  const glm::vec3 toCentre = flat(-start);
  EXPECT_GT(glm::dot(view(), toCentre), 0.6f) << "the level starts looking toward the middle of the city";
  const glm::vec3 ahead = start + view() * 30.0f;
  EXPECT_LT(std::abs(ahead.x), kCityEdge);
  EXPECT_LT(std::abs(ahead.z), kCityEdge);

  const glm::vec3 looked = view();
  const glm::vec3 moved = walk(2.0f);
  ASSERT_GT(glm::length(moved), 4.0f) << "two seconds of W walk the robot";
  EXPECT_GT(glm::dot(flat(moved), looked), 0.9f) << "where the player looks";
  EXPECT_GT(glm::dot(flat(robot().forward()), flat(moved)), 0.9f) << "facing the way it walks";
}

// Levels 1 to 5 start at spawn points 0 to 4; 30 is the last level's start again at 4.
INSTANTIATE_TEST_SUITE_P(Levels, SpawnView, ::testing::Values(1, 2, 3, 4, 5, 30));

class SkyAhead : public SpawnView {};

TEST_P(SkyAhead, WithSkyAtTheScreenCentreWStillWalksTheRobotForward) {
  // Look up and out over the plain, away from every building.
  auto* look = g.find("FreeLookCameraRig")->getComponent<ss::FreeLookOrbit>();
  const glm::vec3 out = flat(robot().position());
  look->yaw = glm::degrees(std::atan2(-out.x, -out.z));
  look->pitch = look->minPitch;
  g.step(kFrame, 2);
  const ss::Transform& camera = g.find("MainCamera")->transform();
  // The camera looks over the robot's shoulder: nothing of the robot lies on the centre line.
  ASSERT_FALSE(ss::Raycast(g.world(), camera.position(), camera.forward())) << "sky at the screen centre";

  const glm::vec3 moved = walk(1.0f);
  ASSERT_GT(glm::length(moved), 2.0f);
  EXPECT_GT(glm::dot(flat(moved), out), 0.9f) << "it walks where the view looks";
  EXPECT_GT(glm::dot(flat(robot().forward()), flat(moved)), 0.9f) << "forward, not backing away";
}

// The spawn points on the city's edge (levels 4, 5 and 30), where the plain lies behind.
INSTANTIATE_TEST_SUITE_P(EdgeLevels, SkyAhead, ::testing::Values(4, 5, 30));

namespace {

/// Level 1 of the shipped city with play started: the swipe hint is up.
class SwipeHint : public ::testing::Test {
 protected:
  void SetUp() override {
    ss::PhysicsSystem::install(g.world());
    ss::AnimationSystem::install(g.world());
    startLevel(g, 1, kFrame);
    EXPECT_FALSE(hintShown()) << "not over the mission statement";
    setupOf(g).btn_Play();
    g.step(kFrame);
  }
  bool hintShown() { return leveltest::shown(g, "Canvas/SwipeHint"); }
  void lookWithTheStick(float seconds) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) {
      g.input().setGamepadAxis(ss::input::GamepadAxis::RightX, 1.0f);
      g.step(kFrame);
    }
    g.input().setGamepadAxis(ss::input::GamepadAxis::RightX, 0.0f);
  }
  GameWorld g;
};

}  // namespace

TEST_F(SwipeHint, StepsAsideForEveryDialogAndPanelAndComesBackAfter) {
  ASSERT_TRUE(hintShown()) << "play shows it";
  struct Cover {
    const char* name;
    std::function<void()> open, close;
  };
  const Cover covers[] = {
      {"pause", [&] { setupOf(g).Pause(); }, [&] { setupOf(g).Resume(); }},
      {"car panel", [&] { g.click("Canvas/HUD/Carbtn"); }, [&] { g.click("Canvas/CarPanel/Back"); }},
      {"help", [&] { setupOf(g).HowToPlay(); },
       [&] {
         setupOf(g).Resume();
         g.find("Canvas/HowToPlay")->setActive(false);
       }},
  };
  for (const Cover& cover : covers) {
    SCOPED_TRACE(cover.name);
    cover.open();
    g.step(kFrame);
    EXPECT_FALSE(hintShown());
    g.step(0.5f, 4);
    EXPECT_FALSE(hintShown());
    cover.close();
    g.step(kFrame);
    EXPECT_TRUE(hintShown());
  }
  // The change to the bike hides the robot's controls, and the hint with them.
  g.click("Canvas/RobotControls/Transform");
  g.step(kFrame);
  EXPECT_FALSE(hintShown());
  g.step(0.5f, 12);
  EXPECT_FALSE(hintShown()) << "on the bike";
}

TEST_F(SwipeHint, GoesForGoodOnceThePlayerHasLookedAround) {
  lookWithTheStick(0.1f);
  EXPECT_TRUE(hintShown()) << "a glance is not enough";
  lookWithTheStick(0.5f);
  EXPECT_FALSE(hintShown());
  setupOf(g).Pause();
  setupOf(g).Resume();
  g.step(kFrame, 5);
  EXPECT_FALSE(hintShown()) << "it does not come back";
}

TEST_F(SwipeHint, GoesByItselfAfterEightSecondsOnScreen) {
  g.step(0.5f, 15);
  EXPECT_TRUE(hintShown()) << "7.5 s";
  setupOf(g).Pause();
  g.step(0.5f, 10);  // paused time is no time on screen
  setupOf(g).Resume();
  g.step(kFrame);
  EXPECT_TRUE(hintShown());
  g.step(0.5f, 2);
  EXPECT_FALSE(hintShown()) << "8 s on screen";
}
