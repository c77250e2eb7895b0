// The player's view on the shipped city with real Bullet, navigation and animation: the
// screen centre shows the street over the robot's shoulder and the rounds land where it
// points; the look drag turns only while the finger moves, stays within its pitch and
// never puts the camera into a wall or under the robot; a drag never fires, a tap does;
// the mini-map keeps the player in its middle with the heading up, on foot and on the
// bike; the radar mast's dish turns with the horizontal input.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "game/cameras/Camera_touchPad_rotate.h"
#include "game/cameras/ScreenProjection.h"
#include "game/player/BulletScript.h"
#include "game/player/RobotPlay.h"
#include "game/player/RobotTransformation.h"
#include "platform/input/InputState.h"
#include "platform/kits/FreeLookOrbit.h"
#include "platform/kits/MiniMapCamera.h"
#include "platform/physics/Physics.h"
#include "platform/render/SceneComponents.h"
#include "platform/ui/UiSystem.h"
#include "tests/game/level/LevelTestHelpers.h"

using ss::testing::GameWorld;

namespace {

constexpr float kFrame = 0.02f;

bool isPartOf(const ss::GameObject* o, const ss::GameObject* root) {
  for (const ss::Transform* t = o ? &o->transform() : nullptr; t; t = t->parent())
    if (&t->gameObject() == root) return true;
  return false;
}

class LevelCamera : public ::testing::Test {
 protected:
  void SetUp() override {
    leveltest::playShippedLevel(g, level(), kFrame);
    g.step(kFrame, 9);
  }
  virtual int level() const { return 1; }
  /// One frame whose input is held over from the frame before (fingers stay down).
  void frame() {
    g.world().step(kFrame);
    g.input().beginFrame();
  }
  ss::GameObject* player() { return g.find("Player"); }
  ss::Transform& camera() { return g.find("MainCamera")->transform(); }
  ss::FreeLookOrbit& orbit() { return *g.find("FreeLookCameraRig")->getComponent<ss::FreeLookOrbit>(); }
  RobotPlay& gun() { return *player()->getComponent<RobotPlay>(); }
  /// The player's projectiles in flight.
  std::vector<ss::GameObject*> rounds() {
    std::vector<ss::GameObject*> out;
    for (const auto& o : g.world().objects())
      if (o->activeInHierarchy() && o->getComponent<BulletScript>()) out.push_back(o.get());
    return out;
  }
  int liveRounds() { return static_cast<int>(rounds().size()); }

  GameWorld g;
};

}  // namespace

class ShoulderView : public LevelCamera, public ::testing::WithParamInterface<int> {
  int level() const override { return GetParam(); }
};

TEST_P(ShoulderView, TheScreenCentreShowsTheWorldBesideTheRobotAndTheRoundLandsThere) {
  // What lies under the screen centre is not the player's own robot.
  const glm::vec3 from = camera().position();
  const glm::vec3 along = camera().forward();
  const auto centre = ss::Raycast(g.world(), from, along, 200.0f);
  ASSERT_TRUE(centre) << "the view looks at the street, not the sky";
  EXPECT_FALSE(isPartOf(centre->gameObject, player())) << "the robot does not stand at the screen centre";
  // The robot is on screen, left of the centre and below it.
  const glm::vec3 robot =
      glm::inverse(camera().rotation()) * (player()->transform().position() + glm::vec3(0, 1.2f, 0) - from);
  EXPECT_LT(robot.z, -2.0f) << "in front of the camera";
  EXPECT_LT(robot.x, -0.5f) << "to the left of the centre line";

  // Fire: the round's path runs through the point under the screen centre and ends there.
  gun().FireAction();
  std::vector<glm::vec3> path;
  for (int i = 0; i < 250; ++i) {
    g.step(kFrame);
    const auto flying = rounds();
    if (!flying.empty()) path.push_back(flying.front()->transform().position());
    if (!path.empty() && flying.empty()) break;
  }
  ASSERT_GE(path.size(), 2u) << "the gun fired";
  // The round is a ball: on a grazing line it touches the ground a little before its centre
  // would, so its line is what must run through the point.
  const glm::vec3 a = path.front();
  const glm::vec3 line = glm::normalize(path.back() - a);
  const glm::vec3 off = (centre->point - a) - line * glm::dot(centre->point - a, line);
  EXPECT_LT(glm::length(off), 0.3f) << "the round flies straight at where the screen centre showed";
  EXPECT_LT(glm::distance(path.back(), centre->point), 4.0f) << "and ends there, not short or beyond";
}

INSTANTIATE_TEST_SUITE_P(Levels, ShoulderView, ::testing::Values(1, 3, 5));

