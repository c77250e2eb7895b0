// The selection screens on their real scenes: robot purchase, gun taps, mission and
// level locks with their clamps, rewarded-video unlocks, numbering and the back moves.

#include <gtest/gtest.h>

#include "game/cameras/ScreenProjection.h"
#include "game/menus/GunSelection.h"
#include "game/menus/LevelSelection.h"
#include "game/menus/MissionSelection.h"
#include "game/menus/PlayerSelection.h"
#include "game/state/Keys.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/SceneComponents.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/GameWorld.h"

using ss::testing::GameWorld;

namespace {

// One short frame, in seconds. A scene change asked for by a click is seen only after such a step,
// so tests step between clicking and checking the active scene.
constexpr float kFrame = 0.02f;

// The prefs, ads, events and sound counts in `g` last for the whole test, even across `open()`.
// Tests with several rows rely on this and so reset what a row depends on. The chosen robot,
// mission and level are static members of the screens, which tests set or read directly.
class SelectionTest : public ::testing::Test {
 protected:
  // Loads at once and runs the first frame. Prefs and statics a screen is to start from must be
  // set before this call.
  void open(const std::string& scene) {
    g.world().scenes().loadNow(scene);
    g.step(kFrame);
  }
  // Counts the parents too: a button under a hidden panel is not visible. `lockShown` below reads
  // only the padlock's own flag.
  bool visible(const std::string& path) { return g.find(path)->activeInHierarchy(); }
  const std::string& textAt(const std::string& path) { return g.find(path)->getComponent<ss::Text>()->text; }
  bool pressable(const std::string& path) { return g.find(path)->getComponent<ss::Button>()->interactable; }
  bool lockShown(const std::string& path) { return g.find(path + "/Lock")->activeSelf(); }
  GameWorld g;
};

// --- robot selection ---

TEST_F(SelectionTest, RobotBuyAreaFollowsCashAndOwnership) {
  // Robots are counted from 0: the first is free, the second costs 200 and the third 500. The rows
  // sit on both sides of each price, 199 and 200, 499 and 500. With too little cash neither Buy
  // nor Select shows. Ownership outweighs cash, so a bought robot can be selected even at -40. The
  // affordable "200 " ends in a space that the unaffordable label lacks, and the comparison is
  // exact.
  const struct {
    int cash, robot;
    bool bought;
    const char* label;
    bool buy, select;
  } cases[] = {
      {200, 0, false, "Free", false, true},  {200, 1, false, "200 ", true, false}, {199, 1, false, "200", false, false},
      {0, 1, true, "Bought", false, true},   {499, 2, false, "500", false, false}, {500, 2, false, "500", true, false},
      {-40, 2, true, "Bought", false, true},
  };
  for (const auto& c : cases) {
    g.prefs().setInt(keys::CashPref, c.cash);
    // Rows for the first robot also write the third robot's key, with 0, which does not touch the
    // robot they look at. Prefs carry over between rows, so each row writes the key of the robot
    // it shows.
    g.prefs().setInt(c.robot == 1 ? keys::Player2Buy : keys::Player3Buy, c.bought ? 1 : 0);
    open("robotSelection");
    // Opening the screen starts at robot 0, so the number of clicks equals the index wanted.
    for (int i = 0; i < c.robot; ++i) g.click("Canvas/Right");
    g.step(kFrame);
    SCOPED_TRACE("cash " + std::to_string(c.cash) + ", robot " + std::to_string(c.robot));
    EXPECT_EQ(PlayerSelection::SelectCount, c.robot);
    EXPECT_EQ(textAt("Canvas/Price"), c.label);
    EXPECT_EQ(visible("Canvas/Buy"), c.buy);
    EXPECT_EQ(visible("Canvas/Select"), c.select);
    EXPECT_EQ(visible("Canvas/PriceLock"), !c.select) << "the padlock shows while the robot is to be bought";
    EXPECT_EQ(textAt("Canvas/Cash"), std::to_string(c.cash));
    EXPECT_TRUE(visible("Canvas/Cash/Coin")) << "the cash wears the coin, as the buy buttons do";
    EXPECT_EQ(g.find("Canvas/Cash/Coin")->getComponent<ss::Image>()->sprite, "ui/icons/coin.png");
    // Exactly one robot stands on the turntable, and it is the browsed one.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(visible("Turntable/Robot" + std::to_string(i + 1)), i == c.robot);
  }
}

TEST_F(SelectionTest, BuyingRobotTwoSpendsItsPriceAndShowsItBought) {
  g.prefs().setInt(keys::CashPref, 200);
  open("robotSelection");
  g.click("Canvas/Right");
  g.step(kFrame);
  g.click("Canvas/Buy");
  // The sale is shown by the next frame, so labels and buttons are read after this step.
  g.step(kFrame);
  EXPECT_EQ(g.prefs().getInt(keys::CashPref), 0);
  EXPECT_EQ(g.prefs().getInt(keys::Player2Buy), 1);
  EXPECT_EQ(textAt("Canvas/Price"), "Bought");
  EXPECT_TRUE(visible("Canvas/Select"));
  g.click("Canvas/Right");
  g.step(kFrame);
  // The purchase left 0 cash, so the third robot shows its price with neither button.
  EXPECT_EQ(textAt("Canvas/Price"), "500");
  EXPECT_FALSE(visible("Canvas/Buy"));
  EXPECT_FALSE(visible("Canvas/Select"));
  // Right, Buy and Right again: three clicks, with the purchase sound counted apart.
  EXPECT_EQ(g.oneShots("click"), 3);
  EXPECT_EQ(g.oneShots("purchase"), 1) << "the buy chimes once, on top of its click";
}

TEST_F(SelectionTest, BrowseButtonsHideAtTheEndsAndTheIndexIsClamped) {
  open("robotSelection");
  const struct {
    int robot;
    bool left, right;
  } ends[] = {{0, false, true}, {1, true, true}, {2, true, false}};
  for (const auto& e : ends) {
    // Writes the static directly; the screen must pick it up in its next frame.
    PlayerSelection::SelectCount = e.robot;
    g.step(kFrame);
    EXPECT_EQ(visible("Canvas/Left"), e.left) << e.robot;
    EXPECT_EQ(visible("Canvas/Right"), e.right) << e.robot;
  }
  auto* screen = g.world().findObjectOfType<PlayerSelection>();
  // The loop above left the index at 2, the last robot, so two more moves to the right must change
  // nothing.
  screen->SelectionBtn("right");
  screen->SelectionBtn("right");
  g.step(kFrame);
  EXPECT_EQ(PlayerSelection::SelectCount, 2);
  // A direction the screen does not know is ignored.
  screen->SelectionBtn("up");
  EXPECT_EQ(PlayerSelection::SelectCount, 2);
  // A value out of range is brought back by the frame, not by the button handler: -3 becomes 0.
  PlayerSelection::SelectCount = -3;
  g.step(kFrame);
  EXPECT_EQ(PlayerSelection::SelectCount, 0);
}

TEST_F(SelectionTest, ReturningToRobotSelectionStartsAtTheFirstRobotAndSelectMovesOn) {
  open("robotSelection");
  g.click("Canvas/Right");
  g.step(kFrame);
  open("robotSelection");
  // The index is static and would outlast the reload, so opening the screen has to reset it.
  EXPECT_EQ(PlayerSelection::SelectCount, 0);
  g.click("Canvas/Select");
  g.step(kFrame);
  EXPECT_EQ(g.world().scenes().activeSceneName(), "gunSelection");
}

// --- gun selection ---

class GunSelectionTest : public SelectionTest {
 protected:
  // Must run before `tap`, which projects through this screen's camera. Cash is stored and physics
  // installed before the scene opens, so the rack comes up with the right buy buttons and its
  // objects can be hit.
  void openGuns(int cash) {
    g.prefs().setInt(keys::CashPref, cash);
    ss::PhysicsSystem::install(g.world());
    open("gunSelection");
    screen = g.world().findObjectOfType<GunSelection>();
    ASSERT_NE(screen, nullptr);
  }
  /// Taps the screen where `path`'s object appears and steps the frame that sees it.
  void tap(const std::string& path) {
    // Perspective projection by hand, the camera looking along -z so that -d.z is the depth. With
    // a 60 degree field of view, a target 1 unit right of the axis and 10 deep gives 0.1 / (0.5774
    // * 1.7778) = 0.0974, which is pixel 1.0974 * 640 = 702.
    const glm::vec3 target = g.find(path)->transform().position();
    // Screen point of the target for the scene's straight-on perspective camera.
    auto& cam = *screen->UIcamera;
    const glm::vec3 eye = cam.transform().position();
    const float halfHeight = std::tan(glm::radians(cam.fieldOfView) * 0.5f);
    const glm::vec3 d = target - eye;
    const float ndcX = d.x / (-d.z) / (halfHeight * 1280.0f / 720.0f);
    const float ndcY = d.y / (-d.z) / halfHeight;
    // Maps -1..1 to a 1280x720 screen. Pixel y grows downwards, so y is turned over.
    g.input().movePointer({(ndcX + 1.0f) * 640.0f, (1.0f - ndcY) * 360.0f});
    // The pointer stays down during the step so that the frame sees the press, and is let go only
    // afterwards.
    g.input().pointerDown();
    g.step(kFrame);
    g.input().pointerUp();
  }
  // Points into the loaded scene and is renewed by each `openGuns`; it must not be used after the
  // scene has changed.
  GunSelection* screen = nullptr;
};

TEST(GunShopPrices, EachGunKeepsClearOfTheOthersWithItsPriceUnderItOnEveryScreenShapeWithOrWithoutTheBanner) {
  // The captions lay out above the banner strip while the 3D rack fills the whole screen:
  // a price placed on the captions' own grid moved off its gun when the banner came; and
  // on a narrow screen the guns were pushed together until they overlapped.
  const glm::ivec2 screens[] = {{1280, 720}, {1024, 768}, {720, 1280}, {1280, 576}};
  for (const glm::ivec2 size : screens) {
    for (const float banner : {0.0f, 60.0f}) {
      SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y) + ", banner " + std::to_string(banner));
      GameWorld g;
      auto* ui = g.world().addSystem(std::make_unique<ss::UiSystem>(size));
      // The provider gives the height in pixels kept free at the bottom: 0 without a banner, 60
      // with one. The value is captured by copy, so it does not depend on the loop variable.
      ui->setBottomInsetProvider([banner](glm::ivec2) { return banner; });
      ss::PhysicsSystem::install(g.world());
      g.world().scenes().loadNow("gunSelection");
      g.step(kFrame, 3);
      const ss::Camera* camera = g.find("UICamera")->getComponent<ss::Camera>();
      // Starts left of the screen, so the first gun has no neighbour to clear and is held only by
      // the edge checks.
      float lastRightEdge = -1.0f;
      for (int i = 1; i <= 5; ++i) {
        const ss::Transform& gun = g.find("Rack/Gun" + std::to_string(i))->transform();
        // The point is given in the gun's own space, so it follows the gun when the rack is moved
        // or scaled to suit a screen. Its pixel height is where the price belongs; the price's x
        // comes from the gun's centre.
        const glm::vec2 under = cameras::projectToScreen(*camera, gun.transformPoint({0, -1.75f, 0}), size).pixels;
        const glm::vec2 above = cameras::projectToScreen(*camera, gun.position(), size).pixels;
        // The tap area of a gun is 1.3 m wide: neighbours must not overlap on the screen.
        const float left = cameras::projectToScreen(*camera, gun.transformPoint({-0.65f, 0, 0}), size).pixels.x;
        const float right = cameras::projectToScreen(*camera, gun.transformPoint({0.65f, 0, 0}), size).pixels.x;
        EXPECT_GT(left, lastRightEdge) << "gun " << i << " keeps clear of the one before";
        EXPECT_GE(left, 0.0f);
        EXPECT_LE(right, static_cast<float>(size.x)) << "gun " << i << " is on the screen";
        lastRightEdge = right;
        const glm::vec4 r =
            g.find("Canvas/Prices/Price" + std::to_string(i))->getComponent<ss::RectTransform>()->screenRect;
        // The middle of the caption is compared, within one pixel, so the caption's own size does
        // not matter.
        EXPECT_NEAR(r.x + r.z / 2, above.x, 1.0f) << "price " << i << " is centred under its gun";
        EXPECT_NEAR(r.y + r.w / 2, under.y, 1.0f) << "price " << i << " keeps its height below the gun";
      }
    }
  }
}

