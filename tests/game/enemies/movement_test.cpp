// The movement components: waypoint patrol, one-way path mover, look-at and spinner.

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "game/enemies/LookAt.h"
#include "game/enemies/MoveTowards.h"
#include "game/enemies/NavMeshMovement.h"
#include "game/enemies/ObjectRotation.h"
#include "game/level/GameSetup.h"
#include "game/menus/LevelSelection.h"
#include "game/player/RobotTransformation.h"
#include "platform/anim/Animation.h"
#include "platform/nav/NavMeshAgent.h"
#include "tests/support/GameWorld.h"

using ss::GameObject;
using ss::testing::GameWorld;
using ss::testing::LevelFixture;

namespace {

// Compares each axis on its own, so the distance between the points may be slightly more than eps.
bool near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) { return glm::all(glm::epsilonEqual(a, b, eps)); }

/// A world with the fixture level 1 running and helpers to build movers in it.
class Movers : public ::testing::Test {
 protected:
  // The level choice is static and must be made before the levels load; the step then lets the
  // level start before a test adds its movers.
  void SetUp() override {
    LevelSelection::LevelSelect = 1;
    g.loadLevels();
    g.step(0.02f);
  }
  /// A parent named `name` whose children P0.. stand at `points`.
  GameObject* path(const std::string& name, const std::vector<glm::vec3>& points) {
    // The parent stays at the origin and each child gets a world position, so the points stand
    // where the caller asked. Their names follow their order, which the patrol test reads back.
    GameObject* parent = g.world().createObject(name);
    for (std::size_t i = 0; i < points.size(); ++i)
      g.world().createObject("P" + std::to_string(i), &parent->transform())->transform().setPosition(points[i]);
    return parent;
  }
  GameWorld g{LevelFixture{}};
};

class Patrol : public Movers {
 protected:
  // The level has to run before the walker is added, so the base set-up comes first.
  void SetUp() override {
    Movers::SetUp();
    walker = g.world().createObject("Walker");
    walker->setTag("EnemyRobot");
    // About 70 m from the first waypoint, far outside the 5 m switch distance, so the step at the
    // end of the set-up does not use up a waypoint.
    walker->transform().setPosition({50, 0, 50});
    // The marker is never handed to the patrol, yet becomes its agentDestination. Being a child of
    // the walker, it moves along whenever the walker is moved.
    marker = g.world().createObject("ReferenceMovingPoint", &walker->transform());
    clips = walker->addComponent<ss::Animation>();
    agent = walker->addComponent<ss::NavMeshAgent>();
    patrol = walker->addComponent<NavMeshMovement>();
    // The points lie at least 100 m apart, so the walker can be within reach of only one at a
    // time.
    patrol->MovingPoints = path("Loop", {{0, 0, 0}, {100, 0, 0}, {100, 0, 100}});
    g.step(0.02f);
  }
  // Relies on the step in SetUp, which fills targertArray from the children of MovingPoints.
  glm::vec3 point(int i) { return patrol->targertArray[static_cast<std::size_t>(i)]->transform().position(); }

  GameObject* walker = nullptr;
  GameObject* marker = nullptr;
  ss::Animation* clips = nullptr;
  ss::NavMeshAgent* agent = nullptr;
  NavMeshMovement* patrol = nullptr;
};

}  // namespace

TEST_F(Patrol, StartsWalkingTowardItsMarkerWithTheFirstWaypoint) {
  EXPECT_EQ(clips->lastRequested, "walk");
  ASSERT_EQ(patrol->targertArray.size(), 3u);
  EXPECT_EQ(patrol->agentDestination.get(), marker);
  EXPECT_TRUE(NavMeshMovement::canMove);
  EXPECT_EQ(patrol->destination->name(), "P0");
  EXPECT_TRUE(near(marker->transform().position(), point(0)));
  // The agent is sent to the marker before the marker moves on to the waypoint, so the agent's
  // goal lags one frame behind. The next step brings it to P0.
  EXPECT_TRUE(near(agent->destination(), {50, 0, 50})) << "where the marker stood at the frame's start";
  g.step(0.02f);
  EXPECT_TRUE(near(agent->destination(), point(0)));
}

