#pragma once
// A test world for game components: the engine headless with every component type
// registered, a real preference store (SQLite) in the temporary data folder, and
// recording doubles for ads and analytics, a silent audio system that remembers the
// one-shots it played, and an input state the test presses keys on. Every class-level
// static is reset first, as in a fresh process.
//
//   ss::testing::GameWorld g(ss::testing::LevelFixture{});   // small fixture level
//   LevelSelection::LevelSelect = 3;
//   g.loadLevels();
//   g.step(0.5f, 4);
//   EXPECT_EQ(g.analytics().events.front(), "LevelProgression:3_started");
//
// Frames are stepped with exact deltas (up to 1 s each counts in full); the back key pressed with pressBack() is seen
// by the next frame only.

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/audio/SilentAudio.h"
#include "platform/core/World.h"
#include "platform/input/InputState.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/Analytics.h"
#include "platform/services/RecordingAdMediation.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"

namespace ss::testing {

/// The small gameplay scene "levels" written into a fixture asset folder: "MainCamera"
/// with GameSetup, GamePlay and an AudioSource; "Player"; `spawnPoints` spawn points
/// "Spawn<i>" at (20 i, 0, 10) facing yaw 30 i degrees; `enemyRobots` disabled robots
/// "Enemy<i>" (each with its patrol "Enemy<i>Path"); one enemy car "Car0"; the HUD under
/// "Canvas/HUD" and every dialog under "Canvas" with its buttons bound to GameSetup.
struct LevelFixture {
  float maxTime = 180.0f;
  bool isTimeCount = true;
  int spawnPoints = 5;
  int enemyRobots = 5;
  /// GamePlay.maxTarget as the scene holds it (kept when no spawn index matches).
  int sceneMaxTarget = 99;
};

class GameWorld {
 public:
  /// A world over the game's own assets (assets/scenes/levels.json and the rest).
  GameWorld();
  /// A world over a fixture asset folder whose "levels" scene is built from `fixture`;
  /// its build list is the game's, with empty scenes besides "levels".
  explicit GameWorld(const LevelFixture& fixture);
  ~GameWorld();

  World& world() { return test_->world(); }
  Log& log() { return world().log(); }
  RecordingAdMediation& ads() { return *ads_; }
  RecordingAnalytics& analytics() { return *analytics_; }
  PreferenceStore& prefs() { return *prefs_; }
  audio::SilentAudio& audio() { return *audio_; }
  input::InputState& input() { return *input_; }

  /// Loads "levels" at once (set LevelSelection::LevelSelect first).
  void loadLevels() { world().scenes().loadNow("levels"); }
  /// Runs `frames` frames of exactly `dt` real seconds; input is cleared after each.
  void step(float dt, int frames = 1);
  /// Presses the back key (Escape) for the next frame.
  void pressBack();
  /// Object at a path from the roots, active or not; null when absent.
  GameObject* find(const std::string& path) { return world().findByPath(path); }
  /// Clicks the Button at `path` (fails the test when there is none).
  void click(const std::string& path);
  /// How many times the one-shot clip `name` has been played.
  int oneShots(const std::string& name) const;

  /// The fixture scene as JSON (written to scenes/levels.json by the constructor).
  static nlohmann::json levelScene(const LevelFixture& fixture);

 private:
  explicit GameWorld(std::unique_ptr<TempDir> fixtureAssets, const std::filesystem::path& assetDir);
  void install();

  std::unique_ptr<TempDir> fixtureAssets_;
  std::unique_ptr<TestWorld> test_;
  RecordingAdMediation* ads_ = nullptr;
  RecordingAnalytics* analytics_ = nullptr;
  PreferenceStore* prefs_ = nullptr;
  audio::SilentAudio* audio_ = nullptr;
  input::InputState* input_ = nullptr;
};

}  // namespace ss::testing
