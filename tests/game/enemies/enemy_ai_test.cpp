// Enemy robot behaviour: patrol, stand and turn, or shoot, by the distance to the player;
// the shot interval from the "shoot" clip; no firing at a dead player, nothing from a
// dead robot; a paused clock.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "game/enemies/EnemyAI.h"
#include "game/enemies/NavMeshMovement.h"
#include "game/level/HealthManager.h"
#include "game/player/BulletScript.h"
#include "platform/anim/Animation.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"
#include "tests/support/GameWorld.h"

namespace {

using nlohmann::json;
// The frame counts and turn fractions below are worked out from this frame time, so changing it
// means working them out again.
constexpr float kDt = 0.02f;

json object(const std::string& name, json components = json::array(), json children = json::array()) {
  return json{{"name", name}, {"components", std::move(components)}, {"children", std::move(children)}};
}

/// The enemy at the origin facing -Z; the player `distance` metres away along +X.
struct EnemyScene {
  explicit EnemyScene(float distance) {
    ss::AnimationSystem::install(g.world());
    // References such as "Enemy/Muzzle" and "Path" are object names joined into paths. Renaming an
    // object here also means changing the references and the find() calls that use the name.
    json enemy = object("Enemy",
                        json::array({{{"type", "EnemyAI"},
                                      {"bulletPrefab", {{"template", "templates/enemy_projectile.json"}}},
                                      {"bulletSpawn", {{"ref", "Enemy/Muzzle"}}}},
                                     {{"type", "NavMeshAgent"}},
                                     {{"type", "NavMeshMovement"}, {"MovingPoints", {{"ref", "Path"}}}},
                                     {{"type", "Animation"}, {"clips", "enemy.clips.json"}}}),
                        json::array({object("ReferenceMovingPoint"), object("Muzzle")}));
    enemy["tag"] = "EnemyRobot";
    // Index 1 is the muzzle because ReferenceMovingPoint is listed first. The offset puts it to
    // the side, raised, and ahead of the robot, which faces -Z.
    enemy["children"][1]["position"] = {0.6, 1.2, -0.8};
    json player = object("Player");
    player["tag"] = "Player";
    // Placing the player along +X makes the starting angle 90 degrees at every distance, so the
    // turning tests can share their numbers.
    player["position"] = {distance, 0, 0};
    json path = object("Path", json::array(), json::array({object("P0"), object("P1")}));
    path["children"][1]["position"] = {0, 0, -30};
    g.world().build(json::array({enemy, player, path}), "enemy-test", nullptr, false);
  }
  void step(int frames = 1) { g.step(kDt, frames); }
  EnemyAI& ai() { return *g.find("Enemy")->getComponent<EnemyAI>(); }
  bool patrolling() {
    ss::GameObject* e = g.find("Enemy");
    const bool patrol = e->getComponent<NavMeshMovement>()->enabled();
    // The check sits in the helper, so each test that asks about the patrol also verifies that the
    // two components agree.
    EXPECT_EQ(patrol, e->getComponent<ss::NavMeshAgent>()->enabled()) << "patrol and agent switch together";
    return patrol;
  }
  std::string clip() { return g.find("Enemy")->getComponent<ss::Animation>()->lastRequested; }
  int shots() {
    int n = 0;
    // Counts projectiles that still exist, not shots ever fired: one that has expired drops out.
    // Tests comparing counts must therefore stay within a projectile's lifetime.
    for (const auto& o : g.world().objects()) n += !o->destroyRequested() && o->getComponent<BulletScript>() != nullptr;
    return n;
  }
  /// Degrees between the enemy's forward and the direction to the player.
  float angleToPlayer() {
    const glm::vec3 to =
        glm::normalize(g.find("Player")->transform().position() - g.find("Enemy")->transform().position());
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos returns
    // NaN; the clamp prevents that.
    return glm::degrees(std::acos(std::clamp(glm::dot(g.find("Enemy")->transform().forward(), to), -1.0f, 1.0f)));
  }

  ss::testing::GameWorld g;
};

}  // namespace

