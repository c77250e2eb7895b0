/*
 * Reads scene files, on the calling thread or on a worker, and swaps the World's objects for those
 * of the new scene. Requests made during a frame are only recorded: a name in `pending_`, or an
 * operation in `async_` whose future carries the parsed JSON. applyPending() later carries out at
 * most one switch, while loadNow() switches at once and may use up a read started by readAhead().
 * Each of these routes ends in loadFromJson(), which changes the World on the caller's thread;
 * workers only read, parse and run the hook.
 */
#include "platform/core/SceneManager.h"

#include "platform/core/SceneError.h"
#include "platform/core/World.h"
#include "platform/core/SceneFile.h"
#include "platform/files/Files.h"
#include "platform/files/WorkerThreadScope.h"

namespace ss {

namespace {
// The file name and hook are moved into the task because it outlives this call. A SceneError
// thrown on the worker is stored in the future and comes out at get(), on the thread that asks for
// the result.
std::future<nlohmann::json> parseOnWorker(std::string file, SceneManager::ParsedHook parsed = {}) {
  return std::async(std::launch::async, [file = std::move(file), parsed = std::move(parsed)] {
    files::WorkerThreadScope worker;
    nlohmann::json scene = readSceneFile(file, file, "scene file");
    if (parsed) {
      // What the hook starts is a head start only: the scene loads the same without it.
      try {
        parsed(scene);
      } catch (const std::exception&) {}
    }
    return scene;
  });
}
}  // namespace

// Callers may still share an AsyncSceneLoad, so dropping `async_` alone would not end its read;
// waiting here does.
SceneManager::~SceneManager() {
  if (ahead_.valid()) ahead_.wait();
  for (auto& a : async_)
    if (a->parsed.valid()) a->parsed.wait();
}

void SceneManager::loadBuildList() {
  const auto path = world_.assetDir() / "scenes" / "build.json";
  const nlohmann::json j = readSceneFile(path, path.string(), "build list");
  if (!j.is_array()) throw SceneError(path.string() + ": expected a list of scene names");
  // Names gather in a local list, so a bad entry throws with the former build list still in place.
  std::vector<std::string> names;
  for (const auto& n : j) {
    if (!n.is_string()) throw SceneError(path.string() + ": every entry must be a scene name");
    names.push_back(n.get<std::string>());
  }
  buildList_ = std::move(names);
}

int SceneManager::buildIndexOf(const std::string& name) const {
  for (std::size_t i = 0; i < buildList_.size(); ++i)
    if (buildList_[i] == name) return static_cast<int>(i);
  return -1;
}

std::string SceneManager::sceneFile(const std::string& name) const {
  return (world_.assetDir() / "scenes" / (name + ".json")).string();
}

void SceneManager::loadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    world_.log().error("Scene with build index " + std::to_string(buildIndex) +
                       " couldn't be loaded because it is not in the build list");
    return;
  }
  pending_ = buildList_[static_cast<std::size_t>(buildIndex)];
}

void SceneManager::loadScene(const std::string& name) {
  // A listed name is accepted without a look at the disk; if its file is missing, applyPending()
  // reports that. An accepted request replaces an earlier one still pending.
  if (buildIndexOf(name) < 0 && !files::exists(sceneFile(name))) {
    world_.log().error("Scene '" + name + "' couldn't be loaded because it has not been added to the build list");
    return;
  }
  pending_ = name;
}

nlohmann::json SceneManager::readScene(const std::string& name) const {
  const std::string file = sceneFile(name);
  return readSceneFile(file, file, "scene file");
}

void SceneManager::loadFromJson(const nlohmann::json& scene, const std::string& name, const std::string& label) {
  // The shape checks stand before unloadSceneObjects(), so a scene refused here leaves the current
  // one untouched.
  if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array())
    throw SceneError(label + ": a scene holds an \"objects\" list");
  if (scene.contains("settings") && !scene["settings"].is_object())
    throw SceneError(label + ": \"settings\" must be an object");
  world_.unloadSceneObjects();
  activeName_ = name;
  world_.setSceneSettings(scene.value("settings", nlohmann::json::object()));
  ++loadCount_;
  world_.build(scene["objects"], label, nullptr, false);
  world_.notifySceneLoaded();
}

