/*
 * Owns a World with its temporary data folder and advances it by whole frames.
 */
#include "tests/support/TestWorld.h"

#include <cmath>

namespace ss::testing {

TestWorld::TestWorld(std::filesystem::path assetDir) : data_("steelshift-data") {
  world_ = std::make_unique<World>(std::move(assetDir), data_.path());
  world_->log().setEcho(std::getenv("STEELSHIFT_TEST_ECHO") != nullptr);
}

// Destroys the world while its data folder still exists.
TestWorld::~TestWorld() { world_.reset(); }

void TestWorld::stepSeconds(float seconds, float dt) {
  // Rounds to nearest, so a quotient of 49.9999 gives 50 frames, not 49.
  const int frames = static_cast<int>(std::lround(seconds / dt));
  world_->run(frames, dt);
}

void TestWorld::loadSceneJson(const std::string& json, const std::string& name) {
  world_->scenes().loadFromJson(nlohmann::json::parse(json), name, name + ".json");
}

}  // namespace ss::testing
