#pragma once
// The program on the shipped gameplay scene "levels", headless, in a fresh data folder
// with the desktop services, stepped at 60 frames a second; taps and keys go through
// the input system and the UI as a player's would.
//
//   flowtest::LevelProgram level(3);
//   level.play();                       // taps Play on the mission statement
//   level.frames(60);
//   level.tap("Canvas/BikeControls/Fire");

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/Program.h"
#include "game/player/BulletScript.h"
#include "game/menus/PlayerSelection.h"
#include "game/GameTypes.h"
#include "platform/input/InputState.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/TempDir.h"

namespace flowtest {

class LevelProgram {
 public:
  /// Starts level `level` with robot `robot` chosen (0-based, as robot selection leaves it).
  explicit LevelProgram(int level, int robot = 0) {
    resetAllStatics();
    PlayerSelection::SelectCount = robot;
    app::Options o;
    o.headless = true;
    o.scene = "levels";
    o.level = level;
    o.dataDir = data_.path().string();
    program_ = std::make_unique<app::Program>(o, app::Settings{});
    world().log().setEcho(std::getenv("STEELSHIFT_TEST_ECHO") != nullptr);
    loaded_ = program_->loadFirstScene();
    EXPECT_TRUE(loaded_) << "the shipped gameplay scene loads";
    if (loaded_) frames(1);
  }

  ss::World& world() { return program_->world(); }
  ss::GameObject* find(const std::string& path) { return world().findByPath(path); }
  bool shown(const std::string& path) {
    ss::GameObject* o = find(path);
    return o && o->activeInHierarchy();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      world().step(1.0f / 60.0f);
      noteRounds();
    }
  }
  /// Rounds named `name` ("Projectile" for the player's, "EnemyProjectile") seen in flight
  /// at the end of any frame so far. A round lives at least until the end of the frame
  /// that spawned it, so none is missed, however soon it hits.
  int roundsFired(const std::string& name) const {
    int n = 0;
    for (const auto& [round, roundName] : rounds_) n += roundName == name;
    return n;
  }
  /// The first round named `name` seen that is still in flight, or null.
  ss::GameObject* firstRound(const std::string& name) const {
    for (const auto& [round, roundName] : rounds_)
      if (roundName == name && round && !round->destroyRequested()) return round.get();
    return nullptr;
  }
  ss::input::InputState& input() { return world().system<ss::InputSystem>()->state(); }

  /// The screen rectangle (x, y, width, height in pixels) of the UI object at `path` as
  /// laid out in the last frame; fails the test when it is not on screen.
  glm::vec4 screenRect(const std::string& path) {
    const ss::UiSystem* ui = ss::UiSystem::of(world());
    if (ui)
      for (const auto& e : ui->elements())
        if (e.object && e.object.get() == find(path)) return e.rect;
    ADD_FAILURE() << path << " is not laid out on the screen";
    return glm::vec4(-1.0f);
  }
  /// Touches the centre of the UI object at `path` with a finger for `holdFrames` frames.
  void tap(const std::string& path, int holdFrames = 1) {
    const glm::vec4 r = screenRect(path);
    const glm::vec2 at(r.x + r.z * 0.5f, r.y + r.w * 0.5f);
    auto* input = world().system<ss::InputSystem>();
    ASSERT_NE(input, nullptr);
    input->queue([at](ss::input::InputState& s) { s.touchBegin(7, at); });
    frames(holdFrames);
    input->queue([at](ss::input::InputState& s) { s.touchEnd(7, at); });
    frames(1);
  }
  /// Holds `key` down for `holdFrames` frames, then lets it go.
  void holdKey(ss::input::Key key, int holdFrames) {
    auto* input = world().system<ss::InputSystem>();
    ASSERT_NE(input, nullptr);
    input->queue([key](ss::input::InputState& s) { s.pressKey(key); });
    frames(holdFrames);
    input->queue([key](ss::input::InputState& s) { s.releaseKey(key); });
    frames(1);
  }
  /// Takes the enemy vehicles off the streets, so that none drives into a player the
  /// test has placed (their patrols cross the enemy robots' corners).
  void parkTheCars() {
    if (ss::GameObject* cars = find("EnemyCars")) cars->setActive(false);
  }
  /// Taps Play on the mission statement and runs one frame of play.
  void play() {
    ASSERT_TRUE(shown("Canvas/MissionStatement/Play"));
    tap("Canvas/MissionStatement/Play");
    ASSERT_FALSE(shown("Canvas/MissionStatement")) << "play has started";
  }

 private:
  void noteRounds() {
    for (const auto& o : world().objects()) {
      if (o->destroyRequested() || !o->getComponent<BulletScript>()) continue;
      bool known = false;
      for (const auto& seen : rounds_) known = known || seen.first.get() == o.get();
      if (!known) rounds_.emplace_back(ss::Ref<ss::GameObject>(o.get()), o->name());
    }
  }

  ss::testing::TempDir data_;
  std::vector<std::pair<ss::Ref<ss::GameObject>, std::string>> rounds_;
  std::unique_ptr<app::Program> program_;
  bool loaded_ = false;
};

}  // namespace flowtest