void SceneManager::loadNow(const std::string& name) {
  if (ahead_.valid() && aheadName_ == name) {
    // The read started ahead: a fault in the file is thrown here as it would be by readScene.
    std::future<nlohmann::json> ahead = std::move(ahead_);
    aheadName_.clear();
    loadFromJson(ahead.get(), name, sceneFile(name));
    return;
  }
  loadFromJson(readScene(name), name, sceneFile(name));
}

void SceneManager::readAhead(const std::string& name, ParsedHook parsed) {
  if (ahead_.valid()) ahead_.wait();
  aheadName_ = name;
  ahead_ = parseOnWorker(sceneFile(name), std::move(parsed));
}

void SceneManager::loadNow(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size()))
    throw SceneError("no scene with build index " + std::to_string(buildIndex) + " in the build list");
  loadNow(buildList_[static_cast<std::size_t>(buildIndex)]);
}

std::shared_ptr<AsyncSceneLoad> SceneManager::loadSceneAsync(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    // An unknown index still yields an operation, already done and with an error, so the caller
    // can poll it like any other. It never enters `async_`.
    auto failed = std::make_shared<AsyncSceneLoad>();
    failed->error_ = "no scene with build index " + std::to_string(buildIndex);
    failed->done_ = true;
    world_.log().error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded");
    return failed;
  }
  return loadSceneAsync(buildList_[static_cast<std::size_t>(buildIndex)]);
}

std::shared_ptr<AsyncSceneLoad> SceneManager::loadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncSceneLoad>();
  op->name = name;
  const std::string file = sceneFile(name);
  // Reading and parsing can take a while on a phone; the frame loop goes on meanwhile.
  op->parsed = parseOnWorker(file);
  async_.push_back(op);
  return op;
}

void SceneManager::waitForBackgroundReads() {
  for (auto& a : async_)
    if (a->parsed.valid()) a->parsed.wait();
}

void SceneManager::applyPending() {
  // Background loads that have finished parsing switch now (the first one wins).
  for (auto it = async_.begin(); it != async_.end();) {
    auto& op = **it;
    // get() empties the future, and wait_for() on an empty one is undefined, hence the valid()
    // test. The zero timeout polls without holding up the frame.
    if (!op.ready && op.parsed.valid() && op.parsed.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
      try {
        op.ready = op.parsed.get();
        op.progress_ = 0.9f;
      } catch (const std::exception& e) {
        op.error_ = e.what();
        op.done_ = true;
        world_.log().error(std::string("Scene couldn't be loaded: ") + e.what());
        it = async_.erase(it);
        continue;
      }
    }
    // A pending loadScene() goes first: a background scene that is ready stays at 0.9 and can
    // switch on a later call.
    if (op.ready && op.allowSceneActivation && !pending_) {
      // The copy keeps the operation alive once the list drops it. Erasing before the load, and
      // returning after it, means `it` is not used again if the load itself adds to `async_`.
      auto keep = *it;
      it = async_.erase(it);
      try {
        loadFromJson(*keep->ready, keep->name, sceneFile(keep->name));
      } catch (const std::exception& e) {
        keep->error_ = e.what();
        world_.log().error(std::string("Scene couldn't be loaded: ") + e.what());
      }
      keep->progress_ = 1.0f;
      keep->done_ = true;
      return;
    }
    ++it;
  }
  if (!pending_) return;
  // Cleared before loading, so a request made during the load survives for the next call, and a
  // failing scene is not tried again every frame.
  const std::string name = *pending_;
  pending_.reset();
  nlohmann::json scene;
  try {
    scene = readScene(name);
  } catch (const std::exception& e) {
    world_.log().error(std::string("Scene couldn't be loaded: ") + e.what());
    return;
  }
  try {
    loadFromJson(scene, name, sceneFile(name));
  } catch (const std::exception& e) {
    world_.log().error(std::string("Scene couldn't be loaded: ") + e.what());
  }
}

}  // namespace ss