TEST(GunShopBack, TheWayBackIsAboutTheSizeOfTheOtherShopsBackButtonOnEveryScreenShape) {
  // The red key back is a 3D object under the same camera as the rack: on a phone held
  // upright it kept its 16:9 size and took a third of the screen's width.
  const glm::ivec2 screens[] = {{1280, 720}, {1024, 768}, {720, 1280}, {2400, 1080}};
  for (const glm::ivec2 size : screens) {
    SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
    // Measured in a world of its own, inside a scope that ends before the gun shop's world is
    // built.
    float robotShopBack = 0.0f;
    {
      GameWorld g;
      g.world().addSystem(std::make_unique<ss::UiSystem>(size));
      g.world().scenes().loadNow("robotSelection");
      g.step(kFrame, 3);
      robotShopBack = g.find("Canvas/Back")->getComponent<ss::RectTransform>()->screenRect.z;
    }
    GameWorld g;
    g.world().addSystem(std::make_unique<ss::UiSystem>(size));
    ss::PhysicsSystem::install(g.world());
    g.world().scenes().loadNow("gunSelection");
    g.step(kFrame, 3);
    const ss::Camera* camera = g.find("UICamera")->getComponent<ss::Camera>();
    const ss::Transform& back = g.find("Back")->transform();
    // Two opposite corners of the key's front face. Pixel y grows downwards, so `low` holds the
    // left and the bottom edge, which is why its y is compared with the screen height.
    const glm::vec2 low = cameras::projectToScreen(*camera, back.transformPoint({-0.5f, -0.5f, 0.5f}), size).pixels;
    const glm::vec2 high = cameras::projectToScreen(*camera, back.transformPoint({0.5f, 0.5f, 0.5f}), size).pixels;
    const float width = high.x - low.x;
    // A band and not an exact size: if the robot shop's button is 200 pixels wide, the key may be
    // between 120 and 320.
    EXPECT_GT(width, 0.6f * robotShopBack);
    EXPECT_LT(width, 1.6f * robotShopBack)
        << "the key is " << width << " px wide, the robot shop's BACK " << robotShopBack;
    EXPECT_GE(low.x, 0.0f) << "and it stays on the screen";
    EXPECT_LE(low.y, static_cast<float>(size.y));
    // The arrow is a separate object, so it has to be moved along with the key when the key is
    // fitted to the screen.
    const glm::vec2 arrow = cameras::projectToScreen(*camera, g.find("BackArrow")->transform().position(), size).pixels;
    EXPECT_GT(arrow.x, low.x);
    EXPECT_LT(arrow.x, high.x) << "the arrow stays on its key";
    // The see-through button that a key or the gamepad presses lies over it.
    const glm::vec4 pick = g.find("Canvas/Picks/Back")->getComponent<ss::RectTransform>()->screenRect;
    // Only the button's centre has to fall within the key's width; the two need not match in size.
    EXPECT_GT(pick.x + pick.z / 2, low.x);
    EXPECT_LT(pick.x + pick.z / 2, high.x);
  }
}

