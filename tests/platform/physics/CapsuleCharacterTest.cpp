// The capsule character (the character controller backend) against real Bullet geometry.

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>

#include "platform/physics/CapsuleCharacter.h"
#include "platform/physics/PhysicsWorld.h"

namespace ss::physics {
namespace {

constexpr float kRadius = 0.4f;
constexpr float kHeight = 1.8f;
// The gap the capsule keeps from surfaces. It is part of every expected position: a standing
// centre is at 1.8 / 2 + 0.02 = 0.92.
constexpr float kSkin = 0.02f;
// Centre height of a capsule standing on y = 0.
constexpr float kStandingY = kHeight / 2 + kSkin;

// A floor at y = 0, a wall whose face is the plane z = -3, and two steps across the +X
// path: 0.3 m high at z = 5 and 1 m high at z = 12, both starting at x = 4.
class CharacterScene : public ::testing::Test {
 protected:
  // The last argument of each add is a user handle, 1 to 4, and the character gets 99, so hits and
  // events can be traced back to their body.
  void SetUp() override {
    floor = add({0, -0.5f, 0}, {20, 0.5f, 20}, 1);
    wall = add({0, 2, -3.25f}, {10, 2, 0.25f}, 2);
    // The top is at 0.15 + 0.15 = 0.3 m, below the 0.4 m step offset, while the next box reaches 1
    // m. In Z they span 3 to 7 and 10 to 14, so a walk along one lane never meets the other step.
    add({5, 0.15f, 5}, {1, 0.15f, 2}, 3);
    add({5, 0.5f, 12}, {1, 0.5f, 2}, 4);
    CharacterSettings s;
    s.radius = kRadius;
    s.height = kHeight;
    s.stepOffset = 0.4f;
    s.skinWidth = kSkin;
    s.slopeLimitDegrees = 45.0f;
    s.userHandle = 99;
    character = std::make_unique<CapsuleCharacter>(world, s);
  }

  // `half` holds half extents, so the floor, centred at y = -0.5 with half height 0.5, has its top
  // at 0.
  BodyId add(glm::vec3 position, glm::vec3 half, std::uint64_t user) {
    BodySettings s;
    s.shape = ShapeSettings::box(half);
    s.position = position;
    s.userHandle = user;
    return world.createBody(s);
  }

  /// Moves `frames` times by `perFrame` plus a constant fall of 0.1 m, as a caller with gravity would.
  void walk(glm::vec3 perFrame, int frames, std::vector<CharacterHit>* allHits = nullptr) {
    for (int i = 0; i < frames; ++i) {
      character->move(perFrame + glm::vec3(0, -0.1f, 0));
      // Collected after each move and not once at the end, so that a contact made in any frame is
      // kept.
      if (allHits) allHits->insert(allHits->end(), character->hits().begin(), character->hits().end());
    }
  }

