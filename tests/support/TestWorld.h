#pragma once
// The engine, headless, for tests: a World over the game's assets (or a test's
// own folder) with a temporary data folder, stepped with exact frame deltas.
//
//   ss::testing::TestWorld t;
//   t.world().registry().add<Probe>("Probe").field(...);
//   t.loadSceneJson(R"({"objects": [...]})");
//   t.step(0.02f, 10);
//   EXPECT_TRUE(t.log().contains("Finish"));

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/World.h"
#include "tests/support/TempDir.h"

namespace ss::testing {

class TestWorld {
 public:
  /// `assetDir` defaults to the game's assets folder.
  explicit TestWorld(std::filesystem::path assetDir = STEELSHIFT_TEST_ASSET_DIR);
  ~TestWorld();

  World& world() { return *world_; }
  Log& log() { return world_->log(); }
  const std::filesystem::path& dataDir() const { return data_.path(); }

  /// Runs `frames` frames of exactly `dt` real seconds.
  void step(float dt = 1.0f / 60.0f, int frames = 1) { world_->run(frames, dt); }
  /// Runs frames of `dt` until `seconds` of real time have passed (rounded to whole frames).
  void stepSeconds(float seconds, float dt = 0.02f);

  /// Builds a scene from JSON text, as if loaded from a file named `name`.
  void loadSceneJson(const std::string& json, const std::string& name = "test");
  /// Loads a scene file by name from the asset folder, at once.
  void loadScene(const std::string& name) { world_->scenes().loadNow(name); }

  GameObject* find(const std::string& path) { return world_->findByPath(path); }

 private:
  TempDir data_;
  std::unique_ptr<World> world_;
};

}  // namespace ss::testing
