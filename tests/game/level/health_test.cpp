// Health, damage and death of the player's forms and of enemy robots; contact damage,
// the hit check and building collisions.

#include <gtest/gtest.h>

#include "game/enemies/EnemyAI.h"
#include "game/enemies/NavMeshMovement.h"
#include "game/level/DamageHandler.h"
#include "game/level/GamePlay.h"
#include "game/level/HealthManager.h"
#include "game/level/HitCheck.h"
#include "game/level/hittingBuildings.h"
#include "game/state/Keys.h"
#include "platform/anim/Animation.h"
#include "platform/anim/AnimatorComponent.h"
#include "platform/kits/MiniMapMarker.h"
#include "platform/physics/Rigidbody.h"
#include "tests/game/level/LevelTestHelpers.h"

using leveltest::setupOf;
using leveltest::shown;
using leveltest::startLevel;
using leveltest::textAt;
using ss::testing::GameWorld;
using ss::testing::LevelFixture;

namespace {

// Plays level 1 of the small fixture level and follows health from a hit to its consequences: the
// bar, smoke, death, rewards and wrecks. Hits arrive through ApplyDamage or a collision callback
// called directly, or a test writes currentHealth itself; the next frame then notices the death
// and handles it. For this reason many tests look once before a step and once after it, to tell
// what the hit does from what the frame check does. Several flags and counters are statics shared
// by all components of a class, so a test that sets one affects every object in the level.
class LevelOne : public ::testing::Test {
 protected:
  void SetUp() override {
    startLevel(g, 1);
    setupOf(g).btn_Play();
  }
  ss::GameObject& player() { return *g.find("Player"); }
  HealthManager& playerHealth() { return *player().getComponent<HealthManager>(); }
  ss::GameObject& enemy() { return *g.find("Enemy0"); }
  HealthManager& enemyHealth() { return *enemy().getComponent<HealthManager>(); }
  ss::Image& bar() { return *g.find("Canvas/HUD/HealthBar")->getComponent<ss::Image>(); }
  // The animation flag, which is separate from characterDead: the first is raised by a hit, the
  // second by the frame check, and the building test below has one without the other.
  bool dead() { return player().getComponent<ss::Animator>()->GetBool("isDead"); }
  ss::GameObject* makeObject(const std::string& name, const std::string& tag) {
    ss::GameObject* o = g.world().createObject(name);
    o->setTag(tag);
    return o;
  }

  // A new fixture object is built for each test, so each starts with its own world at full health.
  GameWorld g{LevelFixture{}};
};

}  // namespace

TEST_F(LevelOne, TheBarShowsHealthOverAHundredAndSmokeBelowThirty) {
  const struct {
    float health, fill;
    bool smoke;
  } cases[] = {{100, 1.0f, false},    {35, 0.35f, false}, {30, 0.30f, false},
               {29.5f, 0.295f, true}, {150, 1.0f, false}, {99, 0.99f, false}};
  for (const auto& c : cases) {
    // Written directly rather than through ApplyDamage, so no hit reaction runs and only the
    // per-frame display is tested. The table pins two edges: 30 gives no smoke but 29.5 does, and
    // 150 fills the bar no further than 1.
    playerHealth().currentHealth = c.health;
    playerHealth().characterDead = false;  // look at the bar only
    g.step(0.02f);
    EXPECT_NEAR(bar().fillAmount(), c.fill, 1e-5f) << c.health;
    EXPECT_EQ(g.find("Player/Smoke")->activeSelf(), c.smoke) << c.health;
  }
  // Health may go below zero, but the bar stops at 0. Smoke needs health under 30 and a living
  // player, so it is off here.
  playerHealth().currentHealth = -20.0f;
  g.step(0.02f, 2);
  EXPECT_EQ(bar().fillAmount(), 0.0f);
  EXPECT_FALSE(g.find("Player/Smoke")->activeSelf()) << "no smoke over a dead body";
}

TEST_F(LevelOne, AProjectileHitOf10On35LeavesAQuarterAndSmoke) {
  playerHealth().currentHealth = 35.0f;
  // The return value is the number of components that took the message; exactly one must, or the
  // damage would be applied twice. 35 - 10 leaves 25, which is a quarter of the bar and under the
  // smoke limit of 30.
  EXPECT_EQ(player().sendMessage("ApplyDamage", 10.0f, true), 1);
  g.step(0.02f);
  EXPECT_EQ(playerHealth().currentHealth, 25.0f);
  EXPECT_NEAR(bar().fillAmount(), 0.25f, 1e-6f);
  EXPECT_TRUE(g.find("Player/Smoke")->activeSelf());
}

