// The camera-rig kit: the free-look orbit turned by mouse drag and the right stick, the
// wall-clip protection against a real wall (Bullet ray casts), the mount handing the pose
// to the camera; and the mini-map kit's markers drawn where its camera sees them.

#include <gtest/gtest.h>

#include <variant>

#include "platform/input/InputState.h"
#include "platform/kits/CameraMount.h"
#include "platform/kits/FreeLookOrbit.h"
#include "platform/kits/MiniMapCamera.h"
#include "platform/kits/MiniMapMarker.h"
#include "platform/kits/WallClipProtection.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/SceneComponents.h"
#include "tests/support/TestWorld.h"

namespace ss::testing {
namespace {

// Puts a camera rig around a target, and a mini-map camera above a few markers, and checks the
// poses and overlay quads that result. In the rig the orbit sets a pose, wall clipping may pull it
// closer, and the mount passes it on to a separate camera object. Input fed before frame() is seen
// by that frame's step. The mini-map tests draw the overlay into a list and compare the dots with
// pixel positions worked out by hand.
class CameraRig : public ::testing::Test {
 protected:
  CameraRig() {
    // The world is given the fixture's own InputState, so what a test feeds into it reaches the
    // orbit.
    world().setService<input::InputState>(&input);
    PhysicsSystem::install(world());
    target = world().createObject("Target");
    rig = world().createObject("Rig");
    orbit = rig->addComponent<FreeLookOrbit>();
    orbit->target = target;
    orbit->distance = 6.0f;
    orbit->pivotOffset = {0, 1.5f, 0};
    // With no pitch, a distance of 6 and a pivot 1.5 up, the resting camera sits at (0, 1.5, 6),
    // which keeps the expected numbers simple.
    orbit->pitch = 0.0f;
  }
  World& world() { return t.world(); }
  // The step comes first because beginFrame() starts a new input frame; the other way round,
  // pointer movement would be cleared before the orbit could read it.
  void frame() {
    t.step(0.02f);
    input.beginFrame();
  }
  float distanceToPivot() { return glm::distance(rig->transform().position(), orbit->pivot()); }