TEST_F(GunSelectionTest, TheShopShowsTheCashThePricesAreReadAgainst) {
  // 150 is enough for the fourth gun at 100, but not for the fifth at 300.
  openGuns(150);
  const ss::Text* cash = g.find("Canvas/Cash")->getComponent<ss::Text>();
  EXPECT_EQ(cash->text, "150");
  tap("Rack/Gun4Buy/buyGun4");
  // The tap's own frame makes the sale; this further frame lets the text follow.
  g.step(kFrame);
  EXPECT_EQ(cash->text, "50") << "a purchase shows at once";
}

TEST(GunShopKeys, AGamepadOrTheKeyboardChoosesAGunSkipsOneNotBoughtAndGoesBack) {
  // The guns are 3D objects a finger taps; a player on a gamepad alone had no way on.
  struct Shop {
    // Sets up the gun shop with a UI system of fixed size, because focus is what these cases read.
    // As in `openGuns`, cash and physics come before the scene.
    explicit Shop(int cash) {
      g.prefs().setInt(keys::CashPref, cash);
      ui = g.world().addSystem(std::make_unique<ss::UiSystem>(glm::ivec2(1280, 720)));
      ss::PhysicsSystem::install(g.world());
      g.world().scenes().loadNow("gunSelection");
      g.step(kFrame, 2);
    }
    // Presses the button and runs the frame that sees it. Calling it again with the same button
    // counts as a new press, which the run of DPadRight below relies on.
    void pad(ss::input::GamepadButton button) {
      g.input().setGamepadButton(button, true);
      g.step(kFrame);
    }
    // An empty name means that nothing has the focus.
    std::string focused() { return ui->focusedButton() ? ui->focusedButton()->gameObject().name() : ""; }
    GameWorld g;
    ss::UiSystem* ui = nullptr;
  };
  using ss::input::GamepadButton;
  {
    Shop shop(50);
    shop.pad(GamepadButton::DPadRight);
    EXPECT_EQ(shop.focused(), "Pick1");
    for (const char* next : {"Pick2", "Pick3", "Pick3"}) {
      shop.pad(GamepadButton::DPadRight);
      EXPECT_EQ(shop.focused(), next) << "guns 4 and 5 are still to be bought: the focus stays on gun 3";
    }
    shop.pad(GamepadButton::South);
    // The stored index counts from 0, so the third gun is 2.
    EXPECT_EQ(shop.g.prefs().getInt(keys::TankSelected), 2);
    EXPECT_TRUE(shop.g.find("Canvas/Loading")->activeSelf());
  }
  {
    Shop shop(150);  // gun 4's buy button shows
    // Four presses: Pick1, Pick2, Pick3, then Buy4. Pick4 cannot be pressed yet and is passed
    // over.
    for (int i = 0; i < 4; ++i) {
      shop.g.input().pressKey(ss::input::Key::Tab);
      shop.g.step(kFrame);
    }
    EXPECT_EQ(shop.focused(), "Buy4") << "Tab goes over the guns one can take, then the buy button";
    shop.g.input().pressKey(ss::input::Key::Return);
    shop.g.step(kFrame, 2);
    EXPECT_EQ(shop.g.prefs().getInt(keys::Gun4), 1);
    // 150 - 100 = 50.
    EXPECT_EQ(shop.g.prefs().getInt(keys::CashPref), 50);
    EXPECT_TRUE(shop.g.find("Canvas/Picks/Pick4")->getComponent<ss::Button>()->interactable) << "now it can be taken";
    shop.pad(GamepadButton::East);
    shop.g.step(kFrame);
    EXPECT_EQ(shop.g.world().scenes().activeSceneName(), "robotSelection") << "B goes back a screen";
  }
}

