// The navigation system through the World: baking from a scene's static colliders, the cache,
// and agents moving their objects over the mesh, on real Recast/Detour.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavTypes.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/PhysicsTypes.h"
#include "tests/platform/nav/NavTestScene.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"

namespace ss::testing {
namespace {

constexpr float kFrame = 1.0f / 30.0f;

// A fixture file that cannot be opened gives an empty string here, and the failure shows up only
// when the text is parsed.
std::string slalomJson() {
  std::ifstream in(std::string(STEELSHIFT_FIXTURE_DIR) + "/nav/slalom.json");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Has to run before a scene is loaded, because scenes name their components by type.
void registerTypes(World& world) {
  registerPhysicsTypes(world.registry());
  registerNavTypes(world.registry());
}

// The constructor order matters: types first, then the navigation system, then the scene, so that
// the system is in place when the load happens and can bake from it. The raw pointers are borrowed
// from the test world and are valid only while that scene is loaded.
class NavigationSystemTest : public ::testing::Test {
 protected:
  NavigationSystemTest() {
    registerTypes(t.world());
    nav = NavigationSystem::install(t.world());
    t.loadSceneJson(slalomJson(), "slalom");
    agentObject = t.find("Agent");
    agent = agentObject->getComponent<NavMeshAgent>();
  }
  /// Runs frames until the agent is within `distance` of `goal` or `seconds` have passed.
  bool walkUntilNear(const glm::vec3& goal, float distance, float seconds) {
    // The time limit is turned into a number of frames: 40 seconds are about 1200 steps.
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      t.step(kFrame);
      for (const auto& box : nav::testing::kBoxes)
        if (nav::testing::distanceToFootprint(position(), {box.centre, box.halfExtents}) <= 0.0f) insideWall = true;
      if (glm::distance(position(), goal) < distance) return true;
    }
    return false;
  }
  glm::vec3 position() { return agentObject->transform().position(); }

  TestWorld t;
  NavigationSystem* nav = nullptr;
  GameObject* agentObject = nullptr;
  NavMeshAgent* agent = nullptr;
  bool insideWall = false;
};

TEST_F(NavigationSystemTest, AgentWalksAroundTheObstaclesToAPointBehindThem) {
  ASSERT_NE(nav->mesh(), nullptr);
  EXPECT_TRUE(nav->lastLoadBaked());
  t.step(kFrame);
  EXPECT_TRUE(agent->onNavMesh);
  agent->SetDestination(nav::testing::kGoal);
  t.step(kFrame, 20);
  // Anything above the 30 m straight line shows that the distance is measured along the path. The
  // whole path is about 60 m, so 40 still holds after 20 frames of walking.
  EXPECT_GT(agent->remainingDistance(), 40.0f) << "the path bends around the walls, far longer than 30 m";
  // An assertion, because the facing check below normalises the velocity, and a still agent has no
  // direction.
  ASSERT_GT(glm::length(agent->velocity), 1.0f);
  // Facing its motion: forward is -Z.
  t.step(kFrame, 10);
  const glm::vec3 forward = agentObject->transform().forward();
  // A dot product of 0.8 allows about 37 degrees between facing and motion, since the agent may
  // still be turning.
  EXPECT_GT(glm::dot(forward, glm::normalize(agent->velocity)), 0.8f);

  EXPECT_TRUE(walkUntilNear(nav::testing::kGoal, 0.5f, 40.0f));
  EXPECT_FALSE(insideWall);
  EXPECT_NEAR(position().y, 0.0f, 0.3f) << "the object's origin is at its feet, on the ground";
  t.step(kFrame, 30);
  EXPECT_LT(glm::length(agent->velocity), 0.2f) << "it stops at the destination";
  EXPECT_LT(agent->remainingDistance(), 0.5f);
}

TEST_F(NavigationSystemTest, DisabledAgentStaysAndComesBackWhereItIs) {
  t.step(kFrame);
  agent->SetDestination(nav::testing::kGoal);
  t.step(kFrame, 15);
  agent->setEnabled(false);
  // One frame lets the system notice the change before the position is recorded; from then on it
  // must stay exactly equal.
  t.step(kFrame);
  const glm::vec3 heldAt = position();
  t.step(kFrame, 60);
  EXPECT_EQ(position(), heldAt);
  EXPECT_EQ(nav->agentCount(), 0u);
  EXPECT_FALSE(agent->onNavMesh);

  // The destination is not set again, so the agent has to have kept it while it was disabled.
  agent->setEnabled(true);
  t.step(kFrame, 30);
  EXPECT_GT(glm::distance(position(), heldAt), 1.0f) << "it goes on to its destination";
  EXPECT_EQ(nav->agentCount(), 1u);
}

TEST_F(NavigationSystemTest, StoppedAgentHoldsAndResumesTowardItsDestination) {
  t.step(kFrame);
  agent->SetDestination(nav::testing::kGoal);
  t.step(kFrame, 30);
  agent->Stop();
  // The stop gets one frame to take effect before the reference position is taken.
  t.step(kFrame);
  const glm::vec3 heldAt = position();
  t.step(kFrame, 60);
  // Up to 5 cm of settling is accepted here, whereas the disabled agent must not move at all.
  EXPECT_LT(glm::distance(position(), heldAt), 0.05f);
  agent->Resume();
  EXPECT_TRUE(walkUntilNear(nav::testing::kGoal, 0.5f, 40.0f));
}

TEST_F(NavigationSystemTest, NothingMovesAtTimeScaleZero) {
  t.step(kFrame);
  agent->SetDestination(nav::testing::kGoal);
  t.step(kFrame, 10);
  t.world().setTimeScale(0.0f);
  // No frame runs between setting the scale and reading the position, so the very first frame at
  // scale zero must already hold the agent still.
  const glm::vec3 heldAt = position();
  t.step(kFrame, 60);
  EXPECT_EQ(position(), heldAt);
  t.world().setTimeScale(1.0f);
  t.step(kFrame, 10);
  EXPECT_GT(glm::distance(position(), heldAt), 0.5f);
}

TEST_F(NavigationSystemTest, SpeedChangesReachTheCrowd) {
  t.step(kFrame);
  // Changed after the first frame, when the agent is already on the mesh, so the new value has to
  // reach an agent that is being simulated.
  agent->speed = 1.0f;
  agent->SetDestination({-15, 0, 15});
  // Two seconds at 1 m/s cover about 2 m, so the speed is read in mid-walk, before the agent slows
  // down for its destination.
  t.step(kFrame, 60);
  EXPECT_NEAR(glm::length(agent->velocity), 1.0f, 0.1f);
}

TEST_F(NavigationSystemTest, ObjectMovedByCodeIsPlacedOnTheMeshThere) {
  t.step(kFrame);
  agentObject->transform().setPosition({15, 0, 15});
  t.step(kFrame);
  // The count is 1 after a single far move, so the agent's first placement on the mesh is not
  // included in it.
  EXPECT_EQ(nav->replaceCount(), 1u) << "moved far: taken out and put back there";
  EXPECT_LT(glm::distance(glm::vec2(position().x, position().z), glm::vec2(15, 15)), 0.05f);
  EXPECT_NEAR(position().y, 0.0f, 0.3f);
  agent->SetDestination({15, 0, 10});
  EXPECT_TRUE(walkUntilNear({15, 0, 10}, 0.5f, 5.0f));
}

TEST_F(NavigationSystemTest, AnAgentNudgedEveryFrameKeepsItsPathAndArrives) {
  // What a body pushed by physics does to a car: a few centimetres off where the crowd put it.
  t.step(kFrame);
  agent->SetDestination(nav::testing::kGoal);
  bool arrived = false;
  for (int i = 0; i < static_cast<int>(40.0f / kFrame) && !arrived; ++i) {
    // 3 cm a frame at 30 frames a second is a steady push of 0.9 m/s along +X. Each push is made
    // before the step, so the system finds the object away from where it last put it.
    agentObject->transform().translate({0.03f, 0.0f, 0.0f}, Space::World);
    t.step(kFrame);
    arrived = glm::distance(position(), nav::testing::kGoal) < 1.0f;
  }
  EXPECT_TRUE(arrived);
  EXPECT_EQ(nav->replaceCount(), 0u) << "never taken out of the crowd and put back";
  EXPECT_EQ(nav->agentCount(), 1u);
}

TEST(NavMeshAgentDestination, ANearlyUnchangedPointDoesNotPlanAgain) {
  NavMeshAgent agent;
  EXPECT_FALSE(agent.consumeDestinationChange()) << "no destination yet";
  agent.SetDestination({10, 0, 10});
  EXPECT_TRUE(agent.consumeDestinationChange()) << "the first destination plans";
  struct Case {
    glm::vec3 point;
    bool plans;
  };
  // Each point is compared with the last one planned to, so small steps add up.
  for (const Case c : {Case{{10.1f, 0, 10}, false}, Case{{10.2f, 0, 10}, false}, Case{{10.3f, 0, 10}, true},
                       Case{{10.3f, 0, 10.1f}, false}, Case{{0, 0, 0}, true}}) {
    // The reference is (10, 0, 10) at first: 10.1 and 10.2 lie 0.1 and 0.2 m from it and do not
    // plan, 10.3 lies 0.3 m away and does. That point becomes the new reference, so the next one,
    // 0.1 m off in Z, does not plan.
    agent.SetDestination(c.point);
    EXPECT_EQ(agent.consumeDestinationChange(), c.plans) << c.point.x << ", " << c.point.z;
    EXPECT_EQ(agent.destination(), c.point) << "the destination read back is the last one asked";
  }
}

TEST(NavigationCache, SecondLoadOfTheSameSceneReadsTheCacheAndAChangedSceneBakes) {
  // Declared outside the inner block, so the folder outlives the first world and the second one
  // finds its files.
  TempDir data("steelshift-nav");
  {
    World world(STEELSHIFT_ASSET_DIR, data.path());
    registerTypes(world);
    NavigationSystem* nav = NavigationSystem::install(world);
    const nlohmann::json scene = nlohmann::json::parse(slalomJson());
    world.scenes().loadFromJson(scene, "slalom", "slalom.json");
    EXPECT_TRUE(nav->lastLoadBaked());
    // The same scene again within one run: the load must not bake, and the count stays at 1.
    world.scenes().loadFromJson(scene, "slalom", "slalom.json");
    EXPECT_FALSE(nav->lastLoadBaked());
    EXPECT_EQ(nav->bakeCount(), 1);
    ASSERT_NE(nav->mesh(), nullptr);

    nlohmann::json moved = scene;
    // Moving a single obstacle is enough to make the cached mesh unusable for this scene.
    moved["objects"][1]["position"] = {-7, 1, -6};
    world.scenes().loadFromJson(moved, "slalom", "slalom.json");
    EXPECT_TRUE(nav->lastLoadBaked());
    EXPECT_EQ(nav->bakeCount(), 2);
  }
  // A later run of the game finds the files.
  World world(STEELSHIFT_ASSET_DIR, data.path());
  registerTypes(world);
  NavigationSystem* nav = NavigationSystem::install(world);
  world.scenes().loadFromJson(nlohmann::json::parse(slalomJson()), "slalom", "slalom.json");
  EXPECT_FALSE(nav->lastLoadBaked());
  // The count belongs to the newly installed system, so 0 means that this run baked nothing and
  // its mesh came from the folder.
  EXPECT_EQ(nav->bakeCount(), 0);
  EXPECT_NE(nav->mesh(), nullptr);
}

// One row of the rule for what counts as ground: the scene's settings as JSON text, the floor's
// name and tag, and whether a mesh should result.
struct WalkableCase {
  const char* name;
  const char* settings;
  const char* groundName;
  const char* groundTag;
  bool hasMesh;
};

class WalkableRuleTest : public ::testing::TestWithParam<WalkableCase> {};

TEST_P(WalkableRuleTest, GroundIsTaggedOrListedInTheSettings) {
  const WalkableCase& c = GetParam();
  TestWorld t;
  registerTypes(t.world());
  NavigationSystem* nav = NavigationSystem::install(t.world());
  nlohmann::json scene = {
      {"settings", nlohmann::json::parse(c.settings)},
      {"objects",
       {{{"name", c.groundName},
         {"tag", c.groundTag},
         {"position", {0, -0.5, 0}},
         {"components", {{{"type", "BoxCollider"}, {"size", {20, 1, 20}}}}}},
        // A Rigidbody crate and a trigger are not part of the mesh at all.
        {{"name", "Crate"},
         {"tag", "ground"},
         {"position", {30, 0, 0}},
         {"components", {{{"type", "BoxCollider"}}, {{"type", "Rigidbody"}}}}},
        {{"name", "Zone"},
         {"tag", "ground"},
         {"position", {-30, 0, 0}},
         {"components", {{{"type", "BoxCollider"}, {"isTrigger", true}}}}},
        {{"name", "Agent"}, {"position", {0, 0, 0}}, {"components", {{{"type", "NavMeshAgent"}}}}}}}};
  t.world().scenes().loadFromJson(scene, "walkable", "walkable.json");
  EXPECT_EQ(nav->mesh() != nullptr, c.hasMesh);
  // One box is 12 triangles, or 36 indices. The crate and the zone also carry the ground tag, so a
  // larger number would mean that one of them had been taken in.
  EXPECT_EQ(nav->buildInput().groundIndices.size(), c.hasMesh ? 36u : 0u);

  auto* agent = t.find("Agent")->getComponent<NavMeshAgent>();
  // Asked for in the case without a mesh too, where the request must leave the agent exactly where
  // it stands.
  agent->SetDestination({5, 0, 5});
  t.step(kFrame, 30);
  EXPECT_EQ(agent->onNavMesh, c.hasMesh);
  if (!c.hasMesh) {
    EXPECT_EQ(t.find("Agent")->transform().position(), glm::vec3(0.0f)) << "no mesh: agents stay put";
    // Thirty frames have run by now, so a count of 1 also shows that the message is not repeated
    // every frame.
    EXPECT_EQ(
        t.log().count("Navigation: the scene has no walkable ground (tag \"ground\"); agents stay where they are"), 1u);
  } else {
    EXPECT_GT(glm::length(t.find("Agent")->transform().position()), 1.0f);
  }
}

// The row names become part of the test names, so they may hold only characters that GoogleTest
// accepts there: letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rules, WalkableRuleTest,
                         ::testing::Values(WalkableCase{"Tagged", "{}", "Floor", "ground", true},
                                           WalkableCase{"ListedByName", R"({"navigation": {"walkable": ["Street"]}})",
                                                        "Street", "Untagged", true},
                                           WalkableCase{"ListedByTag", R"({"navigation": {"walkable": ["Road"]}})",
                                                        "Street", "Road", true},
                                           WalkableCase{"NeitherTaggedNorListed", "{}", "Street", "Untagged", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// An obstacle placed absurdly far away would make the one-tile grid astronomically big
// (3e38 m overflows Recast's cell arithmetic): the scene loads without a mesh and says why.
TEST(NavigationBake, AnObjectFarAwayLeavesTheSceneWithoutAMeshAndAClearLine) {
  // The first two values are close to the largest float. The last two are ordinary numbers that
  // still make the level far too large, and the list as a whole covers all three axes.
  const std::vector<std::vector<float>> farPlaces = {{3e38f, 1, 0}, {0, 1, -3e38f}, {2000, 1, 0}, {0, 5000, 0}};
  for (const auto& place : farPlaces) {
    SCOPED_TRACE(::testing::PrintToString(place));
    TestWorld t;
    registerTypes(t.world());
    NavigationSystem* nav = NavigationSystem::install(t.world());
    nlohmann::json scene = nlohmann::json::parse(slalomJson());
    scene["objects"][1]["position"] = place;
    t.loadSceneJson(scene.dump(), "slalom");
    // A frame has to run without a mesh and without trouble, since the scene stays loaded.
    t.step(kFrame);
    EXPECT_EQ(nav->mesh(), nullptr);
    EXPECT_TRUE(t.log().containsFragment("navigation mesh could not be made"));
    EXPECT_TRUE(t.log().containsFragment("is an object placed far away?"));
  }
}

}  // namespace
}  // namespace ss::testing
