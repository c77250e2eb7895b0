// The robot chosen on the shipped robot-selection screen is the robot played: the
// gameplay scene's forms wear the chosen robot's colour and head as the shop shows them.

#include <gtest/gtest.h>

#include "app/Program.h"
#include "game/menus/LevelSelection.h"
#include "game/menus/PlayerSelection.h"
#include "game/state/Keys.h"
#include "game/state/Statics.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/SceneComponents.h"
#include "platform/ui/UiComponents.h"
#include "tests/support/TempDir.h"

namespace {

const char* const kJoints[] = {"Torso", "Head", "ArmLeft", "ArmRight", "LegLeft", "LegRight"};

class ChosenRobot : public ::testing::TestWithParam<int> {};

TEST_P(ChosenRobot, TheRobotChosenOnRobotSelectionIsTheOneInTheLevel) {
  const int chosen = GetParam();
  resetAllStatics();
  ss::testing::TempDir data;
  app::Options o;
  o.headless = true;
  o.scene = "robotSelection";
  o.dataDir = data.path().string();
  app::Program program(o, app::Settings{});
  ss::World& world = program.world();
  world.log().setEcho(false);
  ASSERT_TRUE(program.loadFirstScene());
  auto* prefs = world.service<ss::PreferenceStore>();
  prefs->setInt(keys::Player2Buy, 1);
  prefs->setInt(keys::Player3Buy, 1);
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) world.step(1.0f / 60.0f);
  };
  auto click = [&](const std::string& path) {
    ss::GameObject* b = world.findByPath(path);
    ASSERT_TRUE(b && b->activeInHierarchy()) << path;
    b->getComponent<ss::Button>()->Click();
    frames(2);
  };
  frames(2);
  for (int i = 0; i < chosen; ++i) click("Canvas/Right");
  // The shop's robot on display: its body colour and head shape.
  const std::string shopRobot = "Turntable/Robot" + std::to_string(chosen + 1);
  ASSERT_TRUE(world.findByPath(shopRobot)->activeInHierarchy());
  const glm::vec4 shopColour = world.findByPath(shopRobot + "/Body")->getComponent<ss::MeshRenderer>()->color;
  const std::string shopHead = world.findByPath(shopRobot + "/Head")->getComponent<ss::MeshRenderer>()->mesh;
  click("Canvas/Select");
  EXPECT_EQ(PlayerSelection::SelectCount, chosen);

  LevelSelection::LevelSelect = 1;
  world.scenes().loadNow("levels");
  frames(2);
  const std::string look = "Look" + std::to_string(chosen);
  for (const char* joint : kJoints) {
    ss::Transform* part = world.findByPath(std::string("Player/") + joint)->transform().find(look);
    ASSERT_NE(part, nullptr) << joint;
    EXPECT_TRUE(part->gameObject().activeInHierarchy()) << joint << " wears the chosen look";
    for (int other = 0; other < 3; ++other) {
      if (other == chosen) continue;
      EXPECT_FALSE(world.findByPath(std::string("Player/") + joint + "/Look" + std::to_string(other))->activeSelf())
          << joint << " hides look " << other;
    }
  }
  const auto* chest = world.findByPath("Player/Torso/" + look + "/Chest")->getComponent<ss::MeshRenderer>();
  EXPECT_EQ(glm::vec3(chest->color), glm::vec3(shopColour)) << "the shop's body colour";
  EXPECT_EQ(world.findByPath("Player/Head/" + look + "/Skull")->getComponent<ss::MeshRenderer>()->mesh, shopHead);

  // The other forms wear it too: the transformation model, and the bike's rider once shown.
  EXPECT_TRUE(world.findByPath("TransformationRobot/BodyMesh/Torso/" + look)->activeSelf());
  world.findByPath("Bike")->setActive(true);
  EXPECT_TRUE(world.findByPath("Bike/Rider/" + look)->activeSelf());
  const auto* rider = world.findByPath("Bike/Rider/" + look + "/Body")->getComponent<ss::MeshRenderer>();
  EXPECT_EQ(glm::vec3(rider->color), glm::vec3(shopColour));
}

INSTANTIATE_TEST_SUITE_P(EachRobot, ChosenRobot, ::testing::Values(0, 1, 2));

}  // namespace