TEST_F(GunSelectionTest, FreeGunsStoreTheirIndexAndShowLoading) {
  // 50 is below the price of either gun for sale, so no buy button shows.
  openGuns(50);
  EXPECT_FALSE(visible("Rack/Gun4Buy"));
  EXPECT_FALSE(visible("Rack/Gun5Buy"));
  tap("Rack/Gun4");
  // Looks for the key and not for a value, because a stored 0 would mean that the first gun was
  // chosen.
  EXPECT_FALSE(g.prefs().hasKey(keys::TankSelected)) << "an unbought gun cannot be tapped";
  EXPECT_FALSE(visible("Canvas/Loading"));
  tap("Rack/Gun2");
  EXPECT_EQ(g.prefs().getInt(keys::TankSelected), 1);
  EXPECT_TRUE(visible("Canvas/Loading"));
  // Both taps are heard, although only the second one chose a gun.
  EXPECT_EQ(g.oneShots("click"), 2);
  // Two and a half seconds in all, enough for the loading picture to give way to the next screen.
  g.step(0.5f, 5);
  EXPECT_EQ(g.world().scenes().activeSceneName(), "missionSelection");
}

TEST_F(GunSelectionTest, BuyingGunFourMakesItTappable) {
  openGuns(150);
  EXPECT_TRUE(visible("Rack/Gun4Buy"));
  EXPECT_FALSE(visible("Rack/Gun5Buy"));
  tap("Rack/Gun4Buy/buyGun4");
  EXPECT_EQ(g.prefs().getInt(keys::CashPref), 50);
  EXPECT_EQ(g.prefs().getInt(keys::Gun4), 1);
  // The buy button goes away in this frame, and the gun behind it takes the next tap.
  g.step(kFrame);
  EXPECT_FALSE(visible("Rack/Gun4Buy"));
  tap("Rack/Gun4");
  EXPECT_EQ(g.prefs().getInt(keys::TankSelected), 3);
  EXPECT_EQ(g.oneShots("purchase"), 1) << "the buy chimes; choosing the gun does not";
}

