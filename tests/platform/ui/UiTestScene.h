#pragma once
// The menu scene of the UI tests (assets/scenes/menu.json beside the tests): a
// canvas at its reference resolution 1280x720 with a gauge at fill 0.5, a "Play"
// button bound to the Probe's methods, a non-interactable "Locked" button, a "Back"
// button on Escape and a "Volume" scroll bar; a Probe on "Receiver" records calls.
//
// Screen rectangles at 1280x720 (pixels, origin top-left):
//   Play   (540, 220, 200, 80)   Locked (540, 420, 200, 80)
//   Back   (540, 530, 200, 60)   Volume (440, 640, 400, 40)

#include <memory>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/input/InputState.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"
#include "tests/support/TestWorld.h"

namespace ss::uitest {

/// Records every bound call as a line ("TakeInt 3", "Pressed", ...).
class Probe : public Component {
 public:
  std::vector<std::string> calls;
  void TakeInt(int v) { calls.push_back("TakeInt " + std::to_string(v)); }
  void TakeFloat(float v) { calls.push_back("TakeFloat " + std::to_string(v)); }
  void TakeBool(bool v) { calls.push_back(std::string("TakeBool ") + (v ? "true" : "false")); }
  void TakeText(std::string v) { calls.push_back("TakeText " + v); }
  void TakeObject(GameObject* o) { calls.push_back("TakeObject " + (o ? o->name() : std::string("null"))); }
  void Pressed() { calls.push_back("Pressed"); }
  void Released() { calls.push_back("Released"); }

  static void registerType(TypeRegistry& r) {
    r.add<Probe>("Probe")
        .method("TakeInt", &Probe::TakeInt)
        .method("TakeFloat", &Probe::TakeFloat)
        .method("TakeBool", &Probe::TakeBool)
        .method("TakeText", &Probe::TakeText)
        .method("TakeObject", &Probe::TakeObject)
        .method("Pressed", &Probe::Pressed)
        .method("Released", &Probe::Released);
  }
};

inline const std::vector<std::string> kPlayClick = {
    "Pressed", "Released", "TakeInt 3", "TakeFloat 2.500000", "TakeBool true", "TakeText go", "TakeObject Gauge"};

/// The test world with the menu loaded, an input state as a service and a UI system.
class MenuWorld {
 public:
  /// The menu scene, or the scene given as JSON text (it needs a "Receiver" with a Probe).
  explicit MenuWorld(const std::string& sceneJson = "") : t_(UI_TEST_ASSET_DIR) {
    registerUiTypes(t_.world().registry());
    Probe::registerType(t_.world().registry());
    t_.world().setService<input::InputState>(&input);
    ui = t_.world().addSystem(std::make_unique<UiSystem>(glm::ivec2{1280, 720}));
    if (sceneJson.empty())
      t_.loadScene("menu");
    else
      t_.loadSceneJson(sceneJson);
    probe = t_.find("Receiver")->getComponent<Probe>();
  }

  World& world() { return t_.world(); }
  GameObject* find(const std::string& path) { return t_.find(path); }
  /// Runs one frame of 1/60 s with what was fed, then starts the next input frame.
  void frame() {
    t_.step(1.0f / 60.0f);
    input.beginFrame();
  }
  /// Mouse press at `p` in one frame and release in the next.
  void click(glm::vec2 p) {
    input.movePointer(p);
    input.pointerDown();
    frame();
    input.pointerUp();
    frame();
  }
  void tapKey(input::Key k) {
    input.pressKey(k);
    frame();
    input.releaseKey(k);
    frame();
  }

  input::InputState input;
  UiSystem* ui = nullptr;
  Probe* probe = nullptr;

 private:
  testing::TestWorld t_;
};

}  // namespace ss::uitest
