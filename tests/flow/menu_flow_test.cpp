// The whole road into a level, as a first-time player walks it, headless: consent,
// splash video, main menu, robot, gun, mission and level selection, the mission's story,
// the gameplay scene.

#include <gtest/gtest.h>

#include "app/Program.h"
#include "game/menus/LevelSelection.h"
#include "game/menus/MissionSelection.h"
#include "game/state/Keys.h"
#include "game/state/Statics.h"
#include "platform/input/InputState.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/HouseAdMediation.h"
#include "platform/ui/UiComponents.h"
#include "platform/video/VideoScreen.h"
#include "tests/support/TempDir.h"

namespace {

class MenuFlow : public ::testing::Test {
 protected:
  MenuFlow() {
    resetAllStatics();
    app::Options o;
    o.headless = true;
    o.dataDir = data.path().string();
    program = std::make_unique<app::Program>(o, app::Settings{});
    program->world().log().setEcho(std::getenv("STEELSHIFT_TEST_ECHO") != nullptr);
  }
  ss::World& world() { return program->world(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world().step(1.0f / 60.0f);
  }
  /// Steps until the scene `name` is the active one (at most `seconds` of frames). Scenes
  /// loaded in the background are waited for each frame, so instant frames never race the
  /// reading thread.
  bool reach(const std::string& name, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && world().scenes().activeSceneName() != name; ++i) {
      world().scenes().waitForBackgroundReads();
      frames(1);
    }
    return world().scenes().activeSceneName() == name;
  }
  void click(const std::string& path) {
    ss::GameObject* o = world().findByPath(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_NE(o->getComponent<ss::Button>(), nullptr) << path;
    o->getComponent<ss::Button>()->Click();
  }

  ss::testing::TempDir data;
  std::unique_ptr<app::Program> program;
};

TEST_F(MenuFlow, AFirstTimePlayerGoesFromTheConsentScreenIntoLevelOne) {
  ASSERT_TRUE(program->loadFirstScene());
  EXPECT_EQ(world().scenes().activeSceneIndex(), 0);
  frames(5);
  click("Canvas/TermsPanel/Yes");
  ASSERT_TRUE(reach("SplashScreen", 2));
  frames(2);
  // Headless, the video is decoded as fast as the decoder thread goes; let it finish
  // rather than racing it with instant frames.
  auto* video = world().findObjectOfType<ss::VideoScreen>();
  ASSERT_NE(video, nullptr);
  video->waitForDecoder();
  ASSERT_TRUE(reach("main", 20)) << "the splash video plays to its end and leads to the main menu";
  frames(5);
  auto* prefs = world().service<ss::PreferenceStore>();
  EXPECT_EQ(prefs->getInt(keys::userConsent), 1);
  EXPECT_EQ(prefs->getInt(keys::CashPref), 200) << "first-run cash";

  click("Canvas/Play");
  ASSERT_TRUE(reach("robotSelection", 2));
  frames(5);
  click("Canvas/Select");
  ASSERT_TRUE(reach("gunSelection", 2));
  frames(5);
  // Tap the first gun where it stands on the screen, as a finger or the mouse would.
  auto* input = world().system<ss::InputSystem>();
  ASSERT_NE(input, nullptr);
  input->queue([](ss::input::InputState& s) {
    s.movePointer({260, 340});
    s.pointerDown();
  });
  frames(1);
  input->queue([](ss::input::InputState& s) { s.pointerUp(); });
  ASSERT_TRUE(reach("missionSelection", 5)) << "a chosen gun leads on after the loading pause";
  EXPECT_EQ(prefs->getInt(keys::TankSelected), 0);
  frames(5);
  click("Canvas/Missions/Mission1");
  ASSERT_TRUE(reach("levelSelection", 8)) << "the mission screen moves on after its loading pause";
  EXPECT_EQ(MissionSelection::MissionSelect, 1);
  frames(5);
  click("Canvas/Levels/Level1");
  ASSERT_TRUE(reach("story1", 2)) << "level 1 opens with the mission's story";
  // The level choice's interstitial comes first; the story begins once it is closed.
  auto* house = world().service<ss::HouseAdMediation>();
  ASSERT_NE(house, nullptr);
  frames(130);
  EXPECT_FALSE(world().findByPath("Story")->activeSelf());
  ASSERT_TRUE(house->requestClose());
  frames(5);
  click("Story/Canvas/Skip");
  frames(5);
  click("MainCamera/Canvas/Typewriter/Skip");
  ASSERT_TRUE(reach("levels", 2));
  EXPECT_EQ(LevelSelection::LevelSelect, 1);
  frames(30);
  EXPECT_TRUE(world().findByPath("Enemies/EnemyRobot0")->activeSelf());
  EXPECT_TRUE(world().findByPath("Canvas/MissionStatement")->activeSelf());
}

}  // namespace