TEST_F(GunSelectionTest, BuyButtonsStayUpWhenCashFallsSoCashCanGoNegative) {
  openGuns(350);
  tap("Rack/Gun5Buy/buyGun5");
  EXPECT_EQ(g.prefs().getInt(keys::CashPref), 50);
  g.step(kFrame);
  EXPECT_TRUE(visible("Rack/Gun4Buy"));
  tap("Rack/Gun4Buy/buyGun4");
  EXPECT_EQ(g.prefs().getInt(keys::CashPref), -50);
}

TEST_F(GunSelectionTest, BoughtGunWithLittleCashKeepsItsPictureAndCanBeTapped) {
  // Stored before the shop opens. With 20 in cash the gun could not be bought, so it is ownership
  // alone that keeps it available.
  g.prefs().setInt(keys::Gun4, 1);
  openGuns(20);
  EXPECT_FALSE(visible("Rack/Gun4Buy"));
  // Checks the renderer's own switch: the object could be active and its picture still be off.
  EXPECT_TRUE(g.find("Rack/Gun4")->getComponent<ss::SpriteRenderer>()->enabled());
  tap("Rack/Gun4");
  EXPECT_EQ(g.prefs().getInt(keys::TankSelected), 3);
}

TEST_F(GunSelectionTest, TheRobotHoldsTheGunLastChosenOnFootAndThroughTheChange) {
  g.prefs().setInt(keys::Gun5, 1);
  openGuns(0);
  tap("Rack/Gun5");
  ASSERT_EQ(g.prefs().getInt(keys::TankSelected), 4);
  // Chooses the level to load. The gun is not passed along; the level has to find it in the prefs,
  // where the tap stored index 4.
  LevelSelection::LevelSelect = 1;
  g.loadLevels();
  g.step(kFrame);
  // The robot on foot and the one used in the change carry separate sets of five gun models. In
  // each set only the model with index 4 may be on.
  for (const std::string form : {"Player/ArmRight/Gun", "TransformationRobot/BodyMesh/ArmRight/Gun"}) {
    for (int k = 0; k < 5; ++k)
      EXPECT_EQ(g.find(form + "/GunLook" + std::to_string(k))->activeSelf(), k == 4) << form << " gun " << k + 1;
  }
}

