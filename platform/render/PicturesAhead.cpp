/*
 * Decodes queued pictures on one background thread and hands each result over once. A path moves
 * from the queue to the one being decoded and then to the finished results, with each move made
 * under the mutex; only the decoding itself runs unlocked. The condition variable announces these
 * changes to threads waiting for a result.
 */
#include "platform/render/PicturesAhead.h"

#include "platform/files/WorkerThreadScope.h"
#include "platform/render/Handles.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace ss::render {

namespace {

bool namesPicture(const std::string& text) {
  std::string end;
  if (const auto dot = text.rfind('.'); dot != std::string::npos) end = text.substr(dot);
  std::transform(end.begin(), end.end(), end.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return end == ".png" || end == ".jpg" || end == ".jpeg";
}

// Walks arrays and objects to any depth. The set only filters repeats, while the vector keeps the
// order of first appearance.
void collect(const nlohmann::json& value, std::set<std::string>& seen, std::vector<std::string>& out) {
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    if (namesPicture(text) && seen.insert(text).second) out.push_back(text);
  } else if (value.is_structured()) {
    for (const auto& item : value) collect(item, seen, out);
  }
}

}  // namespace

std::vector<std::string> PicturesAhead::picturesIn(const nlohmann::json& scene, const std::filesystem::path& assetDir) {
  std::set<std::string> seen;
  std::vector<std::string> names;
  collect(scene, seen, names);
  std::vector<std::string> paths;
  paths.reserve(names.size());
  for (const auto& name : names) paths.push_back((assetDir / name).string());
  return paths;
}

PicturesAhead::~PicturesAhead() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Emptying the queue leaves the worker at most the picture it has in hand, so the join below
    // waits for no more than that.
    queued_.clear();
  }
  changed_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void PicturesAhead::decode(const std::vector<std::string>& paths) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    queued_.insert(queued_.end(), paths.begin(), paths.end());
    // Joining with the mutex held cannot deadlock: the worker clears working_ under the lock as
    // its last use of the shared state and never takes the lock again.
    if (!working_ && !queued_.empty()) {
      // The last worker has left (or is leaving, without the lock): a new one takes the queue.
      if (worker_.joinable()) worker_.join();
      working_ = true;
      worker_ = std::thread([this] { work(); });
    }
  }
  changed_.notify_all();
}

void PicturesAhead::work() {
  files::WorkerThreadScope scope;
  std::unique_lock lock(mutex_);
  while (!stopping_ && !queued_.empty()) {
    decoding_ = queued_.front();
    queued_.pop_front();
    // A private copy, because the decoding below reads the path without the lock.
    const std::string path = decoding_;
    lock.unlock();
    Done done;
    try {
      done.levels = mipChain(loadImageFile(path));
    } catch (const std::exception& e) {
      // The message is kept for take() to throw on the caller's thread; an exception leaving this
      // thread's function would end the program.
      done.error = e.what();
    }
    lock.lock();
    done_.insert_or_assign(path, std::move(done));
    // Cleared under the same lock that stored the result, so a waiter in take() wakes to find the
    // result in place.
    decoding_.clear();
    changed_.notify_all();
  }
  working_ = false;
}

void PicturesAhead::waitUntilDecoded() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queued_.empty() && decoding_.empty(); });
}

std::optional<std::vector<ImageRgba>> PicturesAhead::take(const std::string& path) {
  std::unique_lock lock(mutex_);
  if (const auto queued = std::find(queued_.begin(), queued_.end(), path); queued != queued_.end()) {
    // Not started: the caller decodes it as soon as the worker would.
    queued_.erase(queued);
    return std::nullopt;
  }
  // Returns at once unless this very path is being decoded; other pictures still in the queue are
  // not waited for.
  changed_.wait(lock, [&] { return decoding_ != path; });
  const auto found = done_.find(path);
  if (found == done_.end()) return std::nullopt;
  Done done = std::move(found->second);
  // Removed before the error check, so a failure too is delivered only once.
  done_.erase(found);
  if (!done.error.empty()) throw LoadError(done.error);
  return std::move(done.levels);
}

}  // namespace ss::render
