// The robot-bike transformation in the fixture level: the 5-second sequence and its
// timeline, the forms, health carried across, the HUD and controls, the camera rig's
// switches, the statics it leaves, a pause holding it; the bike's on-screen controls; the
// level-1 information button.

#include <gtest/gtest.h>

#include "game/cameras/CameraFollow.h"
#include "game/enemies/LookAt.h"
#include "game/level/HealthManager.h"
#include "game/player/BikeUIControls.h"
#include "game/player/CarFunctionality.h"
#include "game/player/RobotTransformation.h"
#include "platform/anim/AnimatorComponent.h"
#include "platform/kits/BikeController.h"
#include "platform/kits/FreeLookOrbit.h"
#include "platform/kits/WallClipProtection.h"
#include "platform/render/SceneComponents.h"
#include "tests/game/level/LevelTestHelpers.h"

using leveltest::setupOf;
using leveltest::shown;
using leveltest::startLevel;
using ss::testing::GameWorld;
using ss::testing::LevelFixture;

namespace {

// Assembles a robot, a bike, a transformation model and a camera rig by hand, then drives them
// through RobotTransformation. A call to Transformation() starts a change and hides both forms;
// stepping the world for five seconds of game time completes it and shows the other form. Progress
// is visible in the static isTransfromed and the LookAt flags, which live outside the world, and
// in the rig's switchCount. Separate tests cover the bike's controls and the information panel,
// and the last one repeats the change by clicking the canvas buttons.
constexpr float kDt = 0.25f;  // exact in binary: 20 frames are exactly 5 s

ss::GameObject* child(ss::World& w, ss::GameObject* parent, const std::string& name, glm::vec3 position,
                      glm::vec3 euler = glm::vec3(0.0f)) {
  ss::GameObject* o = w.createObject(name, &parent->transform());
  // The position is in world space, not relative to the parent: with the robot at (10, 0, 10), a
  // child given (11, 0, 10) ends up 1 m away from it, not at (21, 0, 20).
  o->transform().setPosition(position);
  o->transform().setEulerAngles(euler);
  return o;
}

class Transformation : public ::testing::Test {
 protected:
  void SetUp() override {
    startLevel(g, 2);
    setupOf(g).btn_Play();
    ss::World& w = g.world();
    robot = g.find("Player");
    robot->transform().setPosition({10, 0, 10});
    // The two reference points differ in place and heading, so a test can tell which one was used:
    // the model should appear at x = 11 turned 40 degrees, the bike at x = 12 turned 90.
    child(w, robot, "TransformRobotRef", {11, 0, 10}, {0, 40, 0});
    child(w, robot, "BikeRobotRef", {12, 0, 10}, {0, 90, 0});

    bike = w.createObject("Bike");
    // Both forms carry the same tag. A lookup by tag therefore finds whichever form is active, and
    // nothing while both are hidden.
    bike->setTag("Player");
    bike->addComponent<HealthManager>();
    bike->addComponent<ss::BikeController>();
    bike->addComponent<BikeUIControls>();
    child(w, bike, "TransformRobotRef", {0, 0, 0});
    child(w, bike, "BasicRobotRef", {0, 0, 0});
    // The bike goes inactive before the world's first step here, so its components get their first
    // frame only after a change has shown it. The health test depends on this.
    bike->setActive(false);

    model = w.createObject("TransformationRobot");
    // The animator starts disabled and the mesh hidden, so finding them on later proves that the
    // sequence switched them on.
    model->addComponent<ss::Animator>()->setEnabled(false);
    child(w, model, "BodyMesh", {0, 0, 0})->setActive(false);

    g.find("MainCamera")->addComponent<ss::Camera>();
    rig = w.createObject("FreeLookCameraRig");
    follow = rig->addComponent<CameraFollow>();
    // The order matters: switchCount serves as the index into this array, 0 for the robot and 1
    // for the bike.
    follow->targetArray = {ss::Ref<ss::GameObject>(robot), ss::Ref<ss::GameObject>(bike)};
    follow->target = robot;
    // Robot form begins with the follow camera off, so a later check that it is enabled shows that
    // a change turned it on.
    follow->setEnabled(false);
    orbit = rig->addComponent<ss::FreeLookOrbit>();
    orbit->target = robot;
    clip = rig->addComponent<ss::WallClipProtection>();
    clip->target = robot;

    ss::GameObject* forms = w.createObject("PlayerForms");
    transformation = forms->addComponent<RobotTransformation>();
    transformation->basicRobot = robot;
    transformation->bikeRobot = bike;
    transformation->transformationRobot = model;
    transformation->FreeLookCameraRig = rig;
    RobotTransformation::isTransfromed = true;  // the first frame must clear it
    g.step(kDt);
  }

