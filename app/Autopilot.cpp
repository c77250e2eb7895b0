#include "app/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "app/InputScriptQueries.h"
#include "app/LookFinger.h"
#include "game/enemies/EnemyAI.h"
#include "game/level/HealthManager.h"
#include "game/menus/LevelSelection.h"
#include "game/player/RobotPlay.h"
#include "game/state/Levels.h"
#include "game/state/Scenes.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/kits/BikeController.h"
#include "platform/kits/FreeLookOrbit.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Physics.h"
#include "platform/render/SceneComponents.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/UiSystem.h"

namespace app {

namespace {

using ss::input::Key;

// Distances in metres. The enemy robots shoot within their attack range (7 m) and stop to
// watch within 20 m; the autopilot fights from between kNearest and kEngage, or farther
// when a robot's attack range asks for it, out of its firing range.
constexpr float kEngage = 15.0f;
constexpr float kNearest = 10.0f;
constexpr float kCornerReached = 1.2f;
// Metres the line of fire keeps clear of walls around it (the projectile's radius and more).
constexpr float kShotClearance = 0.25f;
// Degrees off a path corner within which the robot walks on (otherwise it turns first).
constexpr float kWalkCone = 40.0f;
// The bike: left kRideStop short of the goal, and taken only when riding the rest beats
// walking it even with the two transformations (kTransformSeconds each) and an average
// riding speed of kRideSpeed through the corners; never with a robot within kRideClearance.
constexpr float kRideClearance = 45.0f;
constexpr float kRideStop = 45.0f;
constexpr float kTransformSeconds = 5.0f;
constexpr float kRideSpeed = 15.0f;
constexpr float kWalkSpeed = 6.0f;
// Pitch, degrees down, of the view while walking.
constexpr float kWalkPitch = 6.0f;

bool isSelfOrChild(const ss::GameObject* candidate, const ss::GameObject* root) {
  if (!candidate || !root) return false;
  for (const ss::Transform* t = &candidate->transform(); t; t = t->parent())
    if (&t->gameObject() == root) return true;
  return false;
}

float horizontalDistance(const glm::vec3& a, const glm::vec3& b) {
  return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// Where a perspective camera shows a world point, in window pixels; nothing when behind it.
std::optional<glm::vec2> project(const ss::Camera& camera, const glm::vec3& point, glm::vec2 screen) {
  const ss::Transform& view = camera.transform();
  const glm::vec3 local = glm::inverse(view.rotation()) * (point - view.position());
  if (local.z >= -1e-3f) return std::nullopt;
  const glm::vec2 origin{camera.viewport.x * screen.x, (1.0f - camera.viewport.y - camera.viewport.w) * screen.y};
  const glm::vec2 size{camera.viewport.z * screen.x, camera.viewport.w * screen.y};
  const float halfHeight = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
  const float aspect = size.x / size.y;
  const float ndcX = local.x / -local.z / (halfHeight * aspect);
  const float ndcY = local.y / -local.z / halfHeight;
  return glm::vec2(origin.x + (ndcX + 1.0f) * 0.5f * size.x, origin.y + (1.0f - ndcY) * 0.5f * size.y);
}

}  // namespace

bool parseLevelRange(const std::string& text, int& first, int& last) {
  int a = 0, b = 0;
  char dash = 0, extra = 0;
  const int n = std::sscanf(text.c_str(), "%d%c%d%c", &a, &dash, &b, &extra);
  if (n == 1)
    b = a;
  else if (n != 3 || dash != '-')
    return false;
  if (a < 1 || b < a || b > levels::kLevels) return false;
  first = a;
  last = b;
  return true;
}

Autopilot::Autopilot(ss::World& world, AutopilotOptions options)
    : world_(world), options_(options), device_(world), look_(world, device_, 100), random_(options.seed) {
  nextLevel_ = options_.firstLevel > 0 ? options_.firstLevel : 1;
}

std::optional<int> Autopilot::beforeFrame(std::int64_t frame) {
  frame_ = frame;
  device_.beginFrame();
  const std::string& scene = world_.scenes().activeSceneName();
  if (!started_) {
    if (scene.empty()) return std::nullopt;
    started_ = true;
    alone_ = scene == scenes::Levels;
  }
  if (closeAdCard()) return std::nullopt;
  if (scene == scenes::Levels) return inLevel();
  releaseAll();
  inAttempt_ = false;
  inMenus(scene);
  return std::nullopt;
}

int Autopilot::atEnd() {
  if (alone_) {
    if (!results_.empty() && results_.back().won) return 0;
    std::fprintf(stderr, "autopilot: level %d not won before the run ended\n", LevelSelection::LevelSelect);
    return 1;
  }
  if (options_.lastLevel > 0) {
    const bool done = std::any_of(results_.begin(), results_.end(),
                                  [&](const LevelResult& r) { return r.won && r.level == options_.lastLevel; });
    if (!done) {
      std::fprintf(stderr, "autopilot: level %d not reached and won before the run ended\n", options_.lastLevel);
      return 1;
    }
  }
  return 0;
}

// ---- clicking what the screen shows ----

void Autopilot::clickAt(glm::vec2 pixels) {
  device_.click(pixels);
  lastClickFrame_ = frame_;
}

bool Autopilot::press(const std::string& path) {
  if (!isInteractive(world_, path)) return false;
  // A person does not hammer a button: one click, then a look at what it did.
  const double sinceLast =
      static_cast<double>(frame_ - lastClickFrame_) * std::max(1e-3f, world_.time().unscaledDeltaTime);
  if (sinceLast < 0.5) return false;
  clickAt(*screenCentreOf(world_, path));
  return true;
}

bool Autopilot::closeAdCard() {
  if (!adCardUp(world_)) return false;
  releaseAll();
  if (auto close = adCloseButton(world_); close && frame_ - lastClickFrame_ > 2) clickAt(*close);
  return true;
}

void Autopilot::releaseAll() {
  device_.releaseKeys();
  look_.lift();
}

// ---- the menus ----

void Autopilot::inMenus(const std::string& scene) {
  const int level = nextLevel_;
  if (scene == scenes::Consent) {
    press("Canvas/TermsPanel/Yes");
  } else if (scene == scenes::Main) {
    if (isShown(world_, "Canvas/ExitDialogue"))
      press("Canvas/ExitDialogue/No");
    else
      press("Canvas/Play");
  } else if (scene == scenes::RobotSelection) {
    press("Canvas/Select");
  } else if (scene == scenes::GunSelection) {
    // The guns stand on a rack in the 3D scene: tap the first where the camera shows it.
    if (isShown(world_, "Canvas/Loading") || frame_ - lastClickFrame_ < 60) return;
    const ss::GameObject* gun = world_.findByPath("Rack/Gun1");
    const ss::GameObject* cameraObject = world_.findByPath("UICamera");
    const ss::Camera* camera = cameraObject ? cameraObject->getComponent<ss::Camera>() : nullptr;
    if (!gun || !gun->activeInHierarchy() || !camera) return;
    const glm::vec3 centre =
        gun->transform().position() +
        (gun->getComponent<ss::BoxCollider>() ? gun->getComponent<ss::BoxCollider>()->center : glm::vec3(0.0f));
    if (auto at = project(*camera, centre, device_.windowSize())) clickAt(*at);
  } else if (scene == scenes::MissionSelection) {
    if (!isShown(world_, "Canvas/Loading")) press("Canvas/Missions/Mission" + std::to_string(levels::missionOf(level)));
  } else if (scene == scenes::LevelSelection) {
    if (!isShown(world_, "Canvas/Loading")) press("Canvas/Levels/Level" + std::to_string(levels::positionOf(level)));
  }
}

// ---- a level ----

void Autopilot::startAttempt() {
  inAttempt_ = true;
  playing_ = false;
  recorded_ = false;
  current_ = LevelResult{};
  current_.level = LevelSelection::LevelSelect;
  enemyHealth_.clear();
  path_.clear();
  pathFrame_ = -1000;
  sidestepUntil_ = 0;
  gunWasBusy_ = false;
  missStreak_ = 0;
  hitsAtLastShot_ = 0;
  repositionUntil_ = 0;
  blockedSince_ = -1;
  rideAllowedFrom_ = 0;
  dismounting_ = false;
}

std::optional<int> Autopilot::finishAttempt(bool won, const std::string& outcome) {
  if (!recorded_) {
    recorded_ = true;
    countHits();
    current_.won = won;
    current_.outcome = outcome;
    current_.seconds = playing_ ? world_.time().time - playStart_ : 0.0;
    if (const ss::GameObject* player = world_.findWithTag("Player"))
      if (const auto* health = player->getComponent<HealthManager>()) current_.health = health->currentHealth;
    results_.push_back(current_);
    std::printf("autopilot: level %d %s in %.2f s, health %.0f, shots %d, hits %d\n", current_.level, outcome.c_str(),
                current_.seconds, static_cast<double>(current_.health), current_.shots, current_.hits);
    std::fflush(stdout);
    if (won) nextLevel_ = current_.level + 1;
  }
  if (alone_) return won ? 0 : 1;
  if (won && options_.lastLevel > 0 && current_.level >= options_.lastLevel) return 0;
  return std::nullopt;
}

std::optional<int> Autopilot::inLevel() {
  ss::GameObject* camera = world_.findByPath("MainCamera");
  if (camera != levelCamera_.get()) {
    levelCamera_ = camera;
    startAttempt();
  }
  if (!inAttempt_) startAttempt();

  if (isShown(world_, "Canvas/SuccessDialog")) {
    releaseAll();
    if (auto code = finishAttempt(true, "won")) return code;
    press("Canvas/SuccessDialog/Next");
    return std::nullopt;
  }
  for (const char* dialog : {"Canvas/TimeUpDialog", "Canvas/GameOverDialog", "Canvas/CrashDialog"}) {
    if (!isShown(world_, dialog)) continue;
    releaseAll();
    const std::string path(dialog);
    if (auto code = finishAttempt(false, path == "Canvas/TimeUpDialog" ? "time up" : "game over")) return code;
    press(path + "/Restart");
    return std::nullopt;
  }
  // Panels that are only closed, each with its closing button.
  static constexpr std::pair<const char*, const char*> kClosed[] = {
      {"Canvas/NextLevelPanel", "/Back"}, {"Canvas/PauseDialog", "/Resume"}, {"Canvas/HowToPlay", "/Close"}};
  for (const auto& [panel, button] : kClosed) {
    if (!isShown(world_, panel)) continue;
    releaseAll();
    press(std::string(panel) + button);
    return std::nullopt;
  }
  if (isShown(world_, "Canvas/MissionStatement")) {
    releaseAll();
    if (press("Canvas/MissionStatement/Play")) {
      playing_ = true;
      playStart_ = world_.time().time;
    }
    return std::nullopt;
  }
  if (!isShown(world_, "Canvas/HUD")) {
    releaseAll();
    return std::nullopt;
  }
  fight();
  return std::nullopt;
}

std::vector<Autopilot::Enemy> Autopilot::liveEnemies() const {
  std::vector<Enemy> out;
  for (ss::GameObject* o : liveEnemyRobots(world_)) out.push_back({o, bodyCentre(*o)});
  return out;
}

void Autopilot::countHits() {
  // Health going down on an enemy robot is a hit; one that vanished or died since the last
  // look took a last, fatal hit.
  std::unordered_map<const ss::GameObject*, float> now;
  for (ss::GameObject* o : world_.findAllWithTag("EnemyRobot"))
    if (const auto* health = o->getComponent<HealthManager>()) now[o] = health->currentHealth;
  for (const auto& [object, before] : enemyHealth_) {
    auto it = now.find(object);
    if (it == now.end()) {
      if (before > 0.0f) ++current_.hits;
    } else if (it->second < before - 1e-4f) {
      ++current_.hits;
    }
  }
  enemyHealth_ = std::move(now);
}

bool Autopilot::clearShot(const glm::vec3& from, const glm::vec3& to, const ss::GameObject* target,
                          const ss::GameObject* self) const {
  const glm::vec3 dir = to - from;
  const float length = glm::length(dir);
  if (length < 1e-3f) return true;
  const glm::vec3 unit = dir / length;
  glm::vec3 origin = from;
  for (int i = 0; i < 5; ++i) {
    auto hit = ss::Raycast(world_, origin, unit, length + 2.0f);
    if (!hit) return false;
    if (isSelfOrChild(hit->gameObject, self)) {
      origin = hit->point + unit * 0.05f;
      continue;
    }
    return isSelfOrChild(hit->gameObject, target);
  }
  return false;
}

float Autopilot::followPath(const glm::vec3& position, const glm::vec3& goal, float cornerReached) {
  const auto* nav = ss::NavigationSystem::of(world_);
  const double dt = std::max(1e-3f, world_.time().unscaledDeltaTime);
  if (nav && nav->mesh() && static_cast<double>(frame_ - pathFrame_) * dt >= 0.5) {
    path_ = nav->mesh()->findPath(position, goal).corners;
    pathFrame_ = frame_;
  }
  while (!path_.empty() && horizontalDistance(path_.front(), position) < cornerReached) path_.erase(path_.begin());
  float length = 0.0f;
  glm::vec3 from = position;
  for (const glm::vec3& corner : path_) {
    length += horizontalDistance(from, corner);
    from = corner;
  }
  return path_.empty() ? horizontalDistance(position, goal) : length;
}

void Autopilot::walkTo(const glm::vec3& position, const glm::vec3& goal, glm::vec3& lookDirection) {
  const double dt = std::max(1e-3f, world_.time().unscaledDeltaTime);
  const float remaining = followPath(position, goal, kCornerReached);
  const glm::vec3 corner = path_.empty() ? goal : path_.front();
  glm::vec3 flat(corner.x - position.x, 0.0f, corner.z - position.z);
  if (glm::length(flat) < 1e-3f) flat = glm::vec3(0, 0, -1);
  // Look along the way, slightly down.
  const float down = std::tan(glm::radians(kWalkPitch));
  lookDirection = glm::normalize(glm::normalize(flat) - glm::vec3(0.0f, down, 0.0f));

  const ss::GameObject* camera = world_.findWithTag("MainCamera");
  const float yawError = camera ? std::abs(wrapDegrees(yawOf(flat) - yawOf(camera->transform().forward()))) : 0.0f;
  bool forward = yawError < kWalkCone;

  // Stuck against something for two seconds: step aside for a moment, left or right.
  if (static_cast<double>(frame_ - progressFrame_) * dt >= 2.0) {
    if (glm::length(position - progressFrom_) < 1.5f && forward && sidestepUntil_ < frame_) {
      sidestepKey_ = std::uniform_int_distribution<int>(0, 1)(random_);
      sidestepUntil_ = frame_ + static_cast<std::int64_t>(0.8 / dt);
      path_.clear();
      pathFrame_ = -1000;
    }
    progressFrom_ = position;
    progressFrame_ = frame_;
  }
  const bool sidestep = frame_ < sidestepUntil_;
  // A long way to go and nobody near: the bike is faster, even with the two five-second
  // transformations.
  const float rideDistance = remaining - kRideStop;
  const bool rideFaster = rideDistance / kWalkSpeed > 2.0f * kTransformSeconds + rideDistance / kRideSpeed + 2.0f;
  if (rideFaster && nearestEnemy_ > kRideClearance && frame_ >= rideAllowedFrom_) {
    device_.releaseKeys();
    device_.keyTap(Key::T);
    rideAllowedFrom_ = frame_ + static_cast<std::int64_t>(3.0 / dt);
    return;
  }
  device_.holdKey(Key::W, forward || sidestep);
  device_.holdKey(Key::S, false);
  device_.holdKey(Key::A, sidestep && sidestepKey_ == 0);
  device_.holdKey(Key::D, sidestep && sidestepKey_ == 1);
}

void Autopilot::ride(const ss::GameObject& bike, const glm::vec3& goal) {
  const glm::vec3 position = bike.transform().position();
  const double dt = std::max(1e-3f, world_.time().unscaledDeltaTime);
  const auto* controller = bike.getComponent<ss::BikeController>();
  const float speed = controller ? controller->forwardSpeed() : 0.0f;
  const float remaining = followPath(position, goal, 4.0f);
  const bool stuck =
      static_cast<double>(frame_ - progressFrame_) * dt >= 3.0 && glm::length(position - progressFrom_) < 3.0f;
  if (static_cast<double>(frame_ - progressFrame_) * dt >= 3.0) {
    progressFrom_ = position;
    progressFrame_ = frame_;
  }
  // Near the goal (or stuck against something): brake to a stop, then back to the robot.
  if (remaining < kRideStop || nearestEnemy_ < kRideClearance - 10.0f || stuck || dismounting_) {
    dismounting_ = true;
    device_.holdKey(Key::W, false);
    device_.holdKey(Key::A, false);
    device_.holdKey(Key::D, false);
    device_.holdKey(Key::S, speed > 1.0f);
    if (std::abs(speed) <= 1.0f && frame_ - lastTransformFrame_ > 10) {
      device_.holdKey(Key::S, false);
      device_.keyTap(Key::T);
      lastTransformFrame_ = frame_;
    }
    return;
  }
  if (frame_ % 50 == 0) {
    char line[160];
    std::snprintf(line, sizeof line, "autopilot: riding at (%.1f, %.1f), %.0f m to go at %.1f m/s",
                  static_cast<double>(position.x), static_cast<double>(position.z), static_cast<double>(remaining),
                  static_cast<double>(speed));
    world_.log().info(line);
  }
  const glm::vec3 corner = path_.empty() ? goal : path_.front();
  const glm::vec3 to(corner.x - position.x, 0.0f, corner.z - position.z);
  const float error = wrapDegrees(yawOf(to) - yawOf(bike.transform().forward()));
  const float cornerDistance = glm::length(to);
  // Steer toward the next corner (positive error: it lies to the left), slow for sharp turns.
  device_.holdKey(Key::A, error > 4.0f);
  device_.holdKey(Key::D, error < -4.0f);
  const float wanted = std::abs(error) > 45.0f ? 5.0f : cornerDistance < 15.0f ? 10.0f : 25.0f;
  device_.holdKey(Key::W, speed < wanted);
  device_.holdKey(Key::S, speed > wanted + 4.0f);
}

void Autopilot::fight() {
  countHits();
  ss::GameObject* player = world_.findWithTag("Player");
  if (!player) {
    releaseAll();
    return;
  }
  auto* gun = player->getComponent<RobotPlay>();
  const bool gunBusy = gun && gun->isShooting;
  if (gunBusy && !gunWasBusy_) {
    ++current_.shots;
    // Two shots in a row that took no health off anything: try from a little nearer or farther.
    missStreak_ = current_.hits == hitsAtLastShot_ ? missStreak_ + 1 : 0;
    hitsAtLastShot_ = current_.hits;
  }
  gunWasBusy_ = gunBusy;

  const std::vector<Enemy> enemies = liveEnemies();
  if (enemies.empty()) {
    device_.releaseKeys();
    look_.lift();
    return;
  }
  const glm::vec3 position = player->transform().position();
  // The nearest live robot, looked for afresh every frame (a nearer one is the danger).
  const Enemy* target = &enemies.front();
  for (const Enemy& e : enemies)
    if (horizontalDistance(e.centre, position) < horizontalDistance(target->centre, position)) target = &e;
  nearestEnemy_ = horizontalDistance(target->centre, position);
  if (player->getComponent<ss::BikeController>()) {
    look_.lift();
    ride(*player, target->object->transform().position());
    return;
  }
  dismounting_ = false;

  const auto* orbit = world_.findObjectOfType<ss::FreeLookOrbit>();
  const glm::vec3 pivot = orbit ? orbit->pivot() : position + glm::vec3(0.0f, 1.6f, 0.0f);
  const float distance = horizontalDistance(target->centre, position);
  // Fight from outside the robot's firing range, whatever it is.
  float nearest = kNearest;
  if (const auto* ai = target->object->getComponent<EnemyAI>()) nearest = std::max(nearest, ai->attackRange + 3.0f);
  const float engage = std::max(kEngage, nearest + 5.0f);
  const bool inSight = distance < engage && clearShot(pivot, target->centre, target->object, player);

  glm::vec3 look;
  if (inSight) {
    // The screen centre is the camera's forward line (over the player's shoulder): aim it at
    // the robot's body from where the camera stands.
    const ss::GameObject* viewer = world_.findWithTag("MainCamera");
    look = glm::normalize(target->centre - (viewer ? viewer->transform().position() : pivot));
    // The shot leaves from the gun on the robot's arm toward what the screen centre shows:
    // a corner beside the robot or in front of the camera can stand in the way although the
    // robot itself sees the target. Step sideways until both lines are clear.
    const ss::GameObject* camera = world_.findWithTag("MainCamera");
    const ss::GameObject* muzzle = world_.findByPath(player->name() + "/Muzzle");
    // The projectile is a ball, not a line: the gun's line must keep clear by its width too.
    bool clear = true;
    if (muzzle) {
      const glm::vec3 from = muzzle->transform().position();
      const glm::vec3 along = glm::normalize(target->centre - from);
      const glm::vec3 side = glm::normalize(glm::cross(along, glm::vec3(0.0f, 1.0f, 0.0f))) * kShotClearance;
      const glm::vec3 up(0.0f, kShotClearance, 0.0f);
      for (const glm::vec3& offset : {glm::vec3(0.0f), side, -side, up, -up})
        clear = clear && clearShot(from + offset, target->centre + offset, target->object, player);
    }
    bool onTarget = false;
    if (camera) {
      const glm::vec3 from = camera->transform().position();
      const glm::vec3 along = camera->transform().forward();
      const float reach = glm::length(target->centre - from) + 1.0f;
      clear = clear && clearShot(from, from + glm::normalize(target->centre - from) * reach, target->object, player);
      onTarget = clearShot(from, from + along * reach, target->object, player);
    }
    if (clear) {
      blockedSince_ = -1;
    } else if (blockedSince_ < 0) {
      blockedSince_ = frame_;
    }
    const double dt = std::max(1e-3f, world_.time().unscaledDeltaTime);
    const bool stepLeft = !clear && static_cast<int>(static_cast<double>(frame_ - blockedSince_) * dt / 1.5) % 2 == 0;
    if (missStreak_ >= 2 && !gunBusy && repositionUntil_ < frame_) {
      missStreak_ = 0;
      repositionUntil_ = frame_ + static_cast<std::int64_t>(0.3 / dt);
      repositionForward_ = distance > 0.5f * (nearest + engage);
    }
    const bool repositioning = frame_ < repositionUntil_;
    device_.holdKey(Key::W, (distance > engage - 2.0f && !clear) || (repositioning && repositionForward_));
    device_.holdKey(Key::A, !clear && stepLeft);
    device_.holdKey(Key::D, !clear && !stepLeft);
    device_.holdKey(Key::S, distance < nearest || (repositioning && !repositionForward_));
    if (clear && onTarget && !repositioning && gun && !gunBusy && frame_ - lastFireFrame_ > 2) {
      device_.keyTap(Key::Space);
      lastFireFrame_ = frame_;
    }
  } else {
    walkTo(position, target->object->transform().position(), look);
  }
  look_.turnToward(look);
  if (frame_ % 50 == 0) {
    // Once a second at the usual step: what the autopilot is doing, for --verbose runs.
    char line[200];
    std::snprintf(line, sizeof line, "autopilot: at (%.1f, %.1f), %s at %.1f m%s, shots %d, hits %d",
                  static_cast<double>(position.x), static_cast<double>(position.z), target->object->name().c_str(),
                  static_cast<double>(distance), inSight ? " in sight" : "", current_.shots, current_.hits);
    world_.log().info(line);
  }
}

}  // namespace app
