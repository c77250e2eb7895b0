// Crowd agents walking the slalom level on a real Detour mesh, stepped in exact 0.02 s frames.

#include <cmath>

#include <gtest/gtest.h>

#include "NavTestScene.h"
#include "platform/nav/NavCrowd.h"
#include "platform/nav/NavMeshBaker.h"

namespace ss::nav {
namespace {

using namespace ss::nav::testing;

// Walks agents through a slalom level and checks that they arrive, keep clear of the boxes, stop
// and resume, and handle destinations that move or lie off the mesh. The mesh is baked once for
// the suite, and each test runs its own crowd on it. A test adds an agent, sets a destination and
// calls update() in fixed steps until the agent reports arrival. The count of path searches shows
// whether a changed destination kept its path or was planned again.
constexpr float kFrame = 0.02f;

/// Distance on the ground plane; agents stand on the detail mesh, a little above y = 0.
float flatDistance(const glm::vec3& a, const glm::vec3& b) {
  // Drops y and measures on x and z alone.
  return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
}

class SlalomCrowd : public ::testing::Test {
 protected:
  // Baked once and shared by all the tests, so none of them may change it.
  static void SetUpTestSuite() { mesh = std::make_unique<NavMesh>(NavMeshBaker::bake(slalomLevel())); }
  static void TearDownTestSuite() { mesh.reset(); }

  /// Steps until the agent arrives or `maxFrames` pass; the frames used, -1 if it never arrived.
  int runUntilArrived(NavAgentId agent, int maxFrames, std::vector<glm::vec3>* track = nullptr) {
    // Frames count from 1, so any result above 0 means the agent arrived.
    for (int frame = 1; frame <= maxFrames; ++frame) {
      crowd.update(kFrame);
      // Recorded before the arrival check, so the track includes the last position.
      if (track) track->push_back(crowd.position(agent));
      if (crowd.hasReachedDestination(agent)) return frame;
    }
    return -1;
  }