  // The cast drops any fraction of a frame, so pass multiples of 0.25: 4.75 gives 19 frames, while
  // 0.3 would give just one.
  void seconds(float s) { g.step(kDt, static_cast<int>(s / kDt)); }
  bool cameraOn() { return g.find("MainCamera")->getComponent<ss::Camera>()->enabled(); }
  // The lookup has to return the child even while it is hidden, since a hidden mesh is one of the
  // two answers.
  bool bodyMeshShown() { return model->transform().find("BodyMesh")->gameObject().activeSelf(); }
  HealthManager& health(ss::GameObject* o) { return *o->getComponent<HealthManager>(); }
  bool hudShown() { return shown(g, "Canvas/HUD"); }

  // The world owns the objects behind the raw pointers below; the fixture never deletes them.
  GameWorld g{LevelFixture{}};
  ss::GameObject* robot = nullptr;
  ss::GameObject* bike = nullptr;
  ss::GameObject* model = nullptr;
  ss::GameObject* rig = nullptr;
  CameraFollow* follow = nullptr;
  ss::FreeLookOrbit* orbit = nullptr;
  ss::WallClipProtection* clip = nullptr;
  RobotTransformation* transformation = nullptr;
};

TEST_F(Transformation, EveryLevelStartsInRobotForm) {
  EXPECT_FALSE(RobotTransformation::isTransfromed);
  // SetUp leaves both of these references unset, so the component must have found the camera and
  // the model's animator by itself during the first frame.
  EXPECT_EQ(transformation->MainCamera.get(), g.find("MainCamera"));
  EXPECT_EQ(transformation->transformAnim.get(), model->getComponent<ss::Animator>());
}

TEST_F(Transformation, RobotToBikeRunsFiveSecondsOfGameTimeThenShowsTheBike) {
  // This is a precondition: if the HUD were hidden already, its absence during the sequence would
  // prove nothing.
  ASSERT_TRUE(hudShown());
  transformation->Transformation();

  // The sequence is under way: nothing to control, no form to see, the model plays.
  EXPECT_TRUE(g.log().contains("TranasformationStarted"));
  EXPECT_FALSE(hudShown());
  EXPECT_FALSE(shown(g, "Canvas/RobotControls"));
  EXPECT_FALSE(shown(g, "Canvas/BikeControls"));
  EXPECT_FALSE(cameraOn());
  EXPECT_FALSE(robot->activeSelf());
  EXPECT_FALSE(bike->activeSelf());
  EXPECT_EQ(g.world().findWithTag("Player"), nullptr) << "enemies find no player during the sequence";
  EXPECT_TRUE(bodyMeshShown());
  auto* anim = model->getComponent<ss::Animator>();
  EXPECT_TRUE(anim->enabled());
  // The flag picks the direction of the animation: false from robot to bike, true on the way back.
  EXPECT_FALSE(anim->GetBool("transformation"));
  EXPECT_NEAR(glm::distance(model->transform().position(), glm::vec3(11, 0, 10)), 0.0f, 1e-4f);
  EXPECT_NEAR(model->transform().eulerAngles().y, 40.0f, 1e-3f);
  // The rig changes target when the sequence starts, not when it ends; no frame has run since the
  // call.
  EXPECT_EQ(follow->switchCount, 1);
  EXPECT_EQ(follow->target.get(), bike);

  // That is 19 of the 20 frames, so the change must still be running. The single frame further
  // down completes it.
  seconds(4.75f);
  EXPECT_FALSE(RobotTransformation::isTransfromed);
  EXPECT_FALSE(bike->activeSelf());
  EXPECT_FALSE(cameraOn());

  seconds(0.25f);
  EXPECT_TRUE(RobotTransformation::isTransfromed);
  EXPECT_TRUE(bike->activeSelf());
  EXPECT_FALSE(robot->activeSelf());
  EXPECT_NEAR(glm::distance(bike->transform().position(), glm::vec3(12, 0, 10)), 0.0f, 1e-4f);
  EXPECT_NEAR(bike->transform().eulerAngles().y, 90.0f, 1e-3f);
  EXPECT_TRUE(cameraOn());
  EXPECT_TRUE(hudShown());
  EXPECT_TRUE(shown(g, "Canvas/BikeControls"));
  EXPECT_FALSE(shown(g, "Canvas/RobotControls"));
  EXPECT_FALSE(bodyMeshShown());
  EXPECT_TRUE(follow->enabled());
  // The bike is filmed by the follow camera alone, so both the orbit and the wall clip go off.
  EXPECT_FALSE(orbit->enabled());
  EXPECT_FALSE(clip->enabled());
  EXPECT_FALSE(LookAt::lookAtRobot);
  EXPECT_TRUE(LookAt::lookAtVehicle);
}

TEST_F(Transformation, BikeBackToRobotKeepsTheFollowCameraAndLeavesTheWallClipOff) {
  transformation->Transformation();
  seconds(5.0f);
  bike->transform().setPosition({30, 0, -4});
  // The reference is a child of the bike and moves with it, so it is placed after its parent. In
  // the opposite order, moving the bike would shift it away from (31, 0, -4).
  bike->transform().find("BasicRobotRef")->setPosition({31, 0, -4});
  bike->transform().find("BasicRobotRef")->setRotation(ss::quatFromEulerDegrees({0, -45, 0}));

  transformation->Transformation();
  EXPECT_TRUE(model->getComponent<ss::Animator>()->GetBool("transformation"));
  EXPECT_EQ(g.log().count("TranasformationStarted"), 1u) << "the line belongs to robot-to-bike only";
  seconds(5.0f);

  EXPECT_FALSE(RobotTransformation::isTransfromed);
  EXPECT_TRUE(robot->activeSelf());
  EXPECT_FALSE(bike->activeSelf());
  EXPECT_NEAR(glm::distance(robot->transform().position(), glm::vec3(31, 0, -4)), 0.0f, 1e-4f);
  // A yaw of -45 degrees reads back as 315, because the angle is reported as a positive turn.
  EXPECT_NEAR(robot->transform().eulerAngles().y, 315.0f, 1e-3f);
  EXPECT_TRUE(shown(g, "Canvas/RobotControls"));
  EXPECT_FALSE(shown(g, "Canvas/BikeControls"));
  EXPECT_TRUE(orbit->enabled());
  // A round trip does not restore the starting rig: SetUp had the follow camera disabled, and here
  // it stays on beside the orbit.
  EXPECT_TRUE(follow->enabled());
  EXPECT_FALSE(clip->enabled());
  // With two entries the index wraps, going from 0 to 1 and back to 0.
  EXPECT_EQ(follow->switchCount, 0);
  EXPECT_EQ(follow->target.get(), robot);
  EXPECT_FLOAT_EQ(follow->distance, 10.0f);
  EXPECT_FLOAT_EQ(follow->height, 2.52f);
  EXPECT_TRUE(LookAt::lookAtRobot);
  EXPECT_FALSE(LookAt::lookAtVehicle);
}

TEST_F(Transformation, HealthCarriesOverBothWays) {
  health(robot).currentHealth = 37.0f;
  transformation->Transformation();
  // Health is copied when the change starts, before a single frame has run and while the bike is
  // still inactive.
  EXPECT_FLOAT_EQ(health(bike).currentHealth, 37.0f);
  seconds(5.0f);
  ASSERT_TRUE(bike->activeSelf());
  // The bike is shown for the first time at the end of the change; its health component
  // starts on the frame after that. Look well past it.
  seconds(1.0f);
  EXPECT_FLOAT_EQ(health(bike).currentHealth, 37.0f) << "the bike's first frame must not refill it";
  // Each leg uses a new value, 37, then 12.5, then 80, so a copy that worked only the first time,
  // or that brought back an old number, would be noticed.
  health(bike).currentHealth = 12.5f;
  transformation->Transformation();
  seconds(6.0f);
  EXPECT_FLOAT_EQ(health(robot).currentHealth, 12.5f);
  health(robot).currentHealth = 80.0f;
  transformation->Transformation();
  seconds(6.0f);
  EXPECT_FLOAT_EQ(health(bike).currentHealth, 80.0f) << "and on every later change";
}

TEST_F(Transformation, PauseHoldsTheSequence) {
  transformation->Transformation();
  g.world().setTimeScale(0.0f);
  // Eighty frames run here with no game time passing. A sequence timed by frames or by unscaled
  // time would have finished long before.
  seconds(20.0f);
  EXPECT_FALSE(RobotTransformation::isTransfromed);
  EXPECT_FALSE(bike->activeSelf());
  g.world().setTimeScale(1.0f);
  // The pause began right after the start, so the full five seconds are still to run.
  seconds(5.0f);
  EXPECT_TRUE(RobotTransformation::isTransfromed);
}

TEST_F(Transformation, ThreeTransformationsLeaveTheRigFollowingTheBikeEntry) {
  // An odd number of changes ends on the bike. The index runs 1, 0, 1, so the distance and height
  // checked below belong to the second entry.
  for (int i = 0; i < 3; ++i) {
    transformation->Transformation();
    seconds(5.0f);
  }
  EXPECT_TRUE(RobotTransformation::isTransfromed);
  EXPECT_EQ(follow->switchCount, 1);
  EXPECT_EQ(follow->target.get(), bike);
  EXPECT_FLOAT_EQ(follow->distance, 6.71f);
  EXPECT_FLOAT_EQ(follow->height, 1.15f);
}

TEST_F(Transformation, BikeControlsHandTheirValuesToTheController) {
  auto* controls = bike->getComponent<BikeUIControls>();
  auto* controller = bike->getComponent<ss::BikeController>();
  // The bike is still inactive here and its components have not had a frame, yet the values must
  // reach the controller at once.
  controls->BikeAccelForward(0.75f);
  controls->BikeAccelBack(0.5f);
  controls->BikeSteer(-0.25f);
  controls->BikeHandBrake(true);
  controls->BikeShift(true);
  EXPECT_FLOAT_EQ(controller->forwardThrottle(), 0.75f);
  EXPECT_FLOAT_EQ(controller->backwardThrottle(), 0.5f);
  EXPECT_FLOAT_EQ(controller->steering(), -0.25f);
  EXPECT_TRUE(controller->handBrake());
  EXPECT_TRUE(controller->shift());
  // Through the names scene bindings use.
  const ss::TypeInfo* type = g.world().registry().find("BikeUIControls");
  ASSERT_NE(type, nullptr);
  // These calls go by method name. The arguments differ from the values set above, 1 after -0.25
  // and false after true, so a call that did nothing would show.
  ss::TypeRegistry::invoke(*controls, "BikeSteer", ss::MethodArg{1.0f});
  ss::TypeRegistry::invoke(*controls, "BikeHandBrake", ss::MethodArg{false});
  EXPECT_FLOAT_EQ(controller->steering(), 1.0f);
  EXPECT_FALSE(controller->handBrake());
}

// The parameter is the level number.
class CarButton : public ::testing::TestWithParam<int> {};

TEST_P(CarButton, ShownOnLevelOneOnlyAndItsPanelPausesTheGame) {
  GameWorld g{LevelFixture{}};
  startLevel(g, GetParam());
  setupOf(g).btn_Play();
  ss::World& w = g.world();
  ss::GameObject* button = w.createObject("Carbtn");
  ss::GameObject* panel = w.createObject("CarPanel");
  panel->setActive(false);
  auto* car = w.createObject("CarInfo")->addComponent<CarFunctionality>();
  // Both references are assigned before the step, because the first frame decides whether the
  // button is shown.
  car->Carbtn = button;
  car->CarPanel = panel;
  g.step(0.1f);
  EXPECT_EQ(button->activeSelf(), GetParam() == 1);
  EXPECT_EQ(car->MainCamera.get(), g.find("MainCamera"));

  // The method is called directly, not through a click, so the panel is also tested on levels 2
  // and 30, where the button is hidden.
  car->Carbtn_func();
  EXPECT_EQ(w.time().timeScale, 0.0f);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FALSE(shown(g, "Canvas/HUD"));
  // This has to be an assert: calling back() on an empty container is undefined.
  ASSERT_FALSE(g.analytics().events.empty());
  EXPECT_EQ(g.analytics().events.back(), "UINavigation:CarBtnlicked:PanelOpened");

  car->Carbtn_panel_back();
  EXPECT_EQ(w.time().timeScale, 1.0f);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(shown(g, "Canvas/HUD"));
}

INSTANTIATE_TEST_SUITE_P(Levels, CarButton, ::testing::Values(1, 2, 30));

}  // namespace