TEST_F(LevelCamera, TheLookDragTurnsOnlyAsTheFingerMovesAndKeepsTheCameraOutOfWallsAndAboveTheRobot) {
  g.input().setTouchForced(true);
  // Stand with a building close behind the robot (the camera would be inside it).
  ss::GameObject* building = g.find("City/Blocks/Block1_1/Building00");
  const glm::vec3 centre = building->transform().position();
  const glm::vec3 size = building->transform().lossyScale();
  const glm::vec3 at(centre.x - size.x / 2.0f - 1.5f, 0.0f, centre.z);
  player()->transform().setPosition(at);
  orbit().yaw = 90.0f;  // looking along -X: the camera swings out over the building
  orbit().pitch = 8.0f;
  g.step(kFrame, 3);

  const glm::vec2 start(900, 300);
  g.input().touchBegin(7, start);
  frame();
  const float yaw = orbit().yaw, pitch = orbit().pitch;
  for (int i = 0; i < 10; ++i) frame();  // held still
  EXPECT_FLOAT_EQ(orbit().yaw, yaw) << "a finger held still turns nothing";
  EXPECT_FLOAT_EQ(orbit().pitch, pitch);

  // Drag every way: round the wall, up to the sky and down to the feet.
  const glm::vec2 moves[] = {{30, 0}, {-30, 0}, {0, 25}, {0, -25}, {20, 20}};
  glm::vec2 finger = start;
  float lowestAbove = 1e9f;
  for (const glm::vec2& move : moves) {
    for (int i = 0; i < 40; ++i) {
      finger += move;
      g.input().touchMove(7, finger);
      frame();
      SCOPED_TRACE("after moving by (" + std::to_string(move.x) + ", " + std::to_string(move.y) + ") x " +
                   std::to_string(i + 1));
      EXPECT_GE(orbit().pitch, orbit().minPitch);
      EXPECT_LE(orbit().pitch, orbit().maxPitch);
      const glm::vec3 pivot = orbit().pivot();
      const glm::vec3 toCamera = camera().position() - pivot;
      const float reach = glm::length(toCamera);
      const auto wall = ss::SphereCast(g.world(), pivot, 0.2f, toCamera / reach, reach, ~0u, player());
      EXPECT_FALSE(wall) << "nothing solid between the robot and the camera, at "
                         << (wall ? wall->gameObject->name() : std::string());
      lowestAbove = std::min(lowestAbove, camera().position().y - player()->transform().position().y);
    }
  }
  EXPECT_GE(lowestAbove, 0.99f) << "the camera never drops under the robot's knees";
  EXPECT_EQ(liveRounds(), 0) << "looking around fires nothing";
  EXPECT_FALSE(gun().isShooting);
}

TEST_F(LevelCamera, ADragToLookNeverFiresATapOnTheFreeScreenDoes) {
  struct Case {
    const char* name;
    bool touch;
    float movePerFrame;  // pixels
    int frames;
    bool fires;
    float jumpBeforePress = 0.0f;  // the mouse moves this far in the frame it is pressed
  };
  const Case cases[] = {{"finger drag", true, 15.0f, 6, false},
                        {"finger tap", true, 0.0f, 3, true},
                        {"slow tiny drag is still a tap", true, 1.0f, 4, true},
                        {"mouse drag", false, 20.0f, 5, false},
                        {"mouse click", false, 0.0f, 2, true},
                        {"mouse click at a new place", false, 0.0f, 2, true, 300.0f},
                        {"long press held still", true, 0.0f, 40, false}};
  int id = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g.step(kFrame, 100);  // any earlier shot over and its gun ready
    ASSERT_FALSE(gun().isShooting);
    g.input().setTouchForced(c.touch);
    glm::vec2 at(700, 250);
    if (c.touch) {
      g.input().touchBegin(++id, at);
    } else {
      g.input().movePointer(at);
      frame();
      at.x += c.jumpBeforePress;
      g.input().movePointer(at);
      g.input().pointerDown();
    }
    frame();
    for (int i = 0; i < c.frames; ++i) {
      at.x += c.movePerFrame;
      if (c.touch)
        g.input().touchMove(id, at);
      else
        g.input().movePointer(at);
      frame();
    }
    if (c.touch)
      g.input().touchEnd(id, at);
    else
      g.input().pointerUp();
    frame();
    EXPECT_EQ(gun().isShooting, c.fires);
  }
}

