// What the fight shows on the shipped gameplay scene, run as the program runs it
// (headless, real physics, navigation, projectiles and UI): the crosshair at the
// screen's centre that turns red on an enemy, the bars over enemy heads, the hit marker
// and flash when the player's round lands, the red edge with the direction of the shot
// when the player is hit, arrows toward enemies off screen, the camera's shake, and the
// robot folding into the bike during the change.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include <glm/gtc/quaternion.hpp>

#include "game/cameras/CameraShake.h"
#include "game/level/CarDestruction.h"
#include "game/level/FightHud.h"
#include "game/level/HealthManager.h"
#include "game/level/HitFlash.h"
#include "game/player/RobotPlay.h"
#include "game/player/TransformationShow.h"
#include "platform/kits/CloseViewHide.h"
#include "platform/kits/FreeLookOrbit.h"
#include "platform/physics/Physics.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SceneComponents.h"
#include "tests/flow/FightSupport.h"
#include "tests/flow/LevelProgram.h"

namespace {

using flowtest::LevelProgram;
using ss::render::OverlayQuad;

FightHud& fightHud(LevelProgram& level) {
  ss::GameObject* o = level.find("FightHud");
  EXPECT_NE(o, nullptr) << "the level carries the fight's feedback";
  return *o->getComponent<FightHud>();
}

glm::ivec2 screen(LevelProgram& level) { return level.world().system<ss::RenderSystem>()->screenSize(); }

std::vector<OverlayQuad> quads(LevelProgram& level) {
  std::vector<OverlayQuad> out;
  for (const auto& c : level.world().system<ss::RenderSystem>()->lastFrame().overlay)
    if (const auto* q = std::get_if<OverlayQuad>(&c)) out.push_back(*q);
  return out;
}

glm::vec2 centreOf(const OverlayQuad& q) { return {q.rect.x + q.rect.width * 0.5f, q.rect.y + q.rect.height * 0.5f}; }

bool sameColour(const glm::vec4& a, const glm::vec4& b) { return glm::length(a - b) < 1e-3f; }

/// The quads of colour `colour` drawn last frame.
std::vector<OverlayQuad> quadsOf(LevelProgram& level, const glm::vec4& colour) {
  std::vector<OverlayQuad> out;
  for (const OverlayQuad& q : quads(level))
    if (sameColour(q.color, colour)) out.push_back(q);
  return out;
}

/// The colour of the quad drawn last frame with its centre on the screen's centre, if any
/// (the crosshair's centre dot; the fight's marks draw the last of those).
std::optional<glm::vec4> centreDot(LevelProgram& level) {
  const glm::vec2 centre = glm::vec2(screen(level)) * 0.5f;
  std::optional<glm::vec4> colour;
  for (const OverlayQuad& q : quads(level))
    if (glm::distance(centreOf(q), centre) < 0.5f && q.rect.width < 10.0f) colour = q.color;
  return colour;
}

/// Level 1 in play with the cars parked, a few frames in.
void startPlaying(LevelProgram& level) {
  level.parkTheCars();
  level.play();
  level.frames(5);
}

/// Puts the enemy under the crosshair and lets the aim settle on it (the player's robot
/// turns toward what it aims at, which moves the camera's view a little).
void aimAtEnemy(LevelProgram& level, ss::GameObject& enemy) {
  flowtest::putUnderTheCrosshair(level.world(), enemy);
  level.frames(2);
  flowtest::putUnderTheCrosshair(level.world(), enemy);
  level.frames(1);
}

TEST(FightFeedback, TheCrosshairSitsAtTheScreenCentreAndTurnsRedOnAnEnemyWithItsBarOverItsHead) {
  LevelProgram level(1);
  startPlaying(level);
  FightHud& hud = fightHud(level);
  ASSERT_FALSE(hud.onEnemy) << "the level starts looking down an empty street";
  ASSERT_TRUE(centreDot(level).has_value()) << "a crosshair at the centre of the view";
  EXPECT_TRUE(sameColour(*centreDot(level), hud.crosshairColor));

  ss::GameObject* enemy = level.find("Enemies/EnemyRobot0");
  aimAtEnemy(level, *enemy);
  EXPECT_TRUE(hud.onEnemy) << "the gun aims at the enemy under the centre";
  ASSERT_TRUE(centreDot(level).has_value());
  EXPECT_TRUE(sameColour(*centreDot(level), hud.onEnemyColor)) << "the crosshair shows it";

  // Its bar floats where the camera sees its head, and shows its health.
  const auto head = hud.toScreen(enemy->transform().position() + glm::vec3(0, hud.healthBarHeight, 0), screen(level));
  ASSERT_TRUE(head && head->inFront);
  const auto bars = quadsOf(level, {0.95f, 0.2f, 0.15f, 1.0f});
  ASSERT_EQ(bars.size(), 1u) << "one bar for the one enemy of level 1";
  EXPECT_NEAR(bars[0].rect.y + bars[0].rect.height, head->pixels.y, 1.0f);
  EXPECT_NEAR(bars[0].rect.x, head->pixels.x - 32.0f * screen(level).y / 720.0f, 1.0f) << "centred over the head";
  const float fullWidth = bars[0].rect.width;
  enemy->getComponent<HealthManager>()->currentHealth = 50.0f;
  level.frames(1);
  const auto half = quadsOf(level, {0.95f, 0.2f, 0.15f, 1.0f});
  ASSERT_EQ(half.size(), 1u);
  EXPECT_NEAR(half[0].rect.width, fullWidth * 0.5f, 0.5f) << "the bar shows half the health";
}

TEST(FightFeedback, ThePlayersRoundOnAnEnemyShowsAHitMarkerAndTheRobotFlashes) {
  LevelProgram level(1);
  startPlaying(level);
  FightHud& hud = fightHud(level);
  ss::GameObject* enemy = level.find("Enemies/EnemyRobot0");
  aimAtEnemy(level, *enemy);
  ASSERT_TRUE(hud.onEnemy);
  auto& health = *enemy->getComponent<HealthManager>();
  auto& flash = *enemy->getComponent<HitFlash>();
  const auto* torso = level.find("Enemies/EnemyRobot0/Torso")->getComponent<ss::MeshRenderer>();
  const glm::vec4 ownColour = torso->color;
  level.find("Player")->getComponent<RobotPlay>()->FireAction();
  bool marked = false, flashed = false;
  for (int i = 0; i < 90 && !marked; ++i) {
    level.frames(1);
    marked = hud.hitMarkerLeft > 0.0f;
    flashed = flash.flashLeft > 0.0f && sameColour(torso->color, flash.flashColor);
  }
  ASSERT_TRUE(marked) << "the round hit: health " << health.currentHealth;
  EXPECT_LT(health.currentHealth, health.maxHealth);
  EXPECT_FALSE(hud.hitMarkerKill) << "one round does not kill";
  EXPECT_TRUE(flashed) << "the robot hit flashes in the same frame";
  // Four short strokes round the centre, in white.
  int strokes = 0;
  for (const OverlayQuad& q : quads(level))
    strokes += q.color.r == 1.0f && q.color.g == 1.0f && q.color.a > 0.0f && q.color.a <= 1.0f &&
               glm::distance(centreOf(q), glm::vec2(screen(level)) * 0.5f) > 9.0f &&
               glm::distance(centreOf(q), glm::vec2(screen(level)) * 0.5f) < 40.0f &&
               std::abs(std::abs(centreOf(q).x - screen(level).x * 0.5f) -
                        std::abs(centreOf(q).y - screen(level).y * 0.5f)) < 2.0f;
  EXPECT_GE(strokes, 8) << "the marker's diagonal strokes";
  level.frames(30);
  EXPECT_EQ(hud.hitMarkerLeft, 0.0f) << "the marker lasts a moment";
  EXPECT_TRUE(sameColour(torso->color, ownColour)) << "and the robot takes back its colours";

  // A round from an enemy robot into another leaves no marker: only the player's count.
  hud.hitMarkerLeft = 0.0f;
  health.noteHit({0, 0, 1}, false);
  health.currentHealth -= 5.0f;
  level.frames(1);
  EXPECT_EQ(hud.hitMarkerLeft, 0.0f);
}

TEST(FightFeedback, AHitOnThePlayerReddensTheEdgesPointsToTheShooterAndShakesTheCamera) {
  LevelProgram level(1);
  startPlaying(level);
  FightHud& hud = fightHud(level);
  ss::GameObject* enemy = level.find("Enemies/EnemyRobot0");
  ss::GameObject* player = level.find("Player");
  // The player stands 4 m ahead of the robot, which shoots it.
  glm::vec3 ahead = enemy->transform().forward();
  ahead.y = 0.0f;
  const glm::vec3 at = enemy->transform().position() + glm::normalize(ahead) * 4.0f;
  player->transform().setPosition({at.x, player->transform().position().y, at.z});
  auto& health = *player->getComponent<HealthManager>();
  auto& shake = *level.find("FreeLookCameraRig")->getComponent<CameraShake>();
  bool hit = false;
  for (int i = 0; i < 240 && !hit; ++i) {
    level.frames(1);
    hit = hud.damageLeft > 0.0f;
  }
  ASSERT_TRUE(hit) << "the robot's round hit the player: health " << health.currentHealth;
  EXPECT_LT(health.currentHealth, 100.0f);
  glm::vec3 toShooter = enemy->transform().position() - player->transform().position();
  toShooter.y = 0.0f;
  glm::vec3 from = hud.damageFrom;
  from.y = 0.0f;
  ASSERT_GT(glm::length(from), 0.5f) << "the round's direction is known";
  EXPECT_GT(glm::dot(glm::normalize(from), glm::normalize(toShooter)), 0.9f) << "it points back to the shooter";
  EXPECT_GT(shake.strength, 0.0f) << "the camera shakes";
  const auto edge = quads(level);
  const bool redEdge = std::any_of(edge.begin(), edge.end(), [](const OverlayQuad& q) {
    return q.rect.x == 0.0f && q.rect.y == 0.0f && q.color.r > 0.8f && q.color.g == 0.0f && q.color.a > 0.0f;
  });
  EXPECT_TRUE(redEdge) << "the screen's edge turns red";
  ss::GameObject* camera = level.find("MainCamera");
  const ss::Transform& rig = level.find("FreeLookCameraRig")->transform();
  EXPECT_GT(glm::distance(camera->transform().position(), rig.position()), 1e-4f) << "off the rig's pose meanwhile";

  // Out of the fight the shake dies away and the camera sits exactly where the rig puts it.
  level.find("Enemies")->setActive(false);
  level.frames(90);
  EXPECT_EQ(shake.strength, 0.0f);
  EXPECT_EQ(hud.damageLeft, 0.0f);
  EXPECT_LT(glm::distance(camera->transform().position(), rig.position()), 1e-4f);

  // Health lost without a round (a ram, a wall) reddens the edge with no direction.
  health.currentHealth -= 5.0f;
  level.frames(1);
  EXPECT_GT(hud.damageLeft, 0.0f);
  EXPECT_EQ(glm::length(hud.damageFrom), 0.0f);
}

TEST(FightFeedback, AnEnemyOffScreenGetsAnArrowAtTheEdgeOnItsSideAndNoBar) {
  LevelProgram level(1);
  startPlaying(level);
  FightHud& hud = fightHud(level);
  ss::GameObject* enemy = level.find("Enemies/EnemyRobot0");
  const glm::vec4 arrow(1.0f, 0.25f, 0.15f, 0.9f);
  const glm::vec2 size(screen(level));
  struct Place {
    const char* where;
    float ahead, right;  // metres from the camera along its view and to its right
    bool leftHalf;
  };
  for (const Place p :
       {Place{"behind, to the left", -12.0f, -6.0f, true}, Place{"far to the right", 5.0f, 30.0f, false},
        Place{"behind, to the right", -10.0f, 8.0f, false}}) {
    const ss::Transform& camera = level.find("MainCamera")->transform();
    glm::vec3 forward = camera.forward();
    forward.y = 0.0f;
    glm::vec3 right = camera.right();
    right.y = 0.0f;
    const glm::vec3 at = camera.position() + glm::normalize(forward) * p.ahead + glm::normalize(right) * p.right;
    enemy->transform().setPosition({at.x, enemy->transform().position().y, at.z});
    level.frames(1);
    EXPECT_TRUE(quadsOf(level, {0.95f, 0.2f, 0.15f, 1.0f}).empty()) << p.where << ": no bar for an unseen enemy";
    const auto marks = quadsOf(level, arrow);
    ASSERT_FALSE(marks.empty()) << p.where;
    for (const OverlayQuad& q : marks) {
      const glm::vec2 c = centreOf(q);
      const float fromEdge = std::min(std::min(c.x, size.x - c.x), std::min(c.y, size.y - c.y));
      EXPECT_LT(fromEdge, 60.0f * size.y / 720.0f) << p.where << ": at the screen's edge";
      EXPECT_EQ(c.x < size.x * 0.5f, p.leftHalf) << p.where << ": on the enemy's side";
    }
  }
  // Dead enemies get neither.
  enemy->getComponent<HealthManager>()->currentHealth = 0.0f;
  level.frames(1);
  EXPECT_TRUE(quadsOf(level, arrow).empty());
  (void)hud;
}

TEST(FightFeedback, TheArrowsTowardEnemiesOffScreenKeepOutOfTheMiniMap) {
  // An enemy off to the right a little above the view put its arrow on the map's corner view.
  LevelProgram level(1);
  startPlaying(level);
  ss::GameObject* enemy = level.find("Enemies/EnemyRobot0");
  const glm::vec4 arrow(1.0f, 0.25f, 0.15f, 0.9f);
  const glm::vec2 size(screen(level));
  const glm::vec4 v = level.find("MiniMapCamera")->getComponent<ss::Camera>()->viewport;
  const glm::vec4 map{v.x * size.x, (1.0f - v.y - v.w) * size.y, v.z * size.x, v.w * size.y};
  int onTheRight = 0;
  for (int step = 0; step < 72; ++step) {
    const float turn = glm::radians(5.0f * static_cast<float>(step));
    const ss::Transform& camera = level.find("MainCamera")->transform();
    glm::vec3 forward = camera.forward();
    forward.y = 0.0f;
    glm::vec3 right = camera.right();
    right.y = 0.0f;
    const glm::vec3 at =
        camera.position() + (glm::normalize(forward) * std::cos(turn) + glm::normalize(right) * std::sin(turn)) * 12.0f;
    enemy->transform().setPosition({at.x, enemy->transform().position().y, at.z});
    level.frames(1);
    for (const OverlayQuad& q : quadsOf(level, arrow)) {
      const glm::vec2 c = centreOf(q);
      onTheRight += c.x > size.x * 0.9f;
      EXPECT_FALSE(c.x > map.x && c.x < map.x + map.z && c.y > map.y && c.y < map.y + map.w)
          << "at " << 5 * step << " degrees the arrow at (" << c.x << ", " << c.y << ") lies on the mini-map";
      const float fromEdge = std::min(std::min(c.x, size.x - c.x), std::min(c.y, size.y - c.y));
      EXPECT_LT(fromEdge, 60.0f * size.y / 720.0f) << "at " << 5 * step << " degrees: still at the edge";
    }
  }
  EXPECT_GT(onTheRight, 0) << "the sweep passed the right edge, where the map is";
}

/// Where the ray from `eye` along `direction` (unit) enters and leaves the axis-aligned box
/// of `building` (a unit box collider scaled by its object), metres along the ray.
std::optional<std::pair<float, float>> throughBuilding(const ss::GameObject& building, const glm::vec3& eye,
                                                       const glm::vec3& direction) {
  const glm::vec3 half = building.transform().localScale() * 0.5f;
  const glm::vec3 centre = building.transform().position();
  float enter = -1e9f, leave = 1e9f;
  for (int axis = 0; axis < 3; ++axis) {
    if (std::abs(direction[axis]) < 1e-6f) {
      if (std::abs(eye[axis] - centre[axis]) > half[axis]) return std::nullopt;
      continue;
    }
    float a = (centre[axis] - half[axis] - eye[axis]) / direction[axis];
    float b = (centre[axis] + half[axis] - eye[axis]) / direction[axis];
    if (a > b) std::swap(a, b);
    enter = std::max(enter, a);
    leave = std::min(leave, b);
  }
  if (enter > leave || enter < 0.0f) return std::nullopt;
  return std::make_pair(enter, leave);
}

TEST(FightFeedback, AnEnemyBehindABuildingHasNoBarAndNoRedCrosshairOneBeforeItHasBoth) {
  LevelProgram level(1);
  startPlaying(level);
  FightHud& hud = fightHud(level);
  auto* orbit = level.world().findObjectOfType<ss::FreeLookOrbit>();
  ASSERT_NE(orbit, nullptr);
  ss::GameObject* camera = level.find("MainCamera");
  ss::GameObject* enemy = level.find("Enemies/EnemyRobot0");
  const glm::vec4 barColour(0.95f, 0.2f, 0.15f, 1.0f);

  // Turn the view level toward a building of the city, the first thing the view meets,
  // with room for a robot in front of it.
  ss::GameObject* building = nullptr;
  glm::vec3 eye{0.0f}, forward{0.0f};
  float enter = 0.0f, leave = 0.0f;
  for (ss::GameObject* candidate : level.world().findAllWithTag("building")) {
    glm::vec3 to = candidate->transform().position() - camera->transform().position();
    to.y = 0.0f;
    if (glm::length(to) < 15.0f || glm::length(to) > 45.0f) continue;
    orbit->yaw = glm::degrees(std::atan2(-to.x, -to.z));
    orbit->pitch = 0.0f;
    level.frames(3);
    eye = camera->transform().position();
    forward = camera->transform().forward();
    const auto first = ss::Raycast(level.world(), eye, forward, 60.0f);
    const auto box = throughBuilding(*candidate, eye, forward);
    if (first && first->gameObject == candidate && box && box->first > 12.0f && box->second < 50.0f) {
      building = candidate;
      enter = box->first;
      leave = box->second;
      break;
    }
  }
  ASSERT_NE(building, nullptr) << "a building stands 15 to 45 m from the start";
  ASSERT_TRUE(ss::Raycast(level.world(), eye, forward, 60.0f)->isStatic);

  struct Place {
    const char* where;
    float along;  // metres from the camera along its view
    bool seen;
  };
  for (const Place p : {Place{"behind the building", leave + 2.0f, false}, Place{"before it", enter - 4.0f, true},
                        Place{"behind it again", leave + 2.0f, false}}) {
    const glm::vec3 at = eye + forward * p.along;
    enemy->transform().setPosition({at.x, at.y - 1.2f, at.z});  // its body's middle on the view's line
    level.frames(2);
    const glm::vec3 head = enemy->transform().position() + glm::vec3(0, hud.healthBarHeight, 0);
    const auto onScreen = hud.toScreen(head, screen(level));
    ASSERT_TRUE(onScreen && onScreen->inFront) << p.where;
    ASSERT_LT(glm::distance(head, camera->transform().position()), hud.healthBarRange) << p.where;
    EXPECT_EQ(hud.behindWall(*enemy), !p.seen) << p.where;
    EXPECT_EQ(quadsOf(level, barColour).size(), p.seen ? 1u : 0u) << p.where << ": its bar";
    // Shots stop at the wall, and so does the crosshair's red.
    EXPECT_EQ(hud.onEnemy, p.seen) << p.where << ": the crosshair";
    EXPECT_TRUE(quadsOf(level, {1.0f, 0.25f, 0.15f, 0.9f}).empty()) << p.where << ": on screen, so no edge arrow";
  }
}

TEST(FightFeedback, TheMarksGoWithTheHudUnderTheMissionStatementAndThePause) {
  LevelProgram level(1);
  level.frames(2);
  EXPECT_FALSE(centreDot(level).has_value()) << "no crosshair over the mission statement";
  level.play();
  level.frames(2);
  EXPECT_TRUE(centreDot(level).has_value());
  level.holdKey(ss::input::Key::P, 1);
  level.frames(1);
  ASSERT_TRUE(level.shown("Canvas/PauseDialog"));
  EXPECT_FALSE(centreDot(level).has_value()) << "nor over the pause dialog";
}

TEST(FightFeedback, AVehicleBlastShakesTheCameraAndThrowsDebrisFireAndSmoke) {
  LevelProgram level(1);
  level.find("Enemies")->setActive(false);
  level.play();
  level.frames(2);
  ss::GameObject* car = level.find("EnemyCars/EnemyCar0");
  ss::GameObject* player = level.find("Player");
  // The player steps up beside the car, which stops where it is as it is hit.
  const glm::vec3 c = car->transform().position();
  player->transform().setPosition({c.x - 6.0f, player->transform().position().y, c.z});
  car->getComponent<CarDestruction>()->Destroy(player);
  auto& shake = *level.find("FreeLookCameraRig")->getComponent<CameraShake>();
  int frame = 0;
  for (; frame < 200 && !car->transform().find("Explosion"); ++frame) {
    EXPECT_EQ(shake.strength, 0.0f) << "nothing before the blast";
    level.frames(1);
  }
  EXPECT_NEAR(frame, 180, 2) << "the blast comes 3 s after the hit";
  EXPECT_GT(shake.strength, 0.5f) << "a blast close by shakes the camera hard";
  ss::Transform* blast = car->transform().find("Explosion");
  ASSERT_NE(blast, nullptr);
  for (const char* part : {"Fireball", "Debris", "SmokeCloud"}) EXPECT_NE(blast->find(part), nullptr) << part;
  EXPECT_NE(car->transform().find("Fire"), nullptr) << "the fire burns on";
}

TEST(FightFeedback, TheChangeOfFormShowsTheRobotFoldingIntoTheBikeAndBack) {
  LevelProgram level(1);
  level.parkTheCars();
  level.find("Enemies")->setActive(false);
  level.play();
  level.frames(2);
  ss::GameObject* body = level.find("TransformationRobot/BodyMesh");
  auto& show = *body->getComponent<TransformationShow>();
  ss::Transform& leg = level.find("TransformationRobot/BodyMesh/LegLeft")->transform();
  ss::Transform& head = level.find("TransformationRobot/BodyMesh/Head")->transform();
  ss::Transform& frame = level.find("TransformationRobot/BodyMesh/BikeParts/Frame")->transform();
  ss::Transform& wheel = level.find("TransformationRobot/BodyMesh/BikeParts/RearWheel")->transform();
  auto* flash = level.find("TransformationRobot/BodyMesh/Flash")->getComponent<ss::ParticleSystemComponent>();
  auto* sparks = level.find("TransformationRobot/BodyMesh/Sparks")->getComponent<ss::ParticleSystemComponent>();

  level.tap("Canvas/RobotControls/Transform");
  ASSERT_TRUE(body->activeInHierarchy());
  EXPECT_TRUE(show.toBike);
  EXPECT_TRUE(sparks->isPlaying()) << "sparks fly from the start";
  EXPECT_FALSE(flash->isPlaying());
  EXPECT_NEAR(leg.localScale().x, 1.0f, 0.05f) << "the robot stands whole at first";
  EXPECT_LT(frame.localScale().x, 0.1f) << "and no bike yet";

  level.frames(60 * 2);  // 2 s in: parts on the move
  EXPECT_LT(leg.localScale().x, 0.9f) << "the legs fold first";
  EXPECT_GT(glm::degrees(glm::angle(leg.localRotation())), 20.0f) << "swinging down";
  EXPECT_GT(head.localScale().x, leg.localScale().x) << "the head folds last";
  EXPECT_GT(frame.localScale().x, 0.02f) << "the frame rises";
  EXPECT_LT(frame.localScale().x, 0.9f);

  level.frames(60 * 2 + 30);  // 4.5 s in: the bike is complete, the robot gone into it
  EXPECT_NEAR(frame.localScale().x, 1.0f, 1e-3f);
  EXPECT_NEAR(wheel.localScale().x, 1.0f, 1e-3f);
  EXPECT_LT(head.localScale().x, 1e-3f);
  EXPECT_TRUE(flash->isPlaying()) << "a flash marks the completion";
  EXPECT_FALSE(sparks->isPlaying());

  level.frames(40);
  ASSERT_TRUE(level.shown("Bike"));
  EXPECT_FALSE(body->activeInHierarchy());

  // And back: the bike goes first, the robot unfolds.
  level.tap("Canvas/BikeControls/Transform");
  ASSERT_TRUE(body->activeInHierarchy());
  EXPECT_FALSE(show.toBike);
  EXPECT_NEAR(frame.localScale().x, 1.0f, 0.05f) << "the bike is whole at first";
  EXPECT_LT(head.localScale().x, 0.05f);
  level.frames(60 * 4 + 30);
  EXPECT_LT(frame.localScale().x, 0.05f);
  EXPECT_NEAR(head.localScale().x, 1.0f, 0.05f);
  EXPECT_NEAR(glm::degrees(glm::angle(leg.localRotation())), 0.0f, 2.0f) << "standing straight again";
  level.frames(40);
  EXPECT_TRUE(level.shown("Player"));
}

TEST(FightFeedback, WithAWallRightBehindTheRobotTheCameraStopsDrawingItsModelAndDrawsItAgainInTheOpen) {
  LevelProgram level(1);
  startPlaying(level);
  level.find("Enemies")->setActive(false);
  auto* orbit = level.world().findObjectOfType<ss::FreeLookOrbit>();
  auto* hide = level.world().findObjectOfType<ss::CloseViewHide>();
  ss::GameObject* player = level.find("Player");
  auto* camera = level.find("MainCamera")->getComponent<ss::Camera>();
  ASSERT_TRUE(orbit && hide && player && camera);
  const unsigned playerBit = 1u << static_cast<unsigned>(hide->layer);
  ASSERT_TRUE(camera->cullingMask & playerBit) << "the robot is drawn at the start";
  for (ss::Transform* part : player->transform().children())
    for (ss::Transform* look : part->children())
      if (look->gameObject().name().rfind("Look", 0) == 0) {
        EXPECT_EQ(look->gameObject().layer(), hide->layer) << look->gameObject().name();
      }

  // Stand the robot a little in front of the first wall along the street, its back to it,
  // and look away from the wall: the camera is taken in to the robot's back.
  const glm::vec3 start = player->transform().position();
  glm::vec3 away{0.0f};
  std::optional<ss::RaycastHit> wall;
  // The robot starts at a crossing: the streets run along the axes, the blocks lie on the diagonals.
  const float d = std::sqrt(0.5f);
  for (const glm::vec3 along : {glm::vec3(d, 0, d), glm::vec3(-d, 0, d), glm::vec3(d, 0, -d), glm::vec3(-d, 0, -d)}) {
    wall = ss::Raycast(level.world(), start + glm::vec3(0, 1.6f, 0) + along * 0.6f, along, 60.0f);
    away = along;
    if (wall && wall->isStatic && wall->distance > 2.0f) break;
    wall.reset();
  }
  ASSERT_TRUE(wall) << "a block's building stands on a diagonal from the start";
  wall->distance += 0.6f;
  player->transform().setPosition(start + away * (wall->distance - 1.0f));
  orbit->pitch = 0.0f;
  orbit->yaw = glm::degrees(std::atan2(away.x, away.z));
  level.frames(10);
  EXPECT_LT(orbit->currentDistance(), hide->closerThan);
  EXPECT_TRUE(hide->hiding());
  EXPECT_FALSE(camera->cullingMask & playerBit) << "the camera does not look through the robot's inside";

  // Turned round, the camera has the street behind it again and the robot shows.
  orbit->yaw = glm::degrees(std::atan2(-away.x, -away.z));
  level.frames(60);
  EXPECT_FALSE(hide->hiding());
  EXPECT_TRUE(camera->cullingMask & playerBit);
}

}  // namespace