TEST_F(Patrol, VisitsTheLoopInOrderForever) {
  std::vector<std::string> visited;
  for (int lap = 0; lap < 7; ++lap) {
    const int current = patrol->pointCount;
    visited.push_back(patrol->targertArray[static_cast<std::size_t>(current)]->name());
    // Putting the walker right on the waypoint replaces the walk itself. One step then sees a
    // distance of 0 and moves the count on; seven rounds cover the loop twice and return to P0.
    walker->transform().setPosition(point(current));
    g.step(0.02f);
  }
  EXPECT_EQ(visited, (std::vector<std::string>{"P0", "P1", "P2", "P0", "P1", "P2", "P0"}));
}

TEST_F(Patrol, AWaypointCountsAsReachedInsideTheSwitchDistanceOnly) {
  const struct {
    float offset;
    int expectCount;
  } cases[] = {{4.9f, 1}, {5.0f, 0}, {7.0f, 0}};
  for (const auto& c : cases) {
    // The 4.9 m case moves the count to 1, so it is reset to give every case the same start.
    patrol->pointCount = 0;
    walker->transform().setPosition(point(0) + glm::vec3(c.offset, 0, 0));
    g.step(0.02f);
    // The comparison is strict: exactly 5.0 m does not count as reached.
    EXPECT_EQ(patrol->pointCount, c.expectCount) << c.offset;
    EXPECT_NEAR(patrol->distance, c.offset, 1e-4f);
  }
}

TEST_F(Patrol, WhileCanMoveIsClearNoAgentIsSentButTheCountGoesOn) {
  patrol->PauseMovement();
  EXPECT_TRUE(agent->isStopped);
  const glm::vec3 before = agent->destination();
  // The local position is kept because the walker is moved next, which changes the marker's world
  // position even if the patrol leaves it alone.
  const glm::vec3 markerLocal = marker->transform().localPosition();
  walker->transform().setPosition(point(0));
  g.step(0.02f);
  EXPECT_TRUE(near(agent->destination(), before));
  // P0 was reached during the pause, so after resuming the marker goes straight to P1.
  EXPECT_EQ(patrol->pointCount, 1);
  EXPECT_TRUE(near(marker->transform().localPosition(), markerLocal)) << "the marker only rides along";
  patrol->ResumeMovement();
  EXPECT_FALSE(agent->isStopped);
  g.step(0.02f);
  EXPECT_TRUE(near(marker->transform().position(), point(1)));
}

// ---------------------------------------------------------------- path mover

namespace {
// Odd points are passed over, so the finish is the last even index: 2 for three points and also
// for four.
struct PathCase {
  int points;
  int finishPoint;  // the point the mover ends on
};
class PathMover : public Movers, public ::testing::WithParamInterface<PathCase> {};
}  // namespace