TEST(EnemyAIBehaviour, DistanceBandsChoosePatrolWatchOrAttack) {
  struct Case {
    float distance;
    bool patrol;
    bool fires;
    const char* clip;
  };
  // The pairs 7 / 7.01 and 20 / 20.01 pin the edges: both limits belong to the nearer band, so
  // exactly 7 still shoots and exactly 20 still watches.
  const Case cases[] = {
      {3.0f, false, true, "shoot"},  {7.0f, false, true, "shoot"},  {7.01f, false, false, "idle"},
      {20.0f, false, false, "idle"}, {20.01f, true, false, "walk"}, {60.0f, true, false, "walk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("distance " + std::to_string(c.distance));
    EnemyScene e(c.distance);
    // Taken before the first step, while the robot still faces -Z, so it is 90 degrees. One frame
    // of turning takes off about 10.8, well over the 1 degree asked for below.
    const float before = e.angleToPlayer();
    e.step();
    EXPECT_EQ(e.patrolling(), c.patrol);
    EXPECT_EQ(e.shots(), c.fires ? 1 : 0);
    EXPECT_EQ(e.clip(), c.clip);
    if (c.patrol)
      EXPECT_NEAR(e.angleToPlayer(), before, 1e-3f) << "a patrolling robot does not turn to the player";
    else
      EXPECT_LT(e.angleToPlayer(), before - 1.0f) << "an engaged robot turns toward the player";
    EXPECT_NEAR(glm::length(e.g.find("Enemy")->transform().position()), 0.0f, 1e-6f) << "it never walks to the player";
  }
}

TEST(EnemyAIBehaviour, TurnsByAFractionOfSixTimesTheFrameTimeAndSteppingBackOutResumesThePatrol) {
  EnemyScene e(10.0f);
  e.step();
  // One frame of 0.02 s turns 12 % of the way from facing -Z (90 degrees away) toward +X.
  EXPECT_NEAR(e.angleToPlayer(), 90.0f * (1.0f - 0.12f), 0.5f);
  // Each frame leaves 88 % of the angle, so after a hundred more practically nothing of the 90
  // degrees remains.
  e.step(100);
  EXPECT_LT(e.angleToPlayer(), 0.5f);
  // 30 m is beyond the 20 m limit, and a single frame must be enough to go back to patrolling.
  e.g.find("Player")->transform().setPosition({30, 0, 0});
  e.step();
  EXPECT_TRUE(e.patrolling()) << "no hysteresis";
  EXPECT_EQ(e.clip(), "walk");
}

TEST(EnemyAIBehaviour, ShotsLeaveTheMuzzleTheShootClipsLengthApart) {
  EnemyScene e(5.0f);
  e.step();
  ASSERT_EQ(e.shots(), 1) << "the first attack fires at once";
  BulletScript* first = nullptr;
  for (const auto& o : e.g.world().objects())
    if (auto* b = o->getComponent<BulletScript>()) first = b;
  ASSERT_NE(first, nullptr);
  const ss::Transform& muzzle = e.g.find("Enemy/Muzzle")->transform();
  // At 100 m/s a round covers 2 m a frame, so this holds only because it is checked in the very
  // frame of the shot.
  EXPECT_NEAR(glm::distance(first->transform().position(), muzzle.position()), 0.0f, 1e-4f);
  EXPECT_GT(glm::dot(first->transform().forward(), muzzle.forward()), 0.9999f);
  const glm::vec3 v = first->gameObject().getComponent<ss::Rigidbody>()->velocity();
  EXPECT_NEAR(glm::distance(v, muzzle.forward() * 100.0f), 0.0f, 1e-2f) << "forward x 5000 x the 0.02 s fixed step";

  // With the first step this makes 60 frames. The second shot is checked three frames later, which
  // leaves room for rounding in the summed frame times.
  e.step(59);  // 1.20 s
  EXPECT_NEAR(e.ai().attackRate, 1.2, 1e-6) << "the length of the clip \"shoot\"";
  EXPECT_EQ(e.shots(), 1);
  e.step(3);  // 1.26 s
  EXPECT_EQ(e.shots(), 2) << "the next shot 1.2 s after the first";
  // These reach frame 121, or 2.42 s, with no third shot yet; the three after them reach 2.48 s,
  // by when it must have come.
  e.step(58);
  EXPECT_EQ(e.shots(), 2);
  e.step(3);
  EXPECT_EQ(e.shots(), 3);
}

TEST(EnemyAIBehaviour, ADeadPlayerIsWatchedButNotShotAndADeadRobotDoesNothing) {
  {
    EnemyScene e(4.0f);
    // The flag is static, so it is set on the class and before the first step; otherwise the robot
    // would fire at once at 4 m.
    HealthManager::playerDead = true;
    const float before = e.angleToPlayer();
    e.step(10);
    EXPECT_EQ(e.shots(), 0);
    // Ten frames leave 0.88 to the tenth power, about 28 %, of the 90 degrees, so the angle falls
    // to about 25.
    EXPECT_LT(e.angleToPlayer(), before - 10.0f) << "keeps turning";
    EXPECT_FALSE(e.patrolling());
  }
  {
    EnemyScene e(0.5f);
    e.step();
    e.ai().isAlive = false;
    const glm::quat facing = e.g.find("Enemy")->transform().rotation();
    const int shotsBefore = e.shots();
    // The player moves to the other side but stays in shooting range, so a living robot would both
    // turn and fire during the next frames.
    e.g.find("Player")->transform().setPosition({0, 0, 0.5f});
    // 200 frames are 4 s, less than the 5 s a round lives, so the earlier shot still counts and
    // the two totals can be compared.
    e.step(200);
    EXPECT_EQ(e.shots(), shotsBefore);
    EXPECT_NEAR(glm::dot(e.g.find("Enemy")->transform().rotation(), facing), 1.0f, 1e-5f);
  }
}

TEST(EnemyAIBehaviour, APausedClockHoldsTheTurnAndAllowsOnlyAShotAlreadyDue) {
  EnemyScene e(5.0f);
  e.step();
  ASSERT_EQ(e.shots(), 1);
  e.step(70);  // the next shot is due
  const int due = e.shots();
  e.g.world().setTimeScale(0.0f);
  // The player now stands behind the robot's starting direction, so a turn that ignored the time
  // scale would show clearly. With a frame time of 0 the turning fraction is 0 as well.
  e.g.find("Player")->transform().setPosition({0, 0, 5});
  const glm::quat facing = e.g.find("Enemy")->transform().rotation();
  e.step(100);
  EXPECT_NEAR(std::abs(glm::dot(e.g.find("Enemy")->transform().rotation(), facing)), 1.0f, 1e-5f) << "no turning";
  EXPECT_LE(e.shots(), due + 1) << "at most the one shot whose interval had run out";
}

TEST(EnemyAIBehaviour, WithoutAnActivePlayerTheRobotSkipsItsFramesAndKeepsItsTarget) {
  // Both player forms are hidden while the robot turns into the bike: the enemy neither
  // turns toward where the player stood nor shoots there, and picks the player up again.
  EnemyScene e(5.0f);
  e.step();
  ASSERT_EQ(e.shots(), 1);
  e.g.find("Player")->setActive(false);
  const glm::quat facing = e.g.find("Enemy")->transform().rotation();
  e.step(150);  // 3 s: more than two shot intervals
  // The robot keeps its reference while the player is inactive, so it can resume as soon as the
  // same object is active again.
  EXPECT_EQ(e.ai().target.get(), e.g.find("Player"));
  EXPECT_EQ(e.shots(), 1) << "no shot beyond the first (which lives 5 s)";
  EXPECT_NEAR(std::abs(glm::dot(e.g.find("Enemy")->transform().rotation(), facing)), 1.0f, 1e-6f) << "no turning";
  EXPECT_FALSE(e.patrolling()) << "the patrol is not resumed either";

  e.g.find("Player")->setActive(true);
  const float before = e.angleToPlayer();
  e.step();
  // The first round is still in flight after about 3 s, so 2 means exactly one new shot: intervals
  // missed while the player was hidden are not made up for.
  EXPECT_EQ(e.shots(), 2) << "the interval has run out: it fires at once";
  EXPECT_LT(e.angleToPlayer(), before);
}