  // Members are destroyed in reverse order, so the character goes before the world it was created
  // in.
  PhysicsWorld world;
  BodyId floor, wall;
  std::unique_ptr<CapsuleCharacter> character;
};

TEST_F(CharacterScene, LandsAndIsGroundedOnTheFloor) {
  character->setPosition({0, 1.5f, 0});
  // This leaves the centre at 1.2, still 0.28 above standing height. The five moves that follow
  // can fall 0.5 m, enough to land.
  character->move({0, -0.3f, 0});
  EXPECT_FALSE(character->isGrounded()) << "still in the air";
  walk({0, 0, 0}, 5);
  EXPECT_TRUE(character->isGrounded());
  EXPECT_NEAR(character->position().y, kStandingY, 0.01f);
  ASSERT_FALSE(character->hits().empty());
  const CharacterHit& hit = character->hits().back();
  EXPECT_EQ(hit.body, floor);
  EXPECT_EQ(hit.userHandle, 1u);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
  EXPECT_NEAR(hit.moveDirection.y, -1.0f, 1e-3f);
}

TEST_F(CharacterScene, SlidesAlongAWallWhenPushedDiagonallyIntoIt) {
  character->setPosition({0, kStandingY, -2});
  std::vector<CharacterHit> hits;
  // The push adds up to 5 m on each axis, but the wall stops Z after 0.58 m, at -3 + 0.4 + 0.02 =
  // -2.58. X should go on to nearly 5.
  walk({0.1f, 0, -0.1f}, 50, &hits);
  const glm::vec3 p = character->position();
  EXPECT_NEAR(p.z, -3 + kRadius + kSkin, 0.02f) << "pressed against the wall, not through it";
  EXPECT_GT(p.x, 4.0f) << "kept the sideways part of the push";
  EXPECT_NEAR(p.y, kStandingY, 0.02f);
  EXPECT_TRUE(character->isGrounded());
  const auto wallHit = std::find_if(hits.begin(), hits.end(), [&](const CharacterHit& h) { return h.body == wall; });
  ASSERT_NE(wallHit, hits.end());
  EXPECT_NEAR(wallHit->normal.z, 1.0f, 1e-2f);
  EXPECT_NEAR(wallHit->point.z, -3.0f, 1e-2f);
  EXPECT_LT(wallHit->moveDirection.z, 0.0f);
}

struct StepCase {
  const char* name;
  float laneZ;
  float stepHeight;
  bool climbs;
};
// GoogleTest finds this overload by argument-dependent lookup; without it, a failing case would be
// printed as raw bytes.
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

// CharacterScene is already a test class, so only the parameter interface is added. TestWithParam
// would bring in a second Test base.
class CharacterSteps : public CharacterScene, public ::testing::WithParamInterface<StepCase> {};

TEST_P(CharacterSteps, ClimbsOnlyStepsBelowTheStepOffset) {
  const StepCase& c = GetParam();
  character->setPosition({2, kStandingY, c.laneZ});
  walk({0.05f, 0, 0}, 80);  // 4 m toward +X; the step starts at x = 4
  const glm::vec3 p = character->position();
  EXPECT_TRUE(character->isGrounded());
  if (c.climbs) {
    EXPECT_GT(p.x, 5.5f);
    // The walk ends near x = 6, the far edge of the step, so the capsule still stands on its top,
    // at 0.3 + 0.92 = 1.22.
    EXPECT_NEAR(p.y, c.stepHeight + kStandingY, 0.02f);
  } else {
    EXPECT_NEAR(p.x, 4 - kRadius - kSkin, 0.02f) << "stopped at the face of the step";
    EXPECT_NEAR(p.y, kStandingY, 0.02f);
  }
  EXPECT_NEAR(p.z, c.laneZ, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Physics, CharacterSteps,
                         ::testing::Values(StepCase{"lowStep", 5.0f, 0.3f, true},
                                           StepCase{"highStep", 12.0f, 1.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CharacterScene, TriggersSeeTheCharacterAndRaysHitIt) {
  BodySettings zone;
  zone.shape = ShapeSettings::box({1, 1, 1});
  zone.position = {0, 1, 8};
  zone.trigger = true;
  const BodyId trigger = world.createBody(zone);
  character->setPosition({0, kStandingY, 8});
  // Placing the character inside the zone is not enough for this test: the events are read after a
  // world step.
  world.step(0.02f);
  const auto& events = world.events();
  EXPECT_TRUE(std::any_of(events.begin(), events.end(), [&](const ContactEvent& e) {
    return e.type == ContactEventType::TriggerEntered && e.first == trigger && e.second == character->id() &&
           e.secondUser == 99u;
  }));
  // The ray comes from z = 15 and would enter the zone at z = 9, before the capsule's front at
  // 8.4. Getting the character back means that the trigger does not stop the ray.
  const std::optional<RayHit> hit = world.raycast({0, 1, 15}, {0, 0, -1});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->body, character->id());
}

TEST_F(CharacterScene, IsPushedOutOfABodyPlacedOverlappingIt) {
  character->setPosition({0, kStandingY, 0});
  walk({0, 0, 0}, 2);
  // The body covers x from 0.3 to 1.3, and the capsule at the origin reaches 0.4.
  add({0.8f, 1, 0}, {0.5f, 1, 0.5f}, 5);  // overlaps the capsule by 0.1 m along X
  // No sideways motion is requested, so any change in X comes from the character freeing itself.
  walk({0, 0, 0}, 3);
  EXPECT_LT(character->position().x, 0.3f - kRadius + 0.01f);
  // Clearing the body needs a centre near 0.3 - 0.4 = -0.1. This lower bound fails a character
  // that is thrown far away instead of being eased out.
  EXPECT_GT(character->position().x, -0.5f);
}

}  // namespace
}  // namespace ss::physics