TEST_F(GunSelectionTest, BackButtonGoesToRobotSelectionAndTheBackKeyDoesNothingOffAndroid) {
  openGuns(0);
  g.pressBack();
  g.input().releaseKey(ss::input::Key::Escape);
  // Two frames, so that a scene change, had one been asked for, would be complete before the
  // check.
  g.step(kFrame);
  g.step(kFrame);
  EXPECT_EQ(g.world().scenes().activeSceneName(), "gunSelection");
  tap("Back");
  g.step(kFrame);
  EXPECT_EQ(g.world().scenes().activeSceneName(), "robotSelection");
}

// --- mission selection ---

TEST_F(SelectionTest, MissionLocksFollowTheClampedMissionOpen) {
  // -1 stands for a key that was never written; that row must come first, since later rows leave
  // the key in the prefs. Opening the screen writes the clamped value back: 0 becomes 1 and 9
  // becomes 6.
  const struct { int stored, open; } cases[] = {{-1, 0}, {0, 1}, {1, 1}, {4, 4}, {6, 6}, {9, 6}};
  for (const auto& c : cases) {
    if (c.stored >= 0) g.prefs().setInt(keys::MissionOpen, c.stored);
    open("missionSelection");
    // The unset row expects 1 and does not use its `open` column.
    const int expectedOpen = c.stored < 0 ? 1 : c.open;
    EXPECT_EQ(g.prefs().getInt(keys::MissionOpen), expectedOpen) << c.stored;
    for (int m = 1; m <= 6; ++m) {
      const std::string path = "Canvas/Missions/Mission" + std::to_string(m);
      EXPECT_EQ(pressable(path), m <= expectedOpen) << "stored " << c.stored << ", mission " << m;
      EXPECT_EQ(lockShown(path), m > expectedOpen) << "stored " << c.stored << ", mission " << m;
    }
  }
}

TEST_F(SelectionTest, ChoosingAMissionShowsLoadingAfterATenthAndMovesOnFiveSecondsLater) {
  g.prefs().setInt(keys::MissionOpen, 4);
  open("missionSelection");
  g.click("Canvas/Missions/Mission4");
  EXPECT_EQ(MissionSelection::MissionSelect, 4);
  // The share button goes at the click itself, a tenth of a second before the loading picture
  // comes.
  EXPECT_FALSE(visible("Canvas/Share"));
  EXPECT_FALSE(visible("Canvas/Loading"));
  g.step(0.1f);
  EXPECT_TRUE(visible("Canvas/Loading"));
  // Nine steps of 0.5 and one of 0.4 make 4.9 seconds since the loading picture, still on this
  // screen; 0.2 more makes 5.1 and passes the five-second mark.
  g.step(0.5f, 9);
  g.step(0.4f);
  EXPECT_EQ(g.world().scenes().activeSceneName(), "missionSelection");
  g.step(0.2f);
  EXPECT_EQ(g.world().scenes().activeSceneName(), "levelSelection");
  EXPECT_TRUE(g.log().contains("Mission4"));
}

TEST_F(SelectionTest, MissionVideoOpensOneMoreOnTheNextVisitWithOrWithoutAVideo) {
  const struct {
    bool videoAvailable;
    std::vector<int> interstitials;
    int shown;
  } cases[] = {{true, {}, 1}, {false, {2}, 0}};
  for (const auto& c : cases) {
    // Set back to 2 on each pass, because the previous pass left 3.
    g.prefs().setInt(keys::MissionOpen, 2);
    g.ads().requests.clear();
    g.analytics().events.clear();
    g.ads().videoAvailable = c.videoAvailable;
    // With a video, the recording ads raise both events from the show call. Without one, the
    // screen asks for interstitial 2 and grants the mission all the same.
    g.ads().onShow = ss::RecordingAdMediation::OnShow::RaiseShownThenCompleted;
    open("missionSelection");
    g.click("Canvas/Video");
    g.step(kFrame);
    EXPECT_EQ(g.prefs().getInt(keys::MissionOpen), 3);
    EXPECT_EQ(g.ads().placements("showInterstitial"), c.interstitials);
    EXPECT_EQ(g.ads().count("showRewardedVideo"), c.shown);
    EXPECT_FALSE(pressable("Canvas/Missions/Mission3")) << "shown only on the next visit";
    // The exact order counts: the reward's event is recorded before the click's, in both cases.
    EXPECT_EQ(g.analytics().events,
              (std::vector<std::string>{"RewardedVideo:MissionSelectionScreen:unlock_missions:VideoCompleted",
                                        "UINavigation:MisionSelectionScreen:WatchVideo_btnClicked"}));
    open("missionSelection");
    EXPECT_TRUE(pressable("Canvas/Missions/Mission3"));
  }
}