// Death means health at or below zero. 10 - 10 gives 0 and kills, 10.5 - 10.4 leaves about 0.1 and
// does not, and 10 - 12 gives -2 and kills.
TEST(PlayerDeath, AHitToExactlyZeroKillsAndOneLeavingATenthDoesNot) {
  const struct {
    float health, damage;
    bool dies;
  } cases[] = {{10.0f, 10.0f, true}, {10.5f, 10.4f, false}, {10.0f, 12.0f, true}};
  for (const auto& c : cases) {
    // A new world for each case, so that a death in one case cannot carry over into the next.
    GameWorld g(LevelFixture{});
    startLevel(g, 1);
    ss::GameObject& player = *g.find("Player");
    HealthManager& hm = *player.getComponent<HealthManager>();
    hm.currentHealth = c.health;
    player.sendMessage("ApplyDamage", c.damage, true);
    // Checked before the step: the hit itself raises the animation flag, while characterDead,
    // playerDead and failcount wait for the frame check.
    EXPECT_EQ(player.getComponent<ss::Animator>()->GetBool("isDead"), c.dies) << c.health << " - " << c.damage;
    g.step(0.02f);
    EXPECT_EQ(hm.characterDead, c.dies) << c.health << " - " << c.damage;
    EXPECT_EQ(HealthManager::playerDead, c.dies);
    EXPECT_EQ(HealthManager::failcount, c.dies ? 1 : 0);
  }
}

TEST_F(LevelOne, TwoFatalHitsInOneFrameBothAnimateButTheDeathIsHandledOnce) {
  playerHealth().currentHealth = 50.0f;
  // Health goes from 50 to -10 and then to -70 before a frame runs. Both hits are fatal, so both
  // reach the death reaction and its delayed FinishGame call.
  playerHealth().ApplyDamage(60.0f);
  playerHealth().ApplyDamage(60.0f);
  EXPECT_TRUE(dead());
  EXPECT_TRUE(playerHealth().IsInvoking("FinishGame"));
  // The first frame handles the death and the second must not handle it again, hence one count and
  // one log line.
  g.step(0.5f, 2);
  EXPECT_EQ(HealthManager::failcount, 1);
  EXPECT_EQ(g.log().count("Fail"), 1u);
  g.step(0.5f, 4);  // FinishGame 3 s after the hits
  EXPECT_FALSE(dead());
  EXPECT_TRUE(shown(g, "Canvas/GameOverDialog"));
}

// Unlike the player's, an enemy's fatal hit has no effect of its own beyond the lost health. The
// target is counted on the next frame, so code that reads targetCount straight after a hit still
// sees the old value.
TEST_F(LevelOne, AnEnemyHitOnlyLosesHealthAndItsDeathComesFromTheFrameCheck) {
  enemyHealth().ApplyDamage(100.0f);
  EXPECT_FALSE(enemyHealth().characterDead);
  EXPECT_EQ(GamePlay::targetCount, 0);
  g.step(0.02f);
  EXPECT_TRUE(enemyHealth().characterDead);
  EXPECT_EQ(GamePlay::targetCount, 1);
}

TEST_F(LevelOne, AnEnemyDeathCountsATargetPaysTenAndLiesDeadForThreeSeconds) {
  g.prefs().setInt(keys::CashPref, 200);
  EXPECT_EQ(textAt(g, "Canvas/HUD/TargetText"), "1");
  // Starts the clock for this test: the death is handled in the next frame, and the removal time
  // is measured from there.
  enemyHealth().currentHealth = 0.0f;
  g.step(0.5f);
  EXPECT_EQ(GamePlay::targetCount, 1);
  EXPECT_EQ(g.prefs().getInt(keys::CashPref), 210);
  // The body stays in the scene for three seconds, so everything that would make it think, move or
  // show on the map has to stop now.
  EXPECT_FALSE(enemy().getComponent<EnemyAI>()->isAlive);
  EXPECT_FALSE(enemy().getComponent<ss::NavMeshAgent>()->enabled());
  EXPECT_FALSE(enemy().getComponent<NavMeshMovement>()->enabled());
  EXPECT_EQ(enemy().getComponent<ss::MiniMapMarker>(), nullptr);
  EXPECT_EQ(enemy().getComponent<ss::Animation>()->lastRequested, "death");
  // The counter on screen follows one frame after the count: targetCount is already 1, and this
  // frame turns the text from 1 to 0.
  g.step(0.5f);
  EXPECT_EQ(textAt(g, "Canvas/HUD/TargetText"), "0");
  EXPECT_TRUE(g.log().contains("Finish")) << "the counter reports the win";
  // Four more frames bring the time since death to 2.5 s, with the body still there; the step
  // after them reaches 3 s.
  g.step(0.5f, 4);
  EXPECT_NE(g.find("Enemy0"), nullptr) << "2.5 s after the death";
  g.step(0.5f);
  EXPECT_EQ(g.find("Enemy0"), nullptr) << "3 s after the death";
  EXPECT_EQ(g.prefs().getInt(keys::CashPref), 210) << "paid once";
}

