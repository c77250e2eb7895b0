// The controls follow the device in the player's hands, in a window on the shipped
// level: the on-screen touch controls show after a finger and give way to a gamepad
// or the keyboard, whose keys then show on the dialogs' buttons; a lost window focus
// or a gamepad pulled out pauses play.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Program.h"
#include "game/level/GameSetup.h"
#include "game/menus/LevelSelection.h"
#include "game/menus/MissionSelection.h"
#include "game/GameTypes.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/HouseAdMediation.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/TempDir.h"

namespace {

class DeviceControls : public ::testing::Test {
 protected:
  /// The touch controls are looked at in a window; the pauses run headless, where no
  /// other window on the test display can take the focus away unasked.
  virtual bool windowed() const { return true; }
  void SetUp() override {
    resetAllStatics();
    LevelSelection::LevelSelect = 1;
    MissionSelection::MissionSelect = 1;
    app::Options o;
    o.dataDir = data.path().string();
    o.scene = "levels";
    o.headless = !windowed();
    app::Settings settings;
    settings.interstitialCloseAfterSeconds = 0.0f;
    // Other windows on a shared test display take the focus; this test is about the controls.
    settings.pauseOnFocusLoss = false;
    program = std::make_unique<app::Program>(o, settings);
    if (windowed() && (!ss::RenderSystem::of(world()) || !ss::RenderSystem::of(world())->window()))
      GTEST_SKIP() << "needs a display (run under xvfb-run)";
    ASSERT_TRUE(program->loadFirstScene());
    input = world().system<ss::InputSystem>();
    // Only the test's own events: the pointer on a shared test display moves as other
    // tests' windows open under it, which reads as a mouse in the player's hands.
    input->setDevicesHeard(false);
    ui = ss::UiSystem::of(world());
    frames(5);
    setup = world().findByPath("MainCamera")->getComponent<GameSetup>();
    setup->btn_Play();
    frames(5);
  }
  ss::World& world() { return program->world(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      world().step(0.02f);
      // House ads close at once here; the tests look at what lies under them.
      if (auto* house = world().service<ss::HouseAdMediation>()) house->requestClose();
    }
  }
  void act(std::function<void(ss::input::InputState&)> event) {
    input->queue(std::move(event));
    frames(2);
  }
  bool drawn(const std::string& path) {
    ss::GameObject* o = world().findByPath(path);
    const auto& e = ui->elements();
    return o && std::any_of(e.begin(), e.end(), [o](const ss::UiElement& x) { return x.object.get() == o; });
  }
  /// The texts the UI draws this frame.
  std::vector<std::string> texts() {
    std::vector<ss::render::OverlayCommand> out;
    ui->appendOverlay(world(), {1280, 720}, out);
    std::vector<std::string> t;
    for (const auto& c : out)
      if (const auto* text = std::get_if<ss::render::OverlayText>(&c)) t.push_back(text->text);
    return t;
  }
  bool showsText(const std::string& s) {
    const auto t = texts();
    return std::find(t.begin(), t.end(), s) != t.end();
  }
  bool paused() { return world().findByPath("Canvas/PauseDialog")->activeInHierarchy(); }

  ss::testing::TempDir data;
  std::unique_ptr<app::Program> program;
  ss::InputSystem* input = nullptr;
  ss::UiSystem* ui = nullptr;
  GameSetup* setup = nullptr;
};

TEST_F(DeviceControls, TouchControlsShowAfterAFingerAndGiveWayToAPadOrKeysWhoseButtonsThenShowOnTheDialogs) {
  act([](ss::input::InputState& s) { s.touchBegin(7, {640, 300}); });
  act([](ss::input::InputState& s) { s.touchEnd(7, {640, 300}); });
  EXPECT_TRUE(drawn("Canvas/RobotControls/Fire"));
  EXPECT_TRUE(drawn("Canvas/RobotControls/LeftJoyStick"));

  act([](ss::input::InputState& s) { s.setGamepadAxis(ss::input::GamepadAxis::LeftX, 0.9f); });
  act([](ss::input::InputState& s) { s.setGamepadAxis(ss::input::GamepadAxis::LeftX, 0.0f); });
  EXPECT_FALSE(drawn("Canvas/RobotControls/Fire")) << "a gamepad hides the touch controls";
  EXPECT_FALSE(drawn("Canvas/RobotControls/LeftJoyStick"));
  EXPECT_TRUE(drawn("Canvas/HUD/PauseButton")) << "the HUD stays";

  setup->Pause();
  frames(2);
  ASSERT_TRUE(paused());
  EXPECT_TRUE(showsText("A")) << "Resume takes the pad's A";
  EXPECT_TRUE(showsText("X")) << "Restart takes X";
  EXPECT_FALSE(showsText("Enter"));

  act([](ss::input::InputState& s) { s.pressKey(ss::input::Key::Down); });
  act([](ss::input::InputState& s) { s.releaseKey(ss::input::Key::Down); });
  EXPECT_TRUE(showsText("Enter")) << "the keyboard's keys replace the pad's";
  EXPECT_TRUE(showsText("R"));
  EXPECT_FALSE(showsText("A"));

  act([](ss::input::InputState& s) { s.touchBegin(8, {20, 700}); });
  act([](ss::input::InputState& s) { s.touchEnd(8, {20, 700}); });
  EXPECT_FALSE(showsText("Enter")) << "a finger needs no key hints";
  EXPECT_FALSE(showsText("A"));
}

class DevicePauses : public DeviceControls {
 protected:
  bool windowed() const override { return false; }
};

TEST_F(DevicePauses, ALostWindowFocusOrAGamepadPulledOutPausesPlay) {
  ASSERT_FALSE(paused());
  act([](ss::input::InputState& s) { s.setFocus(false); });
  EXPECT_TRUE(paused()) << "focus lost";
  act([](ss::input::InputState& s) { s.setFocus(true); });
  EXPECT_TRUE(paused()) << "focus back: still paused until the player resumes";

  setup->Resume();
  frames(2);
  ASSERT_FALSE(paused());
  act([](ss::input::InputState& s) { s.setGamepadConnected(true); });
  EXPECT_FALSE(paused()) << "plugging a pad in changes nothing";
  act([](ss::input::InputState& s) { s.setGamepadConnected(false); });
  EXPECT_TRUE(paused()) << "the pad was pulled out";
}

}  // namespace