TEST_F(SelectionTest, MissionRewardsHaveNoBoundUntilTheNextVisit) {
  g.prefs().setInt(keys::MissionOpen, 6);
  open("missionSelection");
  auto* screen = g.world().findObjectOfType<MissionSelection>();
  g.ads().raiseCompleted(4);
  // A second grant, called directly after the one raised by the ads: 6 + 1 + 1 = 8. The limit of 6
  // is applied only when the screen opens again.
  screen->OnRewardedVideoComplete();
  EXPECT_EQ(g.prefs().getInt(keys::MissionOpen), 8);
  open("missionSelection");
  EXPECT_EQ(g.prefs().getInt(keys::MissionOpen), 6);
}

// --- level selection ---

TEST_F(SelectionTest, LevelLocksFollowTheClampedLevelOpenAndTheMission) {
  // Each mission has five levels, so the number unlocked is the stored level less 5 * (mission -
  // 1), held between 0 and 5. Level 11 in mission 3 gives 11 - 10 = 1, level 5 there gives 0, and
  // 45 is first stored back as 30, giving 30 - 25 = 5 in mission 6. The row with -1 leaves the key
  // unset and so has to be first.
  const struct {
    int stored, mission, stores, unlocked;
  } cases[] = {{-1, 1, 1, 1},
               {7, 2, 7, 2},
               {12, 1, 12, 5},
               {5, 3, 5, 0},
               {11, 3, 11, 1},
               {45, 6, 30, 5},
               {30, 6, 30, 5},
               // No mission chosen (opened directly) or one out of range: the first mission.
               {1, 0, 1, 1},
               {3, 0, 3, 3},
               {2, 7, 2, 2},
               {2, -3, 2, 2}};
  for (const auto& c : cases) {
    if (c.stored >= 0) g.prefs().setInt(keys::LevelOpen, c.stored);
    MissionSelection::MissionSelect = c.mission;
    open("levelSelection");
    g.step(kFrame);
    EXPECT_EQ(g.prefs().getInt(keys::LevelOpen), c.stores) << c.stored;
    // The buttons read 1 to 5 in every mission: the heading says which mission they are of.
    const int shown = c.mission >= 1 && c.mission <= 6 ? c.mission : 1;
    EXPECT_EQ(g.find("Canvas/Title")->getComponent<ss::Text>()->text, "MISSION " + std::to_string(shown) + ": LEVELS");
    for (int k = 1; k <= 5; ++k) {
      const std::string path = "Canvas/Levels/Level" + std::to_string(k);
      EXPECT_EQ(pressable(path), k <= c.unlocked)
          << "stored " << c.stored << ", mission " << c.mission << ", level " << k;
      EXPECT_EQ(lockShown(path), k > c.unlocked) << "stored " << c.stored << ", level " << k;
    }
  }
}

TEST_F(SelectionTest, ALevelButtonNumbersTheLevelWithinItsMissionAndStartsIt) {
  // Level 1 opens with its story scene, which leads on to "levels".
  const struct {
    // The global number is 5 * (mission - 1) + button: mission 3, button 4 gives 14, and mission
    // 6, button 5 gives 30.
    int mission, button, global;
    const char* scene;
  } cases[] = {{1, 1, 1, "story1"},
               {2, 2, 7, "levels"},
               {6, 5, 30, "levels"},
               {3, 4, 14, "levels"},
               // No mission chosen: the first mission's levels, not levels 0 and below.
               {0, 1, 1, "story1"},
               {0, 3, 3, "levels"}};
  for (const auto& c : cases) {
    // With 30 levels open no button is locked, so any row can be clicked.
    g.prefs().setInt(keys::LevelOpen, 30);
    g.ads().requests.clear();
    g.analytics().events.clear();
    MissionSelection::MissionSelect = c.mission;
    open("levelSelection");
    g.click("Canvas/Levels/Level" + std::to_string(c.button));
    EXPECT_TRUE(visible("Canvas/Loading"));
    EXPECT_EQ(LevelSelection::LevelSelect, c.global);
    // The event carries the button's number within the mission, while the log line below carries
    // the global one.
    EXPECT_EQ(g.analytics().events.back(),
              "UINavigation:LevelSelectionPanelOpened:" + std::to_string(c.button) + "_btn_clicked");
    EXPECT_EQ(g.ads().placements("showInterstitial"), std::vector<int>{5});
    EXPECT_TRUE(g.log().contains("Level Slected" + std::to_string(c.global)));
    g.step(kFrame);
    EXPECT_EQ(g.world().scenes().activeSceneName(), c.scene);
  }
}

