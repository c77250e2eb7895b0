// Each mission's levels play the shipped city under their own look: light, sky, fog,
// building colours and props, one look shown at a time, and nothing of a look that
// could block a street.

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "game/level/MissionLook.h"
#include "platform/physics/Colliders.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SceneComponents.h"
#include "tests/flow/LevelProgram.h"

namespace {

// Starts the game at a chosen level, finds the look objects by path under "MissionLooks", and
// compares their components with the scene and the last rendered frame. One test repeats this for
// the levels at both ends of each mission. The other two compare the six looks with each other and
// follow the rain as the camera moves. Looks are numbered from 1.
constexpr int kMissions = 6;

std::string lookPath(int mission) { return "MissionLooks/Look" + std::to_string(mission); }

// Adds the object itself, then its descendants depth first. It appends without clearing, so the
// caller passes an empty vector to get one look's objects.
void collectObjects(ss::GameObject& object, std::vector<ss::GameObject*>& out) {
  out.push_back(&object);
  for (ss::Transform* child : object.transform().children()) collectObjects(child->gameObject(), out);
}

class MissionLooks : public ::testing::TestWithParam<int> {};

TEST_P(MissionLooks, TheLevelShowsItsMissionsLookAloneWithItsLightAndColours) {
  const int level = GetParam();
  // Five levels per mission, both counted from 1: level 5 gives 4 / 5 + 1 = 1, level 6 gives 5 / 5
  // + 1 = 2.
  const int mission = (level - 1) / 5 + 1;
  flowtest::LevelProgram game(level);
  for (int m = 1; m <= kMissions; ++m)
    EXPECT_EQ(game.shown(lookPath(m)), m == mission) << "look " << m << " in level " << level;

  ss::GameObject* look = game.find(lookPath(mission));
  ASSERT_NE(look, nullptr);
  const auto* air = look->getComponent<ss::Atmosphere>();
  ASSERT_NE(air, nullptr);
  // lastFrame() describes a frame already drawn, so some must run before its environment is read.
  game.frames(2);
  const ss::render::Environment& env = game.world().system<ss::RenderSystem>()->lastFrame().environment;
  EXPECT_EQ(env.ambient, air->ambient) << "the frame is lit by the mission's look";
  EXPECT_EQ(env.sky.horizon, air->skyHorizon);
  EXPECT_EQ(env.fog.end, air->fogEnd);
  ss::GameObject* sun = game.find(lookPath(mission) + "/Sun");
  ASSERT_NE(sun, nullptr);
  EXPECT_EQ(env.sun.direction, sun->transform().forward()) << "under the mission's own sun";

  const auto* chooser = game.find("MissionLooks")->getComponent<MissionLook>();
  ASSERT_NE(chooser, nullptr);
  // Must stop the test on failure, because the loop below indexes the list with mission - 1.
  ASSERT_EQ(chooser->buildingColors.size(), static_cast<std::size_t>(kMissions));
  const std::vector<ss::GameObject*> buildings = game.world().findAllWithTag("building");
  // Without this minimum, the colour loop would pass even if no building were found.
  ASSERT_GT(buildings.size(), 50u);
  for (ss::GameObject* building : buildings)
    EXPECT_EQ(building->getComponent<ss::MeshRenderer>()->color, chooser->buildingColors[mission - 1])
        << building->name();
}

INSTANTIATE_TEST_SUITE_P(FirstAndLastOfEachMission, MissionLooks,
                         ::testing::Values(1, 5, 6, 10, 11, 15, 16, 20, 21, 25, 26, 30));

TEST(MissionLooksShipped, SixDifferentLooksThatAddNoCollidersToTheStreets) {
  flowtest::LevelProgram game(1);
  std::set<std::tuple<float, float, float, float>> looks;
  for (int m = 1; m <= kMissions; ++m) {
    ss::GameObject* look = game.find(lookPath(m));
    ASSERT_NE(look, nullptr);
    const auto* air = look->getComponent<ss::Atmosphere>();
    ASSERT_NE(air, nullptr);
    // Looks that match in all four values collapse into one set entry, leaving the size below six.
    looks.emplace(air->ambient.r, air->skyTop.b, air->skyHorizon.r, air->fogEnd);
    std::vector<ss::GameObject*> objects;
    collectObjects(*look, objects);
    std::size_t props = 0;
    for (ss::GameObject* o : objects) {
      EXPECT_TRUE(o->getComponents<ss::Collider>().empty()) << o->name() << " in look " << m;
      props += o->getComponent<ss::MeshRenderer>() != nullptr;
    }
    EXPECT_GT(props, 25u) << "look " << m << " has props of its own";
  }
  EXPECT_EQ(looks.size(), static_cast<std::size_t>(kMissions)) << "no two missions look alike";
}

TEST(MissionLooksShipped, TheRainFallsAroundThePlayerWhereverTheCameraGoes) {
  // Level 21 opens mission 5: 20 / 5 + 1 = 5.
  flowtest::LevelProgram game(21);
  ss::GameObject* rain = game.find(lookPath(5) + "/Rain");
  ASSERT_NE(rain, nullptr);
  ASSERT_TRUE(rain->activeInHierarchy());
  ss::GameObject* camera = game.find("MainCamera");
  // The first pass checks the starting position; the second checks that the rain caught up after
  // the camera jumped.
  for (int step = 0; step < 2; ++step) {
    game.frames(30);
    const glm::vec3 above = camera->transform().position() + glm::vec3(0, 12, 0);
    EXPECT_LT(glm::distance(rain->transform().position(), above), 0.01f);
    camera->transform().setPosition(camera->transform().position() + glm::vec3(40, 0, -25));
  }
  EXPECT_FALSE(game.shown(lookPath(1) + "/Lamps")) << "the day's props stay hidden";
}

}  // namespace
