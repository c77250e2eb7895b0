// The fight on the shipped gameplay scene, run as the program runs it (headless, real
// physics, navigation, projectiles and UI, the desktop services): enemy robots hurt a
// player standing in front of them (robot or bike), hold fire while the player changes
// form, the first change to the bike keeps the robot's health, the bike fires from its
// own button, and the fire keys act only in play.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "game/enemies/EnemyAI.h"
#include "game/level/HealthManager.h"
#include "game/player/RobotPlay.h"
#include "platform/input/InputState.h"
#include "platform/physics/Rigidbody.h"
#include "tests/flow/LevelProgram.h"

namespace {

using flowtest::LevelProgram;

/// Puts the player `metres` straight ahead of `enemy` on the ground and runs a frame.
void standBefore(LevelProgram& level, ss::GameObject& enemy, float metres) {
  ss::GameObject* player = level.find("Player");
  glm::vec3 ahead = enemy.transform().forward();
  ahead.y = 0.0f;
  const glm::vec3 at = enemy.transform().position() + glm::normalize(ahead) * metres;
  player->transform().setPosition({at.x, player->transform().position().y, at.z});
  level.frames(1);
}

struct Stand {
  float metres;
  bool ahead;  // straight ahead of the enemy, else beside it (it has to turn first)
};

void PrintTo(const Stand& s, std::ostream* os) { *os << s.metres << " m " << (s.ahead ? "ahead" : "beside"); }

class EnemyFire : public ::testing::TestWithParam<Stand> {};

TEST_P(EnemyFire, AnEnemyRobotInFrontOfAStandingPlayerTakesItsHealthDown) {
  const Stand stand = GetParam();
  LevelProgram level(1);
  level.parkTheCars();
  level.play();
  ss::GameObject* enemy = level.find("Enemies/EnemyRobot0");
  ss::GameObject* player = level.find("Player");
  ASSERT_TRUE(enemy && player && enemy->activeSelf());
  // Stand where the robot patrols: ahead of it along its street, or to its side.
  const ss::Transform& e = enemy->transform();
  glm::vec3 direction = stand.ahead ? e.forward() : e.right();
  direction.y = 0.0f;
  const glm::vec3 at = e.position() + glm::normalize(direction) * stand.metres;
  player->transform().setPosition({at.x, player->transform().position().y, at.z});
  level.frames(1);
  ASSERT_NEAR(glm::distance(glm::vec2(e.position().x, e.position().z), glm::vec2(at.x, at.z)), stand.metres, 0.3f)
      << "the robot stops patrolling once the player is in sight";

  auto& health = *player->getComponent<HealthManager>();
  level.frames(60 * 6);
  // Level 1 deals 4 a hit and the robot fires every 1.2 s: five shots in 6 s.
  EXPECT_LE(health.currentHealth, 100.0f - 3 * 4.0f) << "most of the robot's shots hit";
  EXPECT_LT(glm::distance(player->transform().position(), at), 0.5f) << "the player stood still";
}

INSTANTIATE_TEST_SUITE_P(Distances, EnemyFire,
                         ::testing::Values(Stand{3.0f, true}, Stand{6.0f, true}, Stand{3.0f, false}, Stand{6.0f, false},
                                           Stand{1.5f, true}, Stand{6.9f, true}),
                         [](const ::testing::TestParamInfo<Stand>& info) {
                           return std::to_string(static_cast<int>(info.param.metres * 10)) + "dm" +
                                  (info.param.ahead ? "Ahead" : "Beside");
                         });

TEST(LevelFight, EnemiesHoldFireWhileThePlayerChangesFormAndResumeOnTheBike) {
  LevelProgram level(1);
  level.parkTheCars();
  level.play();
  ss::GameObject* enemy = level.find("Enemies/EnemyRobot0");
  standBefore(level, *enemy, 4.0f);
  level.frames(90);
  auto& ai = *enemy->getComponent<EnemyAI>();
  ASSERT_GT(ai.nextAttack, 0.0) << "the robot has been firing";

  level.tap("Canvas/RobotControls/Transform");
  ASSERT_EQ(level.world().findWithTag("Player"), nullptr) << "both forms are hidden during the change";
  const double lastShot = ai.nextAttack;
  const glm::quat facing = enemy->transform().rotation();
  level.frames(60 * 4 + 50);  // 4.8 s of the 5 s change: four shot intervals
  EXPECT_EQ(ai.nextAttack, lastShot) << "no shot while no player form is active";
  EXPECT_NEAR(std::abs(glm::dot(enemy->transform().rotation(), facing)), 1.0f, 1e-5f) << "nor a turn";

  level.frames(20);
  ASSERT_TRUE(level.shown("Bike"));
  level.frames(30);
  EXPECT_GT(ai.nextAttack, lastShot) << "the bike is shot at again";
}

TEST(LevelFight, AnEnemyRobotAheadOfTheBikeShootsItToo) {
  LevelProgram level(1);
  level.parkTheCars();
  level.play();
  level.tap("Canvas/RobotControls/Transform");
  level.frames(60 * 5 + 30);
  ss::GameObject* bike = level.find("Bike");
  ASSERT_TRUE(bike->activeSelf());
  // The robot walks up to the standing bike and faces it, 4 m ahead of it.
  ss::GameObject* enemy = level.find("Enemies/EnemyRobot0");
  glm::vec3 ahead = bike->transform().forward();
  ahead.y = 0.0f;
  ahead = glm::normalize(ahead);
  const glm::vec3 at = bike->transform().position() + ahead * 4.0f;
  enemy->transform().setPosition({at.x, enemy->transform().position().y, at.z});
  enemy->transform().setRotation(glm::quatLookAtRH(-ahead, glm::vec3(0, 1, 0)));
  auto& health = *bike->getComponent<HealthManager>();
  const float before = health.currentHealth;
  level.frames(60 * 6);
  EXPECT_LE(health.currentHealth, before - 3 * 4.0f) << "most of the robot's shots hit the bike";
}

TEST(LevelFight, TheFirstChangeToTheBikeKeepsTheRobotsHealth) {
  LevelProgram level(1);
  level.parkTheCars();
  level.find("Enemies")->setActive(false);  // nothing else takes health meanwhile
  level.play();
  level.find("Player")->getComponent<HealthManager>()->currentHealth = 37.0f;
  level.tap("Canvas/RobotControls/Transform");
  level.frames(60 * 5 + 60);  // the change, then a second on the bike
  ASSERT_TRUE(level.shown("Bike"));
  EXPECT_FLOAT_EQ(level.find("Bike")->getComponent<HealthManager>()->currentHealth, 37.0f);
  auto* bar = level.find("Canvas/HUD/HealthBar/Fill")->getComponent<ss::Image>();
  EXPECT_NEAR(bar->fillAmount(), 0.37f, 1e-5f) << "the bar shows the bike's health";
}

TEST(LevelFight, TheBikeFiresFromItsOwnOnScreenButton) {
  LevelProgram level(1);
  level.parkTheCars();
  level.find("Enemies")->setActive(false);
  level.input().setTouchForced(true);  // a touch screen: no mouse click fires
  level.play();
  level.tap("Canvas/RobotControls/Transform");
  level.frames(60 * 5 + 10);
  ASSERT_TRUE(level.shown("Bike"));
  ASSERT_TRUE(level.shown("Canvas/BikeControls/Fire"));
  EXPECT_FALSE(level.shown("Canvas/RobotControls/Fire"));
  // The button lies on the screen clear of the bike's other controls.
  const glm::vec4 fire = level.screenRect("Canvas/BikeControls/Fire");
  EXPECT_GE(fire.x, 0.0f);
  EXPECT_GE(fire.y, 0.0f);
  EXPECT_LE(fire.x + fire.z, 1280.0f);
  EXPECT_LE(fire.y + fire.w, 720.0f);
  for (const char* other : {"SteerLeft", "SteerRight", "Throttle", "Brake", "HandBrake", "Transform"}) {
    const glm::vec4 r = level.screenRect(std::string("Canvas/BikeControls/") + other);
    const bool apart = fire.x + fire.z <= r.x || r.x + r.z <= fire.x || fire.y + fire.w <= r.y || r.y + r.w <= fire.y;
    EXPECT_TRUE(apart) << "the fire button overlaps " << other;
  }

  EXPECT_EQ(level.roundsFired("Projectile"), 0);
  level.tap("Canvas/BikeControls/Fire");
  ASSERT_EQ(level.roundsFired("Projectile"), 1) << "a tap fires one round at once";
  // It flies down the road ahead of the bike (where the screen centre lies), not into it.
  ss::GameObject* round = level.firstRound("Projectile");
  ASSERT_NE(round, nullptr);
  const glm::vec3 velocity = round->getComponent<ss::Rigidbody>()->velocity();
  const ss::Transform& bike = level.find("Bike")->transform();
  EXPECT_GT(glm::dot(glm::normalize(velocity), bike.forward()), 0.95f);
  EXPECT_GT(glm::length(velocity), 90.0f);
  level.frames(30);
  level.tap("Canvas/BikeControls/Fire", 30);  // held for half a second: ten rounds a second
  EXPECT_GE(level.roundsFired("Projectile"), 1 + 4) << "one round every 0.1 s (whole frames) while held";
  EXPECT_LE(level.roundsFired("Projectile"), 1 + 6);
}

TEST(LevelFight, SpaceFiresOnlyInPlay) {
  LevelProgram level(1);
  level.parkTheCars();
  level.find("Enemies")->setActive(false);
  level.holdKey(ss::input::Key::Space, 60);
  EXPECT_EQ(level.roundsFired("Projectile"), 0) << "not while the mission statement is open";
  EXPECT_FALSE(level.find("Player")->getComponent<RobotPlay>()->isShooting);

  level.play();
  level.holdKey(ss::input::Key::Space, 45);  // the robot's round leaves 0.6 s after the press
  EXPECT_EQ(level.roundsFired("Projectile"), 1);

  level.frames(120);
  level.tap("Canvas/HUD/PauseButton");
  ASSERT_TRUE(level.shown("Canvas/PauseDialog"));
  const int before = level.roundsFired("Projectile");
  level.holdKey(ss::input::Key::Space, 60);
  EXPECT_FALSE(level.find("Player")->getComponent<RobotPlay>()->isShooting) << "nor under the pause dialog";
  EXPECT_EQ(level.roundsFired("Projectile"), before);
}

}  // namespace
