#pragma once
// The autopilot: a scripted player that plays the real game the way a person does, through
// the InputScriptDevice's keys, mouse and fingers only. It reads the world through read-only
// queries (what is shown, the UI's layout, where the robots stand, the navigation mesh, ray
// casts, the camera's pose) and never moves an object, calls a game method, or touches
// health or time.
//
// In a level it presses Play on the mission statement, picks the nearest live enemy robot,
// walks a navigation-mesh path toward it with the movement keys while a finger dragged on
// the free screen turns the view, stops at a safe distance (outside the robots' firing
// range) with a clear line of sight, turns the view until the screen centre is on the robot
// and taps the fire key when the gun is ready, and repeats until the level is won. For a
// long way with nobody near it transforms, rides the bike and transforms back, when that is
// faster than walking even with the two transformations. A lost
// level (time up, death) ends the run like a person giving up; through the menus it tries
// the level again.
//
// Through the menus (started anywhere but the gameplay scene) it accepts the consent
// screen, presses Play on the main menu, selects the robot and the first gun, the mission
// and the level, and after a win goes on with Next, until the last level asked for.
//
// Results go to stdout, one line per level:
//   autopilot: level 5 won in 63.24 s, health 88, shots 22, hits 20

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "app/InputScriptDevice.h"
#include "app/LookFinger.h"
#include "platform/core/Object.h"

namespace ss {
class GameObject;
class World;
}  // namespace ss

namespace app {

struct AutopilotOptions {
  /// First and last level to play through the menus (0: from level 1 / no last level).
  int firstLevel = 0;
  int lastLevel = 0;
  /// Seeds the autopilot's own choices (which way to step round an obstacle).
  unsigned seed = 1;
};

class Autopilot {
 public:
  struct LevelResult {
    int level = 0;
    bool won = false;
    std::string outcome;   ///< "won", "time up", "game over"
    double seconds = 0.0;  ///< game time from Play to the outcome's dialog
    float health = 0.0f;   ///< the player's health at the end
    int shots = 0;         ///< fire presses the gun took
    int hits = 0;          ///< projectiles that took health off an enemy robot
  };

  Autopilot(ss::World& world, AutopilotOptions options);

  /// Before frame `frame`: looks at the screen and sends this frame's input. Returns an exit
  /// code when the run should end: 0 when the level (or the last level asked for) is won,
  /// 1 when a level played alone is lost.
  std::optional<int> beforeFrame(std::int64_t frame);
  /// The run stopped at its frame limit or because the game quit: the exit code (0 when
  /// nothing was asked that is still undone) and a message on stderr otherwise.
  int atEnd();

  const std::vector<LevelResult>& results() const { return results_; }

 private:
  struct Enemy {
    ss::GameObject* object = nullptr;
    glm::vec3 centre{0.0f};
  };

  std::optional<int> inLevel();
  void inMenus(const std::string& scene);
  void startAttempt();
  std::optional<int> finishAttempt(bool won, const std::string& outcome);
  void fight();
  void countHits();
  std::vector<Enemy> liveEnemies() const;
  bool clearShot(const glm::vec3& from, const glm::vec3& to, const ss::GameObject* target,
                 const ss::GameObject* self) const;
  /// Refreshes the path to `goal` twice a second and drops corners within `cornerReached`;
  /// returns the length of the way left, metres.
  float followPath(const glm::vec3& position, const glm::vec3& goal, float cornerReached);
  void walkTo(const glm::vec3& playerPosition, const glm::vec3& goal, glm::vec3& lookDirection);
  void ride(const ss::GameObject& bike, const glm::vec3& goal);
  /// Clicks the UI object at `path` when it can be pressed, at most once every half second.
  bool press(const std::string& path);
  void clickAt(glm::vec2 pixels);
  bool closeAdCard();
  void releaseAll();

  ss::World& world_;
  AutopilotOptions options_;
  InputScriptDevice device_;
  /// The finger that turns the view.
  LookFinger look_;
  std::mt19937 random_;
  std::int64_t frame_ = 0;
  std::int64_t lastClickFrame_ = -1000;
  bool alone_ = false;  // started in the gameplay scene: play that level only
  bool started_ = false;
  int nextLevel_ = 1;

  // --- the current attempt at a level ---
  ss::Ref<ss::GameObject> levelCamera_;
  bool inAttempt_ = false;
  bool playing_ = false;
  bool recorded_ = false;
  double playStart_ = 0.0;
  LevelResult current_;
  std::unordered_map<const ss::GameObject*, float> enemyHealth_;
  std::vector<glm::vec3> path_;
  std::int64_t pathFrame_ = -1000;
  glm::vec3 progressFrom_{0.0f};
  std::int64_t progressFrame_ = 0;
  std::int64_t sidestepUntil_ = 0;
  int sidestepKey_ = 0;
  std::int64_t lastFireFrame_ = -1000;
  bool gunWasBusy_ = false;
  std::int64_t blockedSince_ = -1;
  int missStreak_ = 0;
  int hitsAtLastShot_ = 0;
  std::int64_t repositionUntil_ = 0;
  bool repositionForward_ = true;
  float nearestEnemy_ = 0.0f;
  std::int64_t rideAllowedFrom_ = 0;
  std::int64_t lastTransformFrame_ = -1000;
  bool dismounting_ = false;

  std::vector<LevelResult> results_;
};

/// Reads "A-B" (or "A") for --autopilot-levels; false when it is not 1 <= A <= B <= 30.
bool parseLevelRange(const std::string& text, int& first, int& last);

}  // namespace app