namespace {

TEST(TransformationInTheCity, TheTransformButtonTurnsTheRobotIntoTheBikeAndBack) {
  // This world is made without the LevelFixture used above, so the forms, references and buttons
  // come from the level itself instead of being built by hand.
  GameWorld g;
  startLevel(g, 1);
  setupOf(g).btn_Play();
  g.step(0.25f);
  ASSERT_TRUE(shown(g, "Canvas/RobotControls/Transform"));
  g.click("Canvas/RobotControls/Transform");
  // Twenty-one frames are 5.25 s, one frame more than the sequence needs after the click.
  g.step(0.25f, 21);
  EXPECT_TRUE(RobotTransformation::isTransfromed);
  EXPECT_TRUE(shown(g, "Bike"));
  EXPECT_FALSE(shown(g, "Player"));
  EXPECT_TRUE(shown(g, "Canvas/BikeControls/Throttle"));
  g.click("Canvas/BikeControls/Throttle");  // a tap: press then release
  // The release that ends a tap must put the throttle back to zero, or the bike would keep
  // accelerating with no finger on the button.
  EXPECT_FLOAT_EQ(g.find("Bike")->getComponent<ss::BikeController>()->forwardThrottle(), 0.0f);
  g.click("Canvas/BikeControls/Transform");
  g.step(0.25f, 21);
  EXPECT_FALSE(RobotTransformation::isTransfromed);
  EXPECT_TRUE(shown(g, "Player"));
  EXPECT_FALSE(g.log().containsFragment("RobotTransformation:")) << "every reference child is in the scene";
}

}  // namespace