TEST_P(PathMover, VisitsEvenPointsAndFinishesTheLevelTheFrameAfterLanding) {
  const PathCase c = GetParam();
  std::vector<glm::vec3> points;
  // A zigzag, so that no point lies on the way between two others.
  for (int i = 0; i < c.points; ++i)
    points.push_back({10.0f * static_cast<float>(i + 1), 0, 10.0f * static_cast<float>(i % 2)});
  GameObject* mover = g.world().createObject("Mover");
  auto* clips = mover->addComponent<ss::Animation>();
  auto* walk = mover->addComponent<MoveTowards>();
  walk->MovingPoints = path("Route", points);
  // With frames of 0.5 s this is 2.5 m a frame: four frames to the first point and eight for each
  // further 20 m leg.
  walk->moveSpeed = 5.0f;
  walk->isMove = true;

  std::vector<int> landed;
  float furthest = 0.0f;
  // Stays -1 until a point is reached, is 0 in the frame of each landing and then counts the
  // frames spent standing there.
  int framesAfterLastLanding = -1;
  // The cap of 200 frames ends the loop if the mover never finishes; the assertion after it then
  // reports the failure.
  for (int frame = 0; frame < 200 && !GameSetup::isLevelFinish; ++frame) {
    g.step(0.5f);
    const glm::vec3 at = mover->transform().position();
    furthest = std::max(furthest, at.x);
    for (int i = 0; i < c.points; ++i) {
      // Exact comparison is intended: the mover has to end a leg on the point itself, not merely
      // close to it.
      if (at != points[static_cast<std::size_t>(i)]) continue;
      // A point is recorded only when it differs from the last one, so waiting on it does not list
      // it twice.
      if (landed.empty() || landed.back() != i) {
        landed.push_back(i);
        framesAfterLastLanding = 0;
      } else {
        ++framesAfterLastLanding;
      }
    }
  }
  ASSERT_TRUE(GameSetup::isLevelFinish);
  std::vector<int> expected;
  for (int i = 0; i <= c.finishPoint; i += 2) expected.push_back(i);
  EXPECT_EQ(landed, expected) << "points landed on";
  EXPECT_EQ(mover->transform().position(), points[static_cast<std::size_t>(c.finishPoint)]);
  // x grows with each point's index, so the largest x seen is enough to show that point 3 of a
  // four-point route is never approached.
  EXPECT_LE(furthest, points[static_cast<std::size_t>(c.finishPoint)].x) << "never beyond the finish point";
  EXPECT_FALSE(walk->isMove);
  EXPECT_EQ(walk->pointCount, 0);
  EXPECT_EQ(clips->lastRequested, "idle");
  EXPECT_TRUE(g.log().contains("Reached"));
  // The log text has no space before the number, as in "Array length3".
  EXPECT_TRUE(g.log().contains("Array length" + std::to_string(c.points)));
  EXPECT_TRUE(g.log().contains("Point Count1"));
  if (c.points == 1) {
    EXPECT_EQ(framesAfterLastLanding, 1) << "finished the frame after landing";
  }
}

INSTANTIATE_TEST_SUITE_P(OneThreeFourPoints, PathMover,
                         ::testing::Values(PathCase{1, 0}, PathCase{3, 2}, PathCase{4, 2}));

TEST_F(Movers, APathMoverTurnsTowardItsTargetAndHoldsWhenNotMoving) {
  GameObject* mover = g.world().createObject("Mover");
  auto* walk = mover->addComponent<MoveTowards>();
  walk->MovingPoints = path("Route", {{-20, 0, 0}});
  walk->isMove = false;
  // Two seconds with isMove clear: at walking speed the mover would be well away from the origin
  // by now.
  g.step(0.5f, 4);
  EXPECT_EQ(mover->transform().position(), glm::vec3(0.0f));
  walk->isMove = true;
  walk->damping = 6.0f;
  // 6 x 0.2 is 1.2, so each frame completes the turn. The five frames make one second, and the
  // point 20 m away is not reached in it.
  g.step(0.2f, 5);  // damping x frame time reaches 1: facing the point
  EXPECT_TRUE(near(mover->transform().forward(), {-1, 0, 0}, 1e-3f));
  EXPECT_NEAR(mover->transform().position().x, -5.0f, 1e-4f) << "5 m/s for a second";
}

// ---------------------------------------------------------------- look-at

