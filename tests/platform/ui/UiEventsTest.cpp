// The event system over a scene file: presses and releases through the input
// state reach bound methods with their arguments, non-interactable buttons block
// without calling, UI presses are kept from the world, and keys, focus and touch
// reach the same buttons.

#include <gtest/gtest.h>

#include "platform/services/HouseAdMediation.h"
#include "platform/ui/UiComponents.h"
#include "tests/platform/ui/UiTestScene.h"

namespace ss::uitest {
namespace {

using input::GamepadButton;
using input::Key;

/// World code as a game writes it: counts presses the UI did not take.
class WorldShooter : public Component {
 public:
  int shots = 0;
  void Update() override {
    auto* input = world().service<input::InputState>();
    // This works only if the UI has dealt with the frame's press before components update;
    // otherwise a press on Play would be counted as a shot.
    if (input->pointerPressed() && !UiSystem::of(world())->pressConsumedThisFrame()) ++shots;
  }
};

// googletest builds a new fixture for each test, so every test starts with a freshly loaded menu
// and an empty call list.
class UiEvents : public ::testing::Test {
 protected:
  MenuWorld m;
  // The first three are the centres of their buttons, for example Play at 540 + 200 / 2 and 220 +
  // 80 / 2. The last lies outside every rectangle of the menu.
  const glm::vec2 play{640, 260}, locked{640, 460}, back{640, 560}, empty{100, 400};
};

TEST_F(UiEvents, AClickCallsTheBoundMethodsWithTheirArguments) {
  m.click(play);
  // The list begins with "Pressed" and "Released", so it also fixes the order: the click's own
  // methods run after the release.
  EXPECT_EQ(m.probe->calls, kPlayClick);
  EXPECT_FALSE(m.find("Canvas/Play")->getComponent<Button>()->pressed);
}

TEST_F(UiEvents, PressHoldsTheButtonAndReleaseElsewhereEndsItWithoutAClick) {
  Button* button = m.find("Canvas/Play")->getComponent<Button>();
  m.input.movePointer(play);
  m.input.pointerDown();
  m.frame();
  EXPECT_TRUE(button->pressed);
  // While the button is held only the press binding has run; the click bindings wait for the
  // release.
  EXPECT_EQ(m.probe->calls, (std::vector<std::string>{"Pressed"}));
  m.input.movePointer(empty);
  // The pointer leaves in one frame and is released in a later one, so the button has to remember
  // that it was pressed in order to get its "Released".
  m.frame();
  m.input.pointerUp();
  m.frame();
  EXPECT_FALSE(button->pressed);
  EXPECT_EQ(m.probe->calls, (std::vector<std::string>{"Pressed", "Released"})) << "no click away from the button";
}

TEST_F(UiEvents, APressOnAChildImagePressesItsButton) {
  // The icon covers 550..590 x 240..280 and is drawn over the button, so it is the topmost thing
  // under this point.
  m.click({560, 260});  // the icon at the button's left
  EXPECT_EQ(m.probe->calls, kPlayClick);
}

TEST_F(UiEvents, ANonInteractableButtonBlocksThePressButCallsNothing) {
  auto* shooter = m.world().createObject("Gun")->addComponent<WorldShooter>();
  m.click(locked);
  EXPECT_TRUE(m.probe->calls.empty());
  // The disabled button still consumes the press, so the world behind it does not see it.
  EXPECT_EQ(shooter->shots, 0);
  EXPECT_FALSE(m.find("Canvas/Locked")->getComponent<Button>()->pressed);
}

TEST_F(UiEvents, PressesOnUiDoNotReachTheWorldAndOthersDo) {
  auto* shooter = m.world().createObject("Gun")->addComponent<WorldShooter>();
  m.click(play);
  EXPECT_EQ(shooter->shots, 0);
  m.click(empty);
  EXPECT_EQ(shooter->shots, 1);
  EXPECT_TRUE(m.ui->pointerOverUi(play));
  EXPECT_TRUE(m.ui->pointerOverUi(locked));
  EXPECT_FALSE(m.ui->pointerOverUi(empty));
  EXPECT_FALSE(m.ui->pointerOverUi({30, 30})) << "the gauge lets presses through";
  m.find("Canvas/Play")->setActive(false);
  m.frame();
  EXPECT_FALSE(m.ui->pointerOverUi(play)) << "hidden UI takes nothing";
}

TEST_F(UiEvents, TouchPressesWorkLikeTheMouseAndAreConsumedPerFinger) {
  // Both fingers go down in the same frame, which shows that consumption is kept for each finger
  // id and not for the frame as a whole.
  m.input.touchBegin(7, play);
  m.input.touchBegin(8, empty);
  m.frame();
  EXPECT_TRUE(m.ui->touchConsumed(7));
  EXPECT_FALSE(m.ui->touchConsumed(8));
  // A 5 pixel slide stays within Play's 540..740, so the release still counts as a click.
  m.input.touchMove(7, play + glm::vec2(5, 0));
  m.frame();
  m.input.touchEnd(7, play + glm::vec2(5, 0));
  m.frame();
  EXPECT_EQ(m.probe->calls, kPlayClick);
}

TEST_F(UiEvents, ShortcutKeysClickTheirButtonsAndBackGoesToEscapeButtons) {
  m.tapKey(Key::P);
  // A shortcut gives the same full sequence as a pointer click, with "Pressed" and "Released"
  // included.
  EXPECT_EQ(m.probe->calls, kPlayClick);
  m.probe->calls.clear();
  m.tapKey(Key::Escape);
  // East stays held to the end of the test. The count of 2 after Back is hidden therefore also
  // shows that a held button does not click again.
  m.input.setGamepadButton(GamepadButton::East, true);
  m.frame();
  EXPECT_EQ(m.probe->calls, (std::vector<std::string>{"TakeText back", "TakeText back"}));
  m.find("Canvas/Back")->setActive(false);
  m.tapKey(Key::Escape);
  EXPECT_EQ(m.probe->calls.size(), 2u) << "hidden buttons ignore their shortcut";
}

TEST_F(UiEvents, AGamepadShortcutClicksItsButton) {
  m.input.setGamepadButton(GamepadButton::North, true);
  m.frame();
  EXPECT_EQ(m.probe->calls, kPlayClick);
  m.input.setGamepadButton(GamepadButton::North, false);
  m.frame();
  EXPECT_EQ(m.probe->calls, kPlayClick) << "one click per press";
}

TEST_F(UiEvents, TabAndTheDPadMoveFocusOverInteractableButtonsAndConfirmClicks) {
  // With nothing focused yet, the first Tab lands on the first interactable button.
  m.tapKey(Key::Tab);
  EXPECT_EQ(m.ui->focusedButton(), m.find("Canvas/Play")->getComponent<Button>());
  EXPECT_TRUE(m.ui->focusVisible());
  m.tapKey(Key::Tab);
  EXPECT_EQ(m.ui->focusedButton(), m.find("Canvas/Back")->getComponent<Button>()) << "Locked is skipped";
  m.tapKey(Key::Tab);
  EXPECT_EQ(m.ui->focusedButton(), m.find("Canvas/Play")->getComponent<Button>()) << "wraps around";
  m.tapKey(Key::Return);
  EXPECT_EQ(m.probe->calls, kPlayClick);

  m.probe->calls.clear();
  m.input.setGamepadButton(GamepadButton::DPadDown, true);
  m.frame();
  EXPECT_EQ(m.ui->focusedButton(), m.find("Canvas/Back")->getComponent<Button>());
  // The D-pad is still held here. Focus must not move a second time, or it would wrap round to
  // Play and South would click the wrong button.
  m.input.setGamepadButton(GamepadButton::South, true);
  m.frame();
  EXPECT_EQ(m.probe->calls, (std::vector<std::string>{"TakeText back"}));
}

TEST_F(UiEvents, DraggingTheScrollBarMovesItsValueAlongItsTrack) {
  auto* bar = m.find("Canvas/Volume")->getComponent<Scrollbar>();
  // Track 440..840, handle 80 wide: the value runs over 480..800.
  struct Step {
    float x;
    float value;
  } steps[] = {{480, 0.0f}, {640, 0.5f}, {720, 0.75f}, {1000, 1.0f}, {300, 0.0f}};
  // 480 is the centre of the handle at value 0 (440..520). The value is (x - 480) / 320 held
  // within 0..1, so 720 gives 0.75, while 1000 and 300 stop at the ends.
  m.input.movePointer({steps[0].x, 660});
  m.input.pointerDown();
  m.frame();
  for (const auto& s : steps) {
    m.input.movePointer({s.x, 660});
    m.frame();
    EXPECT_NEAR(bar->value(), s.value, 1e-4f) << "at x " << s.x;
  }
  m.input.pointerUp();
  m.frame();
  // During a drag, x 720 would give 0.75, so an unchanged 0 shows that the release ended it.
  m.input.movePointer({720, 100});
  m.frame();
  EXPECT_NEAR(bar->value(), 0.0f, 1e-4f) << "moves only while dragged";
}

TEST(UiInputHeld, WhileAnAdCardIsUpPressesAreTakenAndNothingIsCalled) {
  MenuWorld m;
  HouseAdMediation ads({true, 3.0f, 2.0f});
  m.world().setService<AdMediation>(&ads);
  ads.showInterstitial(0);
  m.click({640, 260});
  m.tapKey(Key::P);
  EXPECT_TRUE(m.probe->calls.empty());
  // Even a point on no UI element counts as UI while the card is up, so world code gets no presses
  // either.
  EXPECT_TRUE(m.ui->pointerOverUi({100, 400}));
  // The card's time is moved on by hand. The close is asserted because the final click would be
  // held off if the card stayed up.
  ads.update(5.0f);
  ASSERT_TRUE(ads.requestClose());
  m.frame();
  m.click({640, 260});
  // Exactly one click's worth of calls: the click and the key press made during the ad were
  // dropped, not kept for later.
  EXPECT_EQ(m.probe->calls, kPlayClick);
}

}  // namespace
}  // namespace ss::uitest