TEST_F(LevelOne, AWreckWithBodiesReplacesTheEnemyInTheSameFrame) {
  enemyHealth().wreckedPrefab = g.world().loadTemplate("templates/wreck.json");
  // Turned so that forward is no longer the default axis. A wreck thrown along a fixed world
  // direction would fail the velocity check.
  enemy().transform().setEulerAngles({0.0f, 90.0f, 0.0f});
  // Position and direction are copied now because the enemy is gone after the step.
  const glm::vec3 at = enemy().transform().position();
  const glm::vec3 forward = enemy().transform().forward();
  enemyHealth().currentHealth = -5.0f;
  g.step(0.02f);
  EXPECT_EQ(g.find("Enemy0"), nullptr);
  ss::GameObject* wreck = g.find("Wreck");
  ASSERT_NE(wreck, nullptr);
  EXPECT_NEAR(glm::distance(wreck->transform().position(), at), 0.0f, 1e-4f);
  // One body on the wreck's root and one on a child, since the push has to reach the whole
  // hierarchy.
  const ss::Rigidbody* bodies[] = {wreck->getComponent<ss::Rigidbody>(),
                                   g.find("Wreck/Arm")->getComponent<ss::Rigidbody>()};
  for (const ss::Rigidbody* body : bodies) {
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(glm::distance(body->velocity(), forward), 0.0f, 1e-5f)
        << "1 m/s along the robot's forward, mass ignored";
  }
  EXPECT_EQ(GamePlay::targetCount, 1);
}

// Only a wreck with rigid bodies takes the enemy's place. With plain debris both are in the scene
// at first, and the enemy goes after the usual delay: six frames of 0.5 s after the death.
TEST_F(LevelOne, AWreckWithoutBodiesLeavesTheEnemyLyingForThreeSeconds) {
  enemyHealth().wreckedPrefab = g.world().loadTemplate("templates/debris.json");
  enemyHealth().currentHealth = 0.0f;
  g.step(0.5f);
  EXPECT_NE(g.find("Debris"), nullptr);
  EXPECT_NE(g.find("Enemy0"), nullptr);
  g.step(0.5f, 6);
  EXPECT_EQ(g.find("Enemy0"), nullptr);
}

TEST_F(LevelOne, EnemyContactDamageIsSuspendedWhileTheHitCheckHoldsACar) {
  ss::GameObject* claw = makeObject("Claw", "EnemyRobot");
  auto* handler = claw->addComponent<DamageHandler>();
  handler->behaviour = DamageHandler::BehaviourAction::enemy;
  handler->applyDamage = 15.0f;
  auto* check = makeObject("HitVolume", "Untagged")->addComponent<HitCheck>();
  ss::GameObject& car = *g.find("Car0");
  ss::GameObject* lamp = makeObject("Lamp", "Untagged");

  // The callbacks are called directly, so no physics step is needed to make contact. Health runs
  // 100, 85, still 85 while the flag is up, then 70.
  handler->OnCollisionEnter({&player()});
  EXPECT_EQ(playerHealth().currentHealth, 85.0f);
  // Only the car may change the flag. The lamp neither raises it by staying nor, further down,
  // clears it by leaving.
  check->OnTriggerStay(*lamp);
  EXPECT_FALSE(HitCheck::hittingEnemy);
  check->OnTriggerStay(car);
  EXPECT_TRUE(HitCheck::hittingEnemy);
  // The flag changes inside the callback, but its log line is written by the check's own frame
  // update.
  g.step(0.02f);
  EXPECT_TRUE(g.log().contains("Hitting Enemy : True"));
  handler->OnCollisionEnter({&player()});
  EXPECT_EQ(playerHealth().currentHealth, 85.0f);
  check->OnTriggerExit(*lamp);
  EXPECT_TRUE(HitCheck::hittingEnemy);
  check->OnTriggerExit(car);
  EXPECT_FALSE(HitCheck::hittingEnemy);
  g.step(0.02f);
  EXPECT_TRUE(g.log().contains("Hitting Enemy : False"));
  handler->OnCollisionEnter({&player()});
  EXPECT_EQ(playerHealth().currentHealth, 70.0f);
  handler->OnCollisionEnter({lamp});
  EXPECT_EQ(playerHealth().currentHealth, 70.0f) << "only objects tagged Player";
}

