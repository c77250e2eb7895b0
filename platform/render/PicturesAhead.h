#pragma once
// Pictures decoded on a worker before the renderer asks for them: at start-up, those the first
// scene names, while the window and the GL context are made. Each is decoded with its mip
// chain, so that the main thread only uploads it.

#include "platform/render/Image.h"

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace ss::render {

class PicturesAhead {
 public:
  PicturesAhead() = default;
  /// Waits for the picture being decoded, drops the rest.
  ~PicturesAhead();
  PicturesAhead(const PicturesAhead&) = delete;
  PicturesAhead& operator=(const PicturesAhead&) = delete;

  /// Queues `paths`, decoded in this order on a worker that leaves when the queue is empty.
  /// Safe from any thread.
  void decode(const std::vector<std::string>& paths);

  /// The levels (mipChain) of the picture at `path` when it was queued: waits while the worker
  /// decodes it; one not started yet leaves the queue and gives nothing, as does one never
  /// queued, so the caller decodes it itself. Each picture is handed out once. A picture that
  /// could not be decoded throws the LoadError loadImageFile would have thrown.
  std::optional<std::vector<ImageRgba>> take(const std::string& path);

  /// Waits until every queued picture is decoded (tests).
  void waitUntilDecoded();

  /// Picture files a scene names: every string in it ending in .png, .jpg or .jpeg, as
  /// paths under `assetDir`, each once, in the order the parsed scene holds them (the
  /// objects in turn, an object's keys in sorted order).
  static std::vector<std::string> picturesIn(const nlohmann::json& scene, const std::filesystem::path& assetDir);

 private:
  struct Done {
    std::vector<ImageRgba> levels;
    std::string error;
  };
  void work();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> queued_;
  std::string decoding_;
  std::map<std::string, Done> done_;
  bool stopping_ = false;
  bool working_ = false;
  std::thread worker_;
};

}  // namespace ss::render
