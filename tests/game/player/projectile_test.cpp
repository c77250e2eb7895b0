// Projectiles: what a hit does by the hit object's tag (real physics), damage to the
// player by mission, the effects each kind of hit leaves, and the 5-second lifetime.

#include <gtest/gtest.h>

#include "game/level/CarDestruction.h"
#include "game/level/HealthManager.h"
#include "game/menus/LevelSelection.h"
#include "platform/physics/Rigidbody.h"
#include "tests/game/player/PlayerTestScene.h"

using namespace playertest;

namespace {

// Exercises projectiles in two ways. Some tests launch a shot with fire() and let installed
// physics carry it into a collider; others leave it at zero speed and pass a hand-made collision
// straight to OnCollisionEnter, so damage and effects can be checked without a real contact. The
// chosen level reaches the script through the static LevelSelection::LevelSelect, so a test that
// depends on it sets it before the shot's first frame. Results are read back from health, the
// wreck flag, counts of live objects by name, and the log.
constexpr float kDt = 1.0f / 60.0f;

/// Spawns the game's projectile at `position` flying along world `direction` at 100 m/s.
BulletScript* fire(ss::testing::GameWorld& g, glm::vec3 position, glm::vec3 direction, float speed = 100.0f) {
  // The look rotation turns the shot's -Z axis onto the direction. With +Y as the up vector, the
  // direction must be neither zero nor vertical, or the rotation is undefined.
  const glm::quat facing = glm::quatLookAtRH(glm::normalize(direction), glm::vec3(0, 1, 0));
  ss::GameObject* shot = g.world().instantiate(g.world().loadTemplate("templates/projectile.json"), position, facing);
  // The direction is normalized so that the speed argument alone sets the magnitude: the default
  // covers about 1.67 m per 1/60 s frame, and a speed of 0 leaves the shot without velocity.
  shot->getComponent<ss::Rigidbody>()->setVelocity(glm::normalize(direction) * speed);
  // The five-second lifetime is scheduled here, at launch. A hit that destroys the projectile
  // earlier simply comes first.
  g.world().destroy(shot, 5.0f);
  return shot->getComponent<BulletScript>();
}

// Neither lookup is checked, so the path must exist and the object must carry a HealthManager.
float healthOf(ss::testing::GameWorld& g, const std::string& path) {
  return g.find(path)->getComponent<HealthManager>()->currentHealth;
}

}  // namespace