  TestWorld t;
  input::InputState input;
  GameObject* target = nullptr;
  GameObject* rig = nullptr;
  FreeLookOrbit* orbit = nullptr;
};

TEST_F(CameraRig, OrbitKeepsItsDistanceAndLooksAtThePivotAsTheTargetMoves) {
  frame();
  EXPECT_NEAR(glm::distance(rig->transform().position(), glm::vec3(0, 1.5f, 6.0f)), 0.0f, 1e-4f);
  target->transform().setPosition({20, 0, -5});
  frame();
  // One frame after the target jumps 20 m the distance is exact again, so the orbit follows
  // without lag.
  EXPECT_NEAR(distanceToPivot(), 6.0f, 1e-4f);
  const glm::vec3 toPivot = glm::normalize(orbit->pivot() - rig->transform().position());
  // The dot product of two unit vectors is 1 only when they point the same way.
  EXPECT_NEAR(glm::dot(rig->transform().forward(), toPivot), 1.0f, 1e-5f);
}

TEST_F(CameraRig, StartBehindTargetBeginsLookingTheWayTheTargetFaces) {
  for (bool behind : {false, true}) {
    SCOPED_TRACE(behind ? "behind the target" : "at its own yaw");
    // A new world for each pass, so the orbit chooses its starting view afresh both times.
    TestWorld w;
    w.world().setService<input::InputState>(&input);
    GameObject* spawned = w.world().createObject("Target");
    spawned->transform().setPosition({100, 0, 0});
    spawned->transform().setEulerAngles({0, 90, 0});  // faces -X
    GameObject* r = w.world().createObject("Rig");
    // The rig starts on the target's -X side, where simply looking at the target would give +X.
    // Neither expected view can therefore come from the rig's starting place.
    r->transform().setPosition({0, 1.5f, 0});
    auto* o = r->addComponent<FreeLookOrbit>();
    o->target = spawned;
    o->pitch = 0.0f;
    o->startBehindTarget = behind;
    w.step(0.02f);
    const glm::vec3 view = r->transform().forward();
    const glm::vec3 expected = behind ? glm::vec3(-1, 0, 0) : glm::vec3(0, 0, -1);  // yaw 0 looks along -Z
    EXPECT_NEAR(glm::distance(view, expected), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(r->transform().position(), o->pivot()), o->distance, 1e-3f);
  }
}

TEST_F(CameraRig, MouseDragAndRightStickTurnTheView) {
  frame();
  // Drag to the right by 100 pixels: the view turns right, the camera swings to the left side.
  input.movePointer({100, 100});
  // The pointer is brought to its start in a frame of its own, with no button down, so this travel
  // is not part of the drag.
  frame();
  input.pointerDown();
  input.movePointer({200, 100});
  frame();
  // 100 pixels at 0.25 degrees each; a negative yaw turns right.
  EXPECT_NEAR(orbit->yaw, -25.0f, 1e-3f);
  // At yaw -25 the camera stands at x = -6 * sin(25), about -2.5, and looks along x = sin(25),
  // about 0.42.
  EXPECT_LT(rig->transform().position().x, -1.0f);
  EXPECT_GT(rig->transform().forward().x, 0.3f) << "looking right";
  // Released so that the next frames test the stick alone.
  input.pointerUp();
  frame();
  // Full right stick down for one 0.02 s frame: pitch down by 120 * 0.02 degrees.
  input.setGamepadAxis(input::GamepadAxis::RightY, -1.0f);
  frame();
  EXPECT_NEAR(orbit->pitch, 2.4f, 1e-3f);
  EXPECT_NEAR(distanceToPivot(), 6.0f, 1e-4f);
}

TEST_F(CameraRig, APressWhereThePointerJumpedToTurnsNothingOnlyTheDragAfterIt) {
  frame();
  input.movePointer({100, 100});
  frame();
  // The pointer jumps 400 pixels and the button goes down there, in one frame.
  input.movePointer({500, 100});
  // The press shares a frame with the jump, so that frame's movement includes 400 pixels travelled
  // before the button was down. Counted as drag, they would turn the view by 100 degrees.
  input.pointerDown();
  frame();
  EXPECT_NEAR(orbit->yaw, 0.0f, 1e-4f) << "the jump to the press is no drag";
  input.movePointer({540, 100});
  frame();
  EXPECT_NEAR(orbit->yaw, -10.0f, 1e-3f) << "40 pixels of drag at 0.25 degrees each";
}

TEST_F(CameraRig, PitchStaysWithinItsLimits) {
  // The arguments are turns added to the present angles. The second call starts from maxPitch, so
  // it has to cross the whole range to reach minPitch.
  orbit->look(0.0f, 500.0f);
  EXPECT_FLOAT_EQ(orbit->pitch, orbit->maxPitch);
  orbit->look(0.0f, -500.0f);
  EXPECT_FLOAT_EQ(orbit->pitch, orbit->minPitch);
}

TEST_F(CameraRig, WallClipPullsTheCameraInFrontOfAWallAndLetsItBackWhenClear) {
  GameObject* wall = world().createObject("Wall");
  wall->transform().setPosition({0, 2, 4});
  // Centred at y = 2 and 6 m high, the wall spans -1 to 5 and so crosses the line of sight at
  // height 1.5.
  wall->addComponent<BoxCollider>()->size = {10, 6, 0.5f};
  // The target's own body is looked through.
  auto* body = target->addComponent<CapsuleCollider>();
  body->center = {0, 1.25f, 0};
  auto* clip = rig->addComponent<WallClipProtection>();
  clip->target = target;
  // Must match the orbit's offset, so that the sight line starts at the point the camera circles.
  clip->pivotOffset = orbit->pivotOffset;
  GameObject* camera = world().createObject("Camera");
  // The pose has to pass from orbit to clipping to mount within one step, as the camera is
  // compared with the clipped rig after a single frame.
  rig->addComponent<CameraMount>()->cameraObject = camera;

  frame();
  EXPECT_TRUE(clip->clipped());
  // Wall's near face at z = 3.75; the camera stops clearance (0.3) in front of it.
  EXPECT_NEAR(rig->transform().position().z, 3.45f, 0.02f);
  EXPECT_NEAR(glm::distance(camera->transform().position(), rig->transform().position()), 0.0f, 1e-5f);

  wall->setActive(false);
  // One frame is enough to return to full distance: the clipped position does not carry over.
  frame();
  EXPECT_FALSE(clip->clipped());
  EXPECT_NEAR(distanceToPivot(), 6.0f, 1e-4f);

  // Switched off before the wall returns, so the wall is in the way again and only the switch
  // explains the full distance.
  clip->setEnabled(false);
  wall->setActive(true);
  frame();
  EXPECT_NEAR(distanceToPivot(), 6.0f, 1e-4f) << "switched off, it leaves the camera where the orbit put it";
}

class MiniMapOverlay : public ::testing::Test {
 protected:
  MiniMapOverlay() {
    GameObject* camObject = t.world().createObject("MiniMap");
    camObject->transform().setPosition({0, 50, 0});
    camObject->transform().setEulerAngles({-90, 0, 0});  // straight down, map top is -Z
    auto* camera = camObject->addComponent<Camera>();
    camera->orthographic = true;
    // Half the visible height in metres: 20 shows 40 m from top to bottom.
    camera->orthographicSize = 20.0f;
    // The viewport counts from the bottom while pixel rectangles count from the top, so on
    // 1280x720 this becomes x = 960, y = 540, 320 wide and 180 high.
    camera->viewport = {0.75f, 0.0f, 0.25f, 0.25f};  // bottom-right corner
    map = camObject->addComponent<MiniMapCamera>();
    // Without a frame the only quads in the overlay are the markers' dots, which is what dots()
    // counts.
    map->frameWidth = 0.0f;
  }
  // Keeps the quads, in drawing order, and leaves out the other kinds of overlay command.
  std::vector<render::OverlayQuad> dots() {
    std::vector<render::OverlayCommand> out;
    map->appendOverlay(t.world(), kScreen, out);
    std::vector<render::OverlayQuad> quads;
    for (auto& c : out)
      if (auto* q = std::get_if<render::OverlayQuad>(&c)) quads.push_back(*q);
    return quads;
  }
  // Returns the object so that a test can hide it or remove its marker.
  GameObject* marker(const std::string& name, glm::vec3 at, glm::vec4 color) {
    GameObject* o = t.world().createObject(name);
    o->transform().setPosition(at);
    o->addComponent<MiniMapMarker>()->color = color;
    return o;
  }
  static constexpr glm::ivec2 kScreen{1280, 720};
  TestWorld t;
  MiniMapCamera* map = nullptr;
};

TEST_F(MiniMapOverlay, DotsSitWhereTheCameraSeesTheirObjects) {
  marker("Centre", {0, 0, 0}, {1, 0, 0, 1});
  marker("NorthEast", {10, 3, -10}, {0, 1, 0, 1});
  const render::PixelRect rect = map->viewportPixels(kScreen);
  EXPECT_FLOAT_EQ(rect.x, 960.0f);
  EXPECT_FLOAT_EQ(rect.y, 540.0f);
  EXPECT_FLOAT_EQ(rect.width, 320.0f);
  const auto quads = dots();
  ASSERT_EQ(quads.size(), 2u);
  // The rectangle holds a corner, so half the size is added to find the dot's centre. For a marker
  // under the camera that is the middle of the map: 960 + 160 = 1120 and 540 + 90 = 630.
  const glm::vec2 centre(quads[0].rect.x + quads[0].rect.width / 2, quads[0].rect.y + quads[0].rect.height / 2);
  EXPECT_NEAR(centre.x, 1120.0f, 0.5f);
  EXPECT_NEAR(centre.y, 630.0f, 0.5f);
  const glm::vec2 ne(quads[1].rect.x + quads[1].rect.width / 2, quads[1].rect.y + quads[1].rect.height / 2);
  // 10 m is a quarter of the 40 m the map shows across its 180-pixel height (and width per pixel).
  EXPECT_NEAR(ne.x, 1120.0f + 45.0f, 0.5f);
  EXPECT_NEAR(ne.y, 630.0f - 45.0f, 0.5f) << "-Z is up on the map";
  EXPECT_EQ(quads[1].color, glm::vec4(0, 1, 0, 1));
  EXPECT_FLOAT_EQ(quads[0].rect.width, 10.0f);
}

TEST_F(MiniMapOverlay, HiddenOrFarMarkersAreNotDrawnAndARemovedMarkerGoes) {
  marker("Hidden", {0, 0, 0}, {1, 1, 1, 1})->setActive(false);
  marker("FarAway", {500, 0, 0}, {1, 1, 1, 1});
  GameObject* dying = marker("Dying", {1, 0, 1}, {1, 1, 1, 1});
  // Only "Dying" is left. Across its width the map shows 20 * 320 / 180, about 35.6 m, to each
  // side, so x = 500 is far outside.
  EXPECT_EQ(dots().size(), 1u);
  // Destroys the marker component only; its object stays in the world, so the dot must depend on
  // the marker.
  t.world().destroy(dying->getComponent<MiniMapMarker>());
  t.step(0.02f);
  EXPECT_TRUE(dots().empty());
}

}  // namespace
}  // namespace ss::testing