  static std::unique_ptr<NavMesh> mesh;
  // Needs the mesh at construction; GoogleTest runs SetUpTestSuite() before it builds the first
  // fixture.
  NavCrowd crowd{*mesh};
};
std::unique_ptr<NavMesh> SlalomCrowd::mesh;

TEST_F(SlalomCrowd, AgentReachesTheGoalBehindTheBoxesWithoutCrossingThem) {
  NavAgentParams params;
  params.stoppingDistance = 0.2f;
  const NavAgentId agent = crowd.addAgent(kStart, params);
  ASSERT_TRUE(crowd.setDestination(agent, kGoal));
  std::vector<glm::vec3> track;
  const int frames = runUntilArrived(agent, 3000, &track);  // 60 s at most for a ~60 m walk
  ASSERT_GT(frames, 0) << "stuck at " << crowd.position(agent).x << ", " << crowd.position(agent).z;
  // The distance to kGoal gets 0.05 m of slack because the crowd walks to the point it found on
  // the mesh; its own remaining distance must meet the limit without any.
  EXPECT_LE(flatDistance(crowd.position(agent), kGoal), 0.2f + 0.05f);
  EXPECT_LE(crowd.remainingDistance(agent), 0.2f);
  for (const glm::vec3& p : track) {
    // The mesh keeps about 0.5 m from edges, as its border at 19.5 for ground ending at 20 shows,
    // so 0.4 leaves a little tolerance.
    for (const Box& box : kBoxes) ASSERT_GE(distanceToFootprint(p, box), 0.4f) << "at " << p.x << ", " << p.z;
  }
  // Halted on arrival.
  for (int i = 0; i < 50; ++i) crowd.update(kFrame);
  // A second later the agent must still be there, neither sliding on nor being pushed away.
  EXPECT_LE(flatDistance(crowd.position(agent), kGoal), 0.25f);
  EXPECT_LT(glm::length(crowd.velocity(agent)), 1e-3f);
}

TEST_F(SlalomCrowd, StoppedAgentStaysAndResumedAgentContinues) {
  const NavAgentId agent = crowd.addAgent(kStart);
  crowd.setDestination(agent, kGoal);
  for (int i = 0; i < 100; ++i) crowd.update(kFrame);
  const float remainingBefore = crowd.remainingDistance(agent);
  // Makes sure the agent is still well under way, or stopping it would prove nothing.
  EXPECT_GT(remainingBefore, 10.0f);
  crowd.stop(agent);
  EXPECT_TRUE(crowd.isStopped(agent));
  const glm::vec3 held = crowd.position(agent);
  for (int i = 0; i < 200; ++i) {
    crowd.update(kFrame);
    // Checked in every frame, so a brief nudge fails as well as a slow creep.
    ASSERT_LT(glm::distance(crowd.position(agent), held), 1e-4f) << "frame " << i;
  }
  // Stopping is not arriving. The destination is kept, so resume() needs no new one.
  EXPECT_FALSE(crowd.hasReachedDestination(agent));
  ASSERT_TRUE(crowd.destination(agent).has_value());
  crowd.resume(agent);
  EXPECT_GT(runUntilArrived(agent, 3000), 0);
  EXPECT_LE(flatDistance(crowd.position(agent), kGoal), 0.2f);
}

TEST_F(SlalomCrowd, SwitchedOffAgentStaysAndComesBackWhereItWas) {
  const NavAgentId agent = crowd.addAgent(kStart);
  crowd.setDestination(agent, kGoal);
  for (int i = 0; i < 100; ++i) crowd.update(kFrame);
  crowd.setEnabled(agent, false);
  EXPECT_FALSE(crowd.isEnabled(agent));
  const glm::vec3 held = crowd.position(agent);
  for (int i = 0; i < 100; ++i) crowd.update(kFrame);
  // Compared exactly, unlike the stopped agent: updates must not touch this one at all.
  EXPECT_EQ(crowd.position(agent), held);
  EXPECT_EQ(crowd.velocity(agent), glm::vec3(0.0f));
  crowd.setEnabled(agent, true);
  crowd.update(kFrame);
  // One update has already run since it was switched on, so a small step is allowed.
  EXPECT_LT(glm::distance(crowd.position(agent), held), 0.2f) << "put back where it was switched off";
  // The destination also survives the switch, as it is not set again.
  EXPECT_GT(runUntilArrived(agent, 3000), 0);
}

TEST_F(SlalomCrowd, DestinationOffTheMeshGoesToTheNearestReachablePoint) {
  struct Case {
    const char* name;
    glm::vec3 asked;
    glm::vec3 expected;  // on the mesh, within 0.6 m
  } cases[] = {
      // Inside the middle box: the nearest free ground is beside its long side.
      {"inside a box", {0.6f, 0, -2}, {1.5f, 0, -2}},
      // Beyond the ground's edge at x = 20: the eroded border at x = 19.5.
      {"past the edge", {26, 0, 0}, {19.5f, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A crowd for each case, so the agent from the previous case cannot stand in the way.
    NavCrowd fresh(*mesh);
    NavAgentParams params;
    params.stoppingDistance = 0.1f;
    const NavAgentId agent = fresh.addAgent(kStart, params);
    ASSERT_TRUE(fresh.setDestination(agent, c.asked));
    // destination() returns the point found on the mesh, not the one asked for, and is ready
    // before any update.
    const glm::vec3 snapped = *fresh.destination(agent);
    EXPECT_LT(glm::distance(snapped, c.expected), 0.6f) << snapped.x << ", " << snapped.z;
    int frame = 0;
    while (frame < 3000 && !fresh.hasReachedDestination(agent)) {
      fresh.update(kFrame);
      ++frame;
    }
    ASSERT_TRUE(fresh.hasReachedDestination(agent));
    EXPECT_LT(glm::distance(fresh.position(agent), snapped), 0.15f);
  }
  const NavAgentId agent = crowd.addAgent(kStart);
  EXPECT_FALSE(crowd.setDestination(agent, {0, 0, 5000})) << "nothing within reach of the search";
  // A refused destination leaves the agent without one.
  EXPECT_FALSE(crowd.destination(agent).has_value());
}

TEST_F(SlalomCrowd, DestinationThatDriftsKeepsItsPathUnlessAWallComesBetween) {
  // A patrol marker rides on its walker and drifts a little every frame: the path to it is
  // kept and only its end follows the marker, and the agent still ends on the last point.
  NavAgentParams params;
  params.stoppingDistance = 0.2f;
  const NavAgentId agent = crowd.addAgent(kStart, params);
  ASSERT_TRUE(crowd.setDestination(agent, kGoal));
  for (int i = 0; i < 50; ++i) crowd.update(kFrame);
  const std::uint64_t searches = crowd.pathSearches();
  // The first search is counted by now; this is the baseline for the drift below.
  EXPECT_EQ(searches, 1u);
  glm::vec3 drifted = kGoal;
  for (int i = 0; i < 200; ++i) {
    // Swings 1.5 m to each side of kGoal, by at most about 0.15 m per frame. The last value lies
    // some 1.3 m from kGoal, so an agent that walked to the original goal would fail the 0.25 m
    // check.
    drifted = kGoal + glm::vec3(0.0f, 0.0f, 1.5f * std::sin(0.1f * static_cast<float>(i)));
    ASSERT_TRUE(crowd.setDestination(agent, drifted));
    crowd.update(kFrame);
  }
  EXPECT_EQ(crowd.pathSearches(), searches) << "a drifting destination plans no new path";
  EXPECT_LT(glm::distance(*crowd.destination(agent), drifted), 0.3f);
  std::vector<glm::vec3> track;
  ASSERT_GT(runUntilArrived(agent, 3000, &track), 0);
  EXPECT_LE(flatDistance(crowd.position(agent), drifted), 0.25f);
  for (const glm::vec3& p : track) {
    for (const Box& box : kBoxes) ASSERT_GE(distanceToFootprint(p, box), 0.4f) << "at " << p.x << ", " << p.z;
  }

  // Three metres, but across the last wall (x = 5..7, up to z = 8): planned afresh.
  const glm::vec3 eastOfWall{8.0f, 0.0f, -10.0f};
  const glm::vec3 westOfWall{4.0f, 0.0f, -10.0f};
  ASSERT_TRUE(crowd.setDestination(agent, eastOfWall));
  for (int i = 0; i < 20; ++i) crowd.update(kFrame);
  // Read after the walk to the east side has started, so that only the jump across the wall is
  // counted.
  const std::uint64_t before = crowd.pathSearches();
  ASSERT_TRUE(crowd.setDestination(agent, westOfWall));
  // The new search is counted at once, inside setDestination(), with no update between.
  EXPECT_EQ(crowd.pathSearches(), before + 1);
  track.clear();
  ASSERT_GT(runUntilArrived(agent, 3000, &track), 0);
  EXPECT_LE(flatDistance(crowd.position(agent), westOfWall), 0.25f);
  for (const glm::vec3& p : track) {
    for (const Box& box : kBoxes) ASSERT_GE(distanceToFootprint(p, box), 0.4f) << "at " << p.x << ", " << p.z;
  }
}

TEST_F(SlalomCrowd, AgentsWaitingForTheirSearchKeepTheirPlaceWhenTheirDestinationsDrift) {
  // More agents than Detour searches at once; every one's destination drifts every frame.
  // Each keeps its place in the queue of searches, and every one arrives.
  std::vector<NavAgentId> agents;
  // Four columns 0.8 m apart and six rows 2.5 m apart, so the agents start close together.
  for (int i = 0; i < 24; ++i) {
    NavAgentParams params;
    params.stoppingDistance = 0.3f;
    params.maxSpeed = 6.0f;
    agents.push_back(crowd.addAgent(
        {-17.0f + 0.8f * static_cast<float>(i % 4), 0.0f, -9.0f + 2.5f * static_cast<float>(i / 4)}, params));
  }
  // A goal for each agent, in three columns and eight rows 3 m apart. The drift is 0.3 m to each
  // side, so goals in a row stay at least 2.4 m apart and agents need not fight over a place.
  const auto goalOf = [](int i, int frame) {
    return glm::vec3(11.0f + 3.0f * static_cast<float>(i % 3), 0.0f, -12.0f + 3.0f * static_cast<float>(i / 3)) +
           glm::vec3(0.3f * std::sin(0.2f * static_cast<float>(frame + i)), 0.0f, 0.0f);
  };
  for (int i = 0; i < 24; ++i) ASSERT_TRUE(crowd.setDestination(agents[i], goalOf(i, 0)));
  int frame = 1;
  auto arrived = [&] {
    for (const NavAgentId a : agents) {
      if (!crowd.hasReachedDestination(a)) return false;
    }
    return true;
  };
  // The limit of 4000 frames is 80 s, so one stuck agent ends the test instead of hanging it.
  for (; frame < 4000 && !arrived(); ++frame) {
    for (int i = 0; i < 24; ++i) {
      // Agents that have arrived keep their last goal, so a drifting one cannot set them walking
      // again.
      if (crowd.hasReachedDestination(agents[i])) continue;
      ASSERT_TRUE(crowd.setDestination(agents[i], goalOf(i, frame)));
    }
    crowd.update(kFrame);
  }
  for (int i = 0; i < 24; ++i) {
    // Checked once more per agent, so a failure names each one that is stuck and where.
    EXPECT_TRUE(crowd.hasReachedDestination(agents[i]))
        << "agent " << i << " at " << crowd.position(agents[i]).x << ", " << crowd.position(agents[i]).z;
  }
  // Holds although setDestination() ran anew in every frame for each agent still walking: a
  // changed goal neither starts another search nor loses the place in the queue.
  EXPECT_EQ(crowd.pathSearches(), 24u) << "one search each";
}

TEST_F(SlalomCrowd, HandlesAndBadInput) {
  const NavAgentId a = crowd.addAgent(kStart);
  const NavAgentId b = crowd.addAgent({-15, 0, 3});
  EXPECT_TRUE(crowd.removeAgent(a));
  // Removing twice is a plain false, while reading through a dead handle throws.
  EXPECT_FALSE(crowd.removeAgent(a));
  EXPECT_THROW(crowd.position(a), std::out_of_range);
  const NavAgentId c = crowd.addAgent({-15, 0, -3});
  // The slot is used again with the same index, so a handle must carry more than the index to tell
  // old from new.
  EXPECT_EQ(c.index, a.index);
  EXPECT_FALSE(crowd.isValid(a)) << "the reused slot does not revive the old handle";
  EXPECT_TRUE(crowd.isValid(b));
  EXPECT_THROW(crowd.addAgent({0, 0, 500}), std::invalid_argument);
  NavAgentParams huge;
  // The mesh was baked for much narrower agents, so its paths would not keep this one clear of the
  // boxes, and it is refused.
  huge.radius = 5.0f;
  EXPECT_THROW(crowd.addAgent(kStart, huge), std::invalid_argument);
}

}  // namespace
}  // namespace ss::nav