TEST_F(Movers, LookAtSnapsOncePerReturnToTheRobotAndFacesTheBike) {
  GameObject* rig = g.world().createObject("Rig");
  GameObject* reference = g.world().createObject("RobotLookAtRef", &rig->transform());
  reference->transform().setPosition({1, 2, 3});
  reference->transform().setEulerAngles({0, 45, 0});
  GameObject* follower = g.world().createObject("Follower", &rig->transform());
  follower->addComponent<LookAt>();
  g.step(0.02f);
  EXPECT_TRUE(near(follower->transform().position(), {1, 2, 3}));
  EXPECT_NEAR(follower->transform().eulerAngles().y, 45.0f, 1e-3f);
  // Moves the follower off after the snap. It must stay there for ten frames with no second log
  // entry, because the snap happens once and is not a constant pull.
  follower->transform().setPosition({9, 9, 9});
  g.step(0.02f, 10);
  EXPECT_EQ(g.log().count("Looking at robot"), 1u);
  EXPECT_TRUE(near(follower->transform().position(), {9, 9, 9}));

  // Into the bike: keep facing the player.
  RobotTransformation::isTransfromed = true;
  // The mode is spread over three static flags, which the test switches together, as it does again
  // on the way back.
  LookAt::lookAtRobot = false;
  LookAt::lookAtVehicle = true;
  GameObject* player = g.world().findWithTag("Player");
  // Same x and y as the follower at (9, 9, 9), so the direction to the player is exactly -Z.
  player->transform().setPosition({9, 9, -1});
  g.step(0.02f, 3);
  // Unlike the robot snap, facing the vehicle is repeated and logged every frame: three steps,
  // three entries.
  EXPECT_EQ(g.log().count("Looking at vehicle"), 3u);
  EXPECT_TRUE(near(follower->transform().forward(), {0, 0, -1}, 1e-4f));
  EXPECT_EQ(follower->getComponent<LookAt>()->target.get(), player);
  player->setActive(false);
  g.step(0.02f);  // no active player: nothing happens that frame
  EXPECT_TRUE(near(follower->transform().forward(), {0, 0, -1}, 1e-4f));

  // Back to the robot: one more snap.
  RobotTransformation::isTransfromed = false;
  LookAt::lookAtRobot = true;
  LookAt::lookAtVehicle = false;
  g.step(0.02f, 5);
  // Having been in vehicle mode allows one further snap, and five frames still add only one entry
  // to the earlier one.
  EXPECT_EQ(g.log().count("Looking at robot"), 2u);
  EXPECT_TRUE(near(follower->transform().position(), {1, 2, 3}));
}

// ---------------------------------------------------------------- spinner

TEST_F(Movers, ObjectRotationTurnsAQuarterPerSecondAboutItsOwnAxisKeepingItsTilt) {
  GameObject* sign = g.world().createObject("Sign");
  // The tilt separates the sign's own Y axis from the world's. A spin about the world's axis would
  // swing the up vector, which the check below would notice.
  sign->transform().setEulerAngles({20, 0, 0});
  const glm::quat start = sign->transform().rotation();
  const glm::vec3 up = sign->transform().up();
  auto* spin = sign->addComponent<ObjectRotation>();
  spin->speed = 90.0f;
  spin->x = spin->z = false;
  spin->y = true;
  g.step(0.02f);  // the first frame starts it (and turns 1.8 degrees)
  // Together with the first frame this makes 50 frames of 0.02 s, one second, at 1.8 degrees each.
  g.step(0.02f, 49);
  // Multiplying on the right applies the quarter turn about the sign's own axis; on the left it
  // would be about the world's.
  const glm::quat expected = start * glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  EXPECT_NEAR(std::abs(glm::dot(sign->transform().rotation(), expected)), 1.0f, 1e-4f);
  EXPECT_TRUE(near(sign->transform().up(), up, 1e-4f)) << "the tilt stays";
  spin->canMove = false;
  const glm::quat held = sign->transform().rotation();
  // If canMove were ignored, these ten frames would add 18 degrees.
  g.step(0.02f, 10);
  EXPECT_NEAR(std::abs(glm::dot(sign->transform().rotation(), held)), 1.0f, 1e-6f);
}