TEST_F(LevelCamera, TheMiniMapKeepsThePlayerInItsMiddleWithItsHeadingUpOnFootAndOnTheBike) {
  auto* map = g.find("MiniMapCamera")->getComponent<ss::MiniMapCamera>();
  const glm::ivec2 screen(1280, 720);
  const auto check = [&](const ss::GameObject& form, const char* where) {
    SCOPED_TRACE(where);
    const ss::render::PixelRect rect = map->viewportPixels(screen);
    const glm::vec2 middle(rect.x + rect.width / 2, rect.y + rect.height / 2);
    glm::vec2 marker, ahead;
    ASSERT_TRUE(map->mapPoint(form.transform().position(), screen, marker));
    EXPECT_LT(glm::distance(marker, middle), 2.0f) << "the player's marker in the middle";
    glm::vec3 forward = form.transform().forward();
    forward.y = 0.0f;
    ASSERT_TRUE(map->mapPoint(form.transform().position() + glm::normalize(forward) * 10.0f, screen, ahead));
    EXPECT_LT(ahead.y, marker.y - 5.0f) << "what lies ahead is up on the map";
    EXPECT_NEAR(ahead.x, marker.x, 1.0f);
  };
  for (float yaw : {0.0f, 70.0f, -135.0f}) {
    orbit().yaw = yaw;
    g.step(kFrame, 3);
    check(*player(), "on foot");
  }
  g.click("Canvas/RobotControls/Transform");
  g.step(kFrame, 265);
  ASSERT_TRUE(RobotTransformation::isTransfromed);
  ss::GameObject* bike = g.find("Bike");
  check(*bike, "on the bike");
  for (int i = 0; i < 200; ++i) {  // ride and turn for four seconds
    g.input().pressKey(ss::input::Key::W);
    if (i > 100) g.input().pressKey(ss::input::Key::A);
    g.step(kFrame);
  }
  EXPECT_GT(glm::distance(bike->transform().position(), player()->transform().position()), 10.0f)
      << "the bike left the robot's place";
  check(*bike, "after a ride with a turn");
}

TEST_F(LevelCamera, TheRadarDishTurnsWithTheHorizontalInput) {
  ss::GameObject* radar = g.find("RadarMast/Radar");
  ASSERT_NE(radar, nullptr);
  ASSERT_NE(radar->getComponent<Camera_touchPad_rotate>(), nullptr);
  const auto heading = [&] { return radar->transform().forward(); };
  const glm::vec3 before = heading();
  g.step(kFrame, 3);
  EXPECT_NEAR(glm::dot(heading(), before), 1.0f, 1e-5f) << "no input, no turn";
  g.input().pressKey(ss::input::Key::D);  // the walk keys feed "Horizontal" too
  g.step(kFrame);
  const float turned = glm::degrees(std::acos(glm::clamp(glm::dot(heading(), before), -1.0f, 1.0f)));
  EXPECT_NEAR(turned, 150.0f, 0.1f) << "150 degrees a frame without a touch screen";
  EXPECT_NEAR(radar->transform().up().y, 1.0f, 1e-5f) << "about its vertical axis";
  EXPECT_LE(std::abs(radar->transform().position().x), 4.1f);
}

TEST(LevelCameraShape, OnNarrowerScreensTheViewShowsAsMuchStreetSidewaysAsAt16By9) {
  // The scene's angle is vertical: on a 4:3 tablet or a phone held upright the same angle
  // showed a narrow slice of the street, and the robot filled a third of an upright phone.
  // What counts is the share of the screen's width one metre beside the robot takes.
  struct Look {
    float metreShare;
    float fieldOfView;
    float changeFieldOfView;
  };
  const auto look = [](glm::ivec2 size) {
    GameWorld g;
    g.world().addSystem(std::make_unique<ss::UiSystem>(size));
    leveltest::playShippedLevel(g, 1, kFrame);
    g.step(kFrame, 5);
    const ss::Camera& camera = *g.find("MainCamera")->getComponent<ss::Camera>();
    const glm::vec3 robot = g.find("Player")->transform().position() + glm::vec3(0, 1, 0);
    const glm::vec3 side = camera.transform().right() * 0.5f;
    const float a = cameras::projectToScreen(camera, robot - side, size).pixels.x;
    const float b = cameras::projectToScreen(camera, robot + side, size).pixels.x;
    // The camera of the change shows only while the robot changes.
    g.find("TransformationRobot/BodyMesh")->setActive(true);
    g.step(kFrame);
    const ss::Camera* change = g.find("TransformationRobot/BodyMesh/TransformationCamera")->getComponent<ss::Camera>();
    return Look{std::abs(b - a) / static_cast<float>(size.x), camera.fieldOfView, change->fieldOfView};
  };
  const Look wide = look({1280, 720});
  EXPECT_FLOAT_EQ(wide.fieldOfView, 60.0f) << "the design screen keeps the scene's angle";
  EXPECT_FLOAT_EQ(look({2400, 1080}).fieldOfView, 60.0f) << "and so do wider ones";
  const Look tablet = look({1024, 768});
  EXPECT_NEAR(tablet.metreShare, wide.metreShare, 0.02f * wide.metreShare) << "4:3 shows the street as 16:9 does";
  EXPECT_GT(tablet.changeFieldOfView, 55.0f) << "the camera of the change widens too";
  const Look upright = look({720, 1280});
  EXPECT_FLOAT_EQ(upright.fieldOfView, 80.0f) << "an upright phone widens as far as the picture stays undistorted";
  // At the scene's 60 degrees a metre there took over three times the share it takes at 16:9.
  EXPECT_LT(upright.metreShare, 2.5f * wide.metreShare) << "the robot no longer fills a third of the screen";
}