TEST_F(LevelOne, TheHitCheckWritesItsLineOnlyWhenTheFlagChanges) {
  auto* check = makeObject("HitVolume", "Untagged")->addComponent<HitCheck>();
  ss::GameObject& car = *g.find("Car0");
  g.step(0.02f);
  EXPECT_TRUE(g.log().contains("Hitting Enemy : False")) << "a check's first frame tells the flag";
  g.log().clear();
  for (int i = 0; i < 5; ++i) g.step(0.02f);
  EXPECT_FALSE(g.log().containsFragment("Hitting Enemy")) << "frames that change nothing write nothing";
  // The stay callback repeats for as long as the car is inside. Five calls must still give one
  // line for each check.
  for (int i = 0; i < 5; ++i) {
    check->OnTriggerStay(car);
    g.step(0.02f);
  }
  // Every check in the level shares the flag, so each tells the change once.
  const std::size_t checks = g.log().count("Hitting Enemy : True");
  EXPECT_GE(checks, 1u);
  // The flag falls once, so the number of False lines must match the True lines: one for each
  // check in the level.
  check->OnTriggerExit(car);
  for (int i = 0; i < 5; ++i) g.step(0.02f);
  EXPECT_EQ(g.log().count("Hitting Enemy : False"), checks);
  EXPECT_EQ(g.log().count("Hitting Enemy : True"), checks);
}

TEST_F(LevelOne, APlayerHandlerNeverHitsAndAMissingReceiverIsTheSendersError) {
  ss::GameObject* fist = makeObject("Fist", "Player");
  auto* handler = fist->addComponent<DamageHandler>();
  handler->behaviour = DamageHandler::BehaviourAction::player;
  g.step(0.02f);
  // Raised to show that even with a car held, a collision by a player handler sends nothing.
  HitCheck::hittingEnemy = true;
  handler->OnCollisionEnter({g.find("Car0")});
  EXPECT_FALSE(handler->inHitCondition);
  EXPECT_FALSE(g.log().contains("SendMessage ApplyDamage has no receiver!")) << "nothing was sent";

  // Lowered again, because a raised flag suspends enemy contact damage and the handler below would
  // then send no message.
  HitCheck::hittingEnemy = false;
  // Tagged Player, so the handler picks it as a victim, but without a HealthManager to receive the
  // damage.
  ss::GameObject* dummy = makeObject("Dummy", "Player");
  auto* enemyHandler = makeObject("Spike", "Untagged")->addComponent<DamageHandler>();
  enemyHandler->OnCollisionEnter({dummy});
  EXPECT_TRUE(g.log().contains("SendMessage ApplyDamage has no receiver!"));
}

TEST_F(LevelOne, ABuildingRamAtFiveHealthKillsWithoutTheDeathAnimation) {
  auto* ram = player().addComponent<hittingBuildings>();
  ram->hm = &playerHealth();
  ss::GameObject* wall = makeObject("Wall", "building");
  ss::GameObject* tree = makeObject("Tree", "Untagged");
  ram->OnCollisionEnter({tree});
  EXPECT_EQ(playerHealth().currentHealth, 100.0f);
  // A ram costs 10 health, so 5 becomes -5. The earlier tree collision shows that only objects
  // tagged building cost anything.
  playerHealth().currentHealth = 5.0f;
  ram->OnCollisionEnter({wall});
  EXPECT_EQ(playerHealth().currentHealth, -5.0f);
  // The ram lowers health without going through the hit reaction, so the frame check finds the
  // death, counts it as a failure and leaves isDead unset.
  g.step(0.02f);
  EXPECT_TRUE(playerHealth().characterDead);
  EXPECT_FALSE(dead()) << "no isDead animation";
  EXPECT_EQ(HealthManager::failcount, 1);
}

// 100 + 25 gives 125, above the starting maximum. The bar still shows full, as its 150 case above
// has it.
TEST_F(LevelOne, HealthIncrementAddsToThePlayerWithoutACap) {
  setupOf(g).HealthIncrement(25);
  EXPECT_EQ(playerHealth().currentHealth, 125.0f);
}

TEST(HealthStart, EveryHealthComponentClearsThePlayerDeadFlagAndStartsFull) {
  GameWorld g(LevelFixture{});
  // Raised before the level loads, as if left over from a lost attempt. The new level has to clear
  // it, or the player would start out dead.
  HealthManager::playerDead = true;
  startLevel(g, 1);
  EXPECT_FALSE(HealthManager::playerDead);
  HealthManager& hm = *g.find("Player")->getComponent<HealthManager>();
  EXPECT_EQ(hm.currentHealth, hm.maxHealth);
  EXPECT_EQ(hm.MainCamera.get(), g.find("MainCamera"));
}
