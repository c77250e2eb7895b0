#pragma once
// Scenes by build index and by name.
//
// A scene is a JSON file assets/scenes/<name>.json:
//   { "settings": { ... },               // free values for systems (navigation, lighting, ...)
//     "objects":  [ <object>, ... ] }
// An <object> is
//   { "name": "Enemy1", "tag": "EnemyRobot", "layer": 0, "active": true,
//     "position": [x,y,z], "rotation": [pitch,yaw,roll] (degrees), "scale": [x,y,z] or s,
//     "template": "templates/enemy.json",    // optional: start from a template file
//     "components": [ { "type": "HealthManager", "health": 100, "smoke": {"ref": "Enemy1/Smoke"} } ],
//     "children": [ <object>, ... ] }
// References name objects by path from the scene roots ("A/B/C"), or from the
// root of the enclosing template with "." and "./x/y". Template fields are
// {"template": "templates/file.json"}.
//
// The build list (assets/scenes/build.json) is a JSON list of scene names; a
// name's position is its build index. Loads requested while a frame runs take
// effect at the end of that frame.

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace ss {

class World;

/// A scene being loaded in the background.
class AsyncSceneLoad {
 public:
  /// 0 while the file is read and parsed, 0.9 when ready to switch, 1 when loaded.
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  /// When false, the switch waits (at 0.9) until it is set true again.
  bool allowSceneActivation = true;
  /// Why the load failed, empty when it did not.
  const std::string& error() const { return error_; }

 private:
  friend class SceneManager;
  std::string name;
  int index = -1;
  std::future<nlohmann::json> parsed;
  std::optional<nlohmann::json> ready;
  float progress_ = 0.0f;
  bool done_ = false;
  std::string error_;
};

class SceneManager {
 public:
  explicit SceneManager(World& world) : world_(world) {}
  ~SceneManager();

  /// Reads assets/scenes/build.json; throws SceneError when missing or malformed.
  void loadBuildList();
  const std::vector<std::string>& buildList() const { return buildList_; }
  /// Build index of a scene name, or -1.
  int buildIndexOf(const std::string& name) const;
  std::size_t sceneCount() const { return buildList_.size(); }

  /// Requests a load; it happens at the end of the current frame. An unknown index or name,
  /// or a scene file that cannot be loaded, writes an error line and keeps the current scene.
  void loadScene(int buildIndex);
  void loadScene(const std::string& name);
  /// Reads and parses the scene off the main thread; switches at the end of a later frame.
  std::shared_ptr<AsyncSceneLoad> loadSceneAsync(int buildIndex);
  std::shared_ptr<AsyncSceneLoad> loadSceneAsync(const std::string& name);

  /// Loads at once (start-up and tests). Throws SceneError naming the file and the fault.
  void loadNow(const std::string& name);
  void loadNow(int buildIndex);
  /// Called on the worker with a scene read ahead, once it is parsed (a fault it throws is ignored).
  using ParsedHook = std::function<void(const nlohmann::json&)>;
  /// Starts reading and parsing a scene on a worker (at start-up, while the window is made);
  /// the next loadNow of that name takes the result instead of reading the file again.
  /// `parsed`, when set, sees the scene on the worker first (to start on what it needs).
  void readAhead(const std::string& name, ParsedHook parsed = {});
  /// Builds a scene from JSON already in memory (tests, tools); `label` names it in errors.
  void loadFromJson(const nlohmann::json& scene, const std::string& name, const std::string& label);

  const std::string& activeSceneName() const { return activeName_; }
  /// Build index of the active scene, or -1 when it is not in the build list.
  int activeSceneIndex() const { return buildIndexOf(activeName_); }
  /// Scenes loaded so far in this run.
  int loadCount() const { return loadCount_; }

  /// Blocks until background reads have finished parsing (tests, shutdown); the switch
  /// itself still happens at the end of the next frame.
  void waitForBackgroundReads();

  /// Called by the World at the end of a frame: carries out a requested load.
  void applyPending();

  /// Path of a scene's file.
  std::string sceneFile(const std::string& name) const;

 private:
  nlohmann::json readScene(const std::string& name) const;

  World& world_;
  std::vector<std::string> buildList_;
  std::string activeName_;
  std::optional<std::string> pending_;
  std::vector<std::shared_ptr<AsyncSceneLoad>> async_;
  std::string aheadName_;
  std::future<nlohmann::json> ahead_;
  int loadCount_ = 0;
};

}  // namespace ss