TEST(ProjectileDamage, PlayerDamageFollowsTheMissionOfTheSelectedLevel) {
  struct Case {
    int level;
    float damage;
  };
  // Both ends of each five-level band are covered: 1 to 5 expect 4, and every further band adds 2,
  // up to 14 for 26 to 30. Levels outside 1 to 30 expect 4, the base value passed in.
  const Case cases[] = {{1, 4},   {3, 4},   {5, 4},   {6, 6},   {10, 6},  {11, 8}, {15, 8}, {16, 10},
                        {20, 10}, {21, 12}, {25, 12}, {26, 14}, {30, 14}, {0, 4},  {31, 4}, {-3, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    EXPECT_FLOAT_EQ(BulletScript::playerDamageForLevel(c.level, 4.0f), c.damage);
  }
  // The first frame of a spawned projectile applies the table to its scene value.
  for (const Case& c : {Case{3, 4}, Case{6, 6}, Case{30, 14}}) {
    ss::testing::GameWorld g;
    // The level has to be in place before the step below, because the script works out its damage
    // on its first frame.
    LevelSelection::LevelSelect = c.level;
    BulletScript* shot = fire(g, {0, 50, 0}, {0, 0, 1});
    g.step(kDt);
    EXPECT_FLOAT_EQ(shot->palyerDamage, c.damage) << "level " << c.level;
    EXPECT_FLOAT_EQ(shot->enemyDamage, 26.0f) << "the enemy damage comes from the scene only";
  }
}

// One target per tag. The test overwrites the target's position, and wreckedAfter matters only
// where the target has a CarDestruction.
struct TagCase {
  const char* name;
  json target;        // an object at (0, 0, -15)
  float healthAfter;  // -1: no HealthManager on the target
  bool wreckedAfter;
};

class ProjectileHit : public ::testing::TestWithParam<TagCase> {};

TEST_P(ProjectileHit, ActsOnItsFirstHitByTagAndDisappears) {
  const TagCase& c = GetParam();
  ss::testing::GameWorld g;
  installSystems(g);
  // Level 2 lies in the first damage band, so a hit costs the player 4 and leaves 96 of 100. An
  // enemy loses 26 whatever the level and ends at 74.
  LevelSelection::LevelSelect = 2;
  json target = c.target;
  target["position"] = {0, 0, -15};
  build(g, json::array({target}));
  g.step(kDt);
  // A height of 1.2 falls within each target's collider as placed; the lowest one, the car's box,
  // spans 0.1 to 1.6.
  fire(g, {0, 1.2f, 0}, {0, 0, -1});
  // The flight of 15 m at 100 m/s takes about 0.15 s. The cap of 60 frames is 1 s, far short of
  // the five-second lifetime, so a shot that missed would still be counted below instead of
  // passing for a hit.
  for (int i = 0; i < 60 && projectiles(g) > 0; ++i) g.step(kDt);

  EXPECT_EQ(projectiles(g), 0) << "the projectile removes itself at its hit";
  EXPECT_GE(countNamed(g, "Hit"), 1) << "a hit effect";
  ss::GameObject* hit = g.find("Target");
  if (c.healthAfter >= 0.0f) {
    EXPECT_FLOAT_EQ(hit->getComponent<HealthManager>()->currentHealth, c.healthAfter);
  }
  if (auto* car = hit->getComponent<CarDestruction>()) {
    EXPECT_EQ(car->isDestroyed, c.wreckedAfter);
  }
  EXPECT_FALSE(g.log().containsFragment("has no receiver"));
}

// The building carries a HealthManager too, so its unchanged 100 shows that the tag decides the
// damage, not the component. The case names become test name suffixes and must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    ByTag, ProjectileHit,
    ::testing::Values(
        TagCase{"PlayerRobot",
                tagged(object("Target", json::array({{{"type", "HealthManager"}, {"behaviour", 0}},
                                                     {{"type", "CharacterController"},
                                                      {"radius", 0.5},
                                                      {"height", 2.5},
                                                      {"center", {0, 1.25, 0}}}})),
                       "Player"),
                96.0f, false},
        TagCase{
            "EnemyRobot",
            tagged(object("Target", json::array({{{"type", "HealthManager"}, {"behaviour", 1}},
                                                 {{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
                                                 {{"type", "CapsuleCollider"},
                                                  {"radius", 0.6},
                                                  {"height", 2.5},
                                                  {"center", {0, 1.25, 0}}}})),
                   "EnemyRobot"),
            74.0f, false},
        TagCase{
            "EnemyCar",
            tagged(object("Target",
                          json::array({{{"type", "CarDestruction"}},
                                       {{"type", "Rigidbody"}, {"mass", 900}, {"freezeRotationXZ", true}},
                                       {{"type", "BoxCollider"}, {"size", {2, 1.5, 4}}, {"center", {0, 0.85, 0}}}})),
                   "EnemyCar"),
            -1.0f, true},
        TagCase{"Building",
                tagged(object("Target",
                              json::array({{{"type", "HealthManager"}, {"behaviour", 1}},
                                           {{"type", "BoxCollider"}, {"size", {10, 10, 2}}, {"center", {0, 5, 0}}}})),
                       "building"),
                100.0f, false}),
    [](const ::testing::TestParamInfo<TagCase>& info) { return std::string(info.param.name); });

class ProjectileEffects : public ::testing::Test {
 protected:
  void SetUp() override {
    installSystems(g);
    // None of these objects has a collider, so physics reports no contact with them and the tests
    // supply their own. Dummy has the player's tag but no HealthManager, which makes it a target
    // with no damage receiver.
    build(g, json::array(
                 {tagged(at(object("Enemy", json::array({{{"type", "HealthManager"}, {"behaviour", 1}}})), 0, 0, -30),
                         "EnemyRobot"),
                  tagged(at(object("Dummy"), 0, 0, -40), "Player"),
                  tagged(at(object("Car", json::array({{{"type", "CarDestruction"},
                                                        {"Fire", {{"template", "templates/fire.json"}}}}})),
                            20, 0, -30),
                         "EnemyCar")}));
    g.step(kDt);
  }
  ss::Collision contactWith(const std::string& path) {
    ss::Collision c;
    c.other = g.find(path);
    c.contacts.push_back({glm::vec3(1, 2, 3), glm::vec3(0, 0, 1)});
    return c;
  }
  ss::testing::GameWorld g;
};

TEST_F(ProjectileEffects, AContactLeavesOneTimedEffectAndOnlyTheFirstContactCounts) {
  BulletScript* shot = fire(g, {0, 50, 0}, {0, 0, 1}, 0.0f);
  shot->OnCollisionEnter(contactWith("Enemy"));
  // Destruction is only requested at the first contact, so the object still exists and can be told
  // of a second one in the same frame. Counting both would leave 48 instead of 74.
  shot->OnCollisionEnter(contactWith("Enemy"));
  EXPECT_TRUE(shot->fireHit);
  EXPECT_TRUE(shot->gameObject().destroyRequested());
  EXPECT_FLOAT_EQ(healthOf(g, "Enemy"), 74.0f) << "one hit's damage";
  ASSERT_EQ(countNamed(g, "Hit"), 1);
  // Five frames of 0.5 s reach 2.5 s and the sixth reaches 3 s exactly, since 0.5 adds up without
  // rounding.
  g.step(0.5f, 5);
  EXPECT_EQ(countNamed(g, "Hit"), 1) << "2.5 s";
  g.step(0.5f);
  EXPECT_EQ(countNamed(g, "Hit"), 0) << "removed 3 s later";
}

TEST_F(ProjectileEffects, ALiveCarIsWreckedOnceAndAWreckIsLeftAlone) {
  fire(g, {0, 50, 0}, {0, 0, 1}, 0.0f)->OnCollisionEnter(contactWith("Car"));
  EXPECT_TRUE(g.find("Car")->getComponent<CarDestruction>()->isDestroyed);
  g.step(kDt);
  ASSERT_EQ(countNamed(g, "Fire"), 1);
  // A second projectile is needed because the first one ignores further contacts. If the wreck
  // were destroyed again, a second Fire would be counted.
  fire(g, {0, 50, 0}, {0, 0, 1}, 0.0f)->OnCollisionEnter(contactWith("Car"));
  g.step(kDt);
  EXPECT_EQ(countNamed(g, "Fire"), 1) << "Destroy is not called on a wreck";
}

TEST_F(ProjectileEffects, AMissingDamageReceiverIsLoggedAndTheProjectileStillGoes) {
  BulletScript* shot = fire(g, {0, 50, 0}, {0, 0, 1}, 0.0f);
  shot->OnCollisionEnter(contactWith("Dummy"));
  EXPECT_TRUE(g.log().contains("SendMessage ApplyDamage has no receiver!"));
  EXPECT_TRUE(shot->gameObject().destroyRequested());
}

TEST_F(ProjectileEffects, ALookAheadHitLeavesTwoEffectsOneOfThemForGood) {
  // The wall's near face is at z = -0.9, and the shot waits at z = 0 with no speed. It cannot fly
  // there, so a hit within one frame has to come from looking ahead.
  build(g, json::array({tagged(
               at(object("Wall", json::array({{{"type", "BoxCollider"}, {"size", {4, 4, 0.2}}}})), 0, 50, -1.0f),
               "building")}));
  fire(g, {0, 50, 0}, {0, 0, -1}, 0.0f);
  g.step(kDt);
  EXPECT_EQ(projectiles(g), 0);
  EXPECT_EQ(countNamed(g, "Hit"), 2) << "one at the wall, one at the hit point";
  // Seven frames of 0.5 s make 3.5 s, past the 3 s removal of the timed effect.
  g.step(0.5f, 7);
  EXPECT_EQ(countNamed(g, "Hit"), 1) << "the hit point's effect is removed after 3 s, the other stays";
}

TEST(ProjectileLifetime, AProjectileThatTouchesNothingIsGoneAfterFiveSeconds) {
  ss::testing::GameWorld g;
  installSystems(g);
  fire(g, {0, 10, 0}, {0, 0, 1});
  // The checks sit at 4.9 s and 5.1 s, on either side of the limit, because sums of 0.1 are not
  // exact and a check at 5.0 s could fall on either side.
  g.step(0.1f, 49);
  EXPECT_EQ(projectiles(g), 1) << "4.9 s";
  g.step(0.1f, 2);
  EXPECT_EQ(projectiles(g), 0) << "5.1 s";
  EXPECT_EQ(countNamed(g, "Hit"), 0);
}