TEST_F(SelectionTest, LevelVideoOpensTheNextLevelAtOnceWithOrWithoutAVideo) {
  const struct {
    bool videoAvailable;
    std::vector<int> interstitials;
  } cases[] = {{true, {}}, {false, {2}}};
  for (const auto& c : cases) {
    // Written again on each pass, since the pass before raised it to 31.
    g.prefs().setInt(keys::LevelOpen, 30);
    g.ads().requests.clear();
    g.ads().videoAvailable = c.videoAvailable;
    g.ads().onShow = ss::RecordingAdMediation::OnShow::RaiseShownThenCompleted;
    MissionSelection::MissionSelect = 6;
    open("levelSelection");
    g.click("Canvas/Video");
    g.step(kFrame);
    EXPECT_EQ(g.prefs().getInt(keys::LevelOpen), 31) << "no bound until the next visit";
    EXPECT_EQ(g.ads().placements("showInterstitial"), c.interstitials);
    // Two loads of placement 4 are expected on each visit, whether or not a video can be shown.
    EXPECT_EQ(g.ads().placements("loadRewardedVideo"), (std::vector<int>{4, 4}));
    EXPECT_TRUE(pressable("Canvas/Levels/Level5"));
  }
  // Mission 2 begins at level 6, so with 5 levels open none of its buttons can be pressed. The
  // completed video raises the count to 6, and the first button opens on this same visit, unlike a
  // mission, which waits for the next one.
  g.prefs().setInt(keys::LevelOpen, 5);
  MissionSelection::MissionSelect = 2;
  open("levelSelection");
  g.ads().raiseCompleted(4);
  g.step(kFrame);
  EXPECT_EQ(g.prefs().getInt(keys::LevelOpen), 6);
  EXPECT_TRUE(pressable("Canvas/Levels/Level1"));
}

TEST_F(SelectionTest, AVideoCompletedAfterLeavingLevelSelectionOpensNothing) {
  g.prefs().setInt(keys::LevelOpen, 3);
  MissionSelection::MissionSelect = 1;
  open("levelSelection");
  open("missionSelection");
  // Each of the two screens left behind grants something for a completed video at placement 4, so
  // both stored values are set to known numbers and checked.
  g.prefs().setInt(keys::MissionOpen, 1);
  open("robotSelection");
  g.ads().raiseCompleted(4);
  EXPECT_EQ(g.prefs().getInt(keys::LevelOpen), 3);
  EXPECT_EQ(g.prefs().getInt(keys::MissionOpen), 1);
}

TEST_F(SelectionTest, BackButtonsMoveOneScreenBackAndTheBackKeyOnlyClicksOffAndroid) {
  const struct {
    const char* scene;
    const char* back;
  } cases[] = {
      {"levelSelection", "missionSelection"}, {"missionSelection", "gunSelection"}, {"robotSelection", "main"}};
  for (const auto& c : cases) {
    MissionSelection::MissionSelect = 1;
    open(c.scene);
    // Counted after the screen has opened, so the check below measures the back key alone.
    const int clicks = g.oneShots("click");
    g.pressBack();  // pressed and released within the frame
    g.input().releaseKey(ss::input::Key::Escape);
    g.step(kFrame);
    g.step(kFrame);
    // The robot screen is left out of the back-key check; only its Back button is tested.
    if (std::string(c.scene) != "robotSelection") {
      EXPECT_EQ(g.world().scenes().activeSceneName(), c.scene) << "the back key leaves only on Android";
      EXPECT_EQ(g.oneShots("click"), clicks + 1) << c.scene;
    }
    // Opened afresh, so the button is tried on a screen that has not seen the back key.
    open(c.scene);
    g.click("Canvas/Back");
    g.step(kFrame);
    EXPECT_EQ(g.world().scenes().activeSceneName(), c.back) << c.scene;
  }
}

}  // namespace
