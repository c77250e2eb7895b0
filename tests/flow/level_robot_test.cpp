// The robot chosen on the shipped robot-selection screen is the robot played: the
// gameplay scene's forms wear the chosen robot's models as the shop shows them.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/Program.h"
#include "game/menus/LevelSelection.h"
#include "game/menus/PlayerSelection.h"
#include "game/state/Keys.h"
#include "game/GameTypes.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/SceneComponents.h"
#include "platform/ui/UiComponents.h"
#include "tests/support/TempDir.h"

namespace {

// The test walks the selection screen to one robot, notes the model on each of its joints, then
// loads the gameplay scene in the same world and compares joint by joint. The choice crosses the
// scene change in PlayerSelection::SelectCount, so Select must be clicked before the load. Robots
// are counted from 0 in the parameter and in the Look names, but from 1 in the shop's object
// names.
const char* const kJoints[] = {"Torso", "Head", "ArmLeft", "ArmRight", "LegLeft", "LegRight"};

class ChosenRobot : public ::testing::TestWithParam<int> {};

TEST_P(ChosenRobot, TheRobotChosenOnRobotSelectionIsTheOneInTheLevel) {
  const int chosen = GetParam();
  // Static game state outlives a Program, so the choice made for one parameter would otherwise
  // reach the next.
  resetAllStatics();
  // Declared before the program so that it is destroyed after it, while the program's data
  // directory still exists.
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
    // A failed ASSERT returns from this lambda only; the test body goes on after it.
    ASSERT_TRUE(b && b->activeInHierarchy()) << path;
    b->getComponent<ss::Button>()->Click();
    frames(2);
  };
  frames(2);
  for (int i = 0; i < chosen; ++i) click("Canvas/Right");
  // The shop's robot on display: the model of each of its parts.
  const std::string shopRobot = "Turntable/Robot" + std::to_string(chosen + 1);
  ASSERT_TRUE(world.findByPath(shopRobot)->activeInHierarchy());
  auto meshAt = [&](const std::string& path) {
    ss::GameObject* o = world.findByPath(path);
    const auto* renderer = o ? o->getComponent<ss::MeshRenderer>() : nullptr;
    // A missing part yields its path instead of a model. Shop and level paths differ, so two
    // missing parts never compare as equal.
    return renderer ? renderer->mesh : std::string("nothing at " + path);
  };
  std::map<std::string, std::string> shopParts;
  for (const char* joint : kJoints) shopParts[joint] = meshAt(shopRobot + "/" + joint);
  click("Canvas/Select");
  EXPECT_EQ(PlayerSelection::SelectCount, chosen);

  // The level selection screen is skipped here, so its result is set by hand before the scene
  // loads.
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
    EXPECT_EQ(meshAt(std::string("Player/") + joint + "/" + look), shopParts[joint]) << "the shop's model";
  }

  // The other forms wear it too: the transformation model, and the bike once shown, whose
  // frame is the bike form of the same robot ("models/robot_<style>_torso.obj").
  EXPECT_TRUE(world.findByPath("TransformationRobot/BodyMesh/Torso/" + look)->activeSelf());
  EXPECT_EQ(meshAt("TransformationRobot/BodyMesh/Head/" + look), shopParts["Head"]);
  world.findByPath("Bike")->setActive(true);
  EXPECT_TRUE(world.findByPath("Bike/Frame/" + look)->activeSelf());
  const std::string torso = shopParts["Torso"];
  // Cuts the style out from between the fixed ends, 13 and 10 characters long:
  // "models/robot_x_torso.obj" has 24, which leaves 1, "x", and the bike frame must then be
  // "models/bike_frame_x.obj".
  const std::string style =
      torso.substr(std::string("models/robot_").size(),
                   torso.size() - std::string("models/robot_").size() - std::string("_torso.obj").size());
  EXPECT_EQ(meshAt("Bike/Frame/" + look), "models/bike_frame_" + style + ".obj");
}

INSTANTIATE_TEST_SUITE_P(EachRobot, ChosenRobot, ::testing::Values(0, 1, 2));

}  // namespace
