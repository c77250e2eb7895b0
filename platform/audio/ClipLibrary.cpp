/*
 * Turns a clip name into a shared clip. load answers from its map, or else checks the name, probes
 * the folder and hands the file found to the decoder given at construction. Only successes are
 * stored, so a name that failed is searched for and logged again at the next call.
 */
#include "platform/audio/ClipLibrary.h"

#include <system_error>

#include "platform/files/Files.h"

namespace ss::audio {
namespace {

bool isSafeName(const std::string& name) {
  if (name.empty()) {
    return false;
  }
  const std::filesystem::path path(name);
  if (path.is_absolute() || path.has_root_name()) {
    return false;
  }
  // Compares whole path parts: "a/../b" is refused, "a/..b" passes.
  for (const auto& part : path) {
    if (part == "..") {
      return false;
    }
  }
  return true;
}

}  // namespace

ClipLibrary::ClipLibrary(std::filesystem::path folder, Decoder decoder, AudioLogger logger)
    : folder_(std::move(folder)), decoder_(std::move(decoder)), logger_(std::move(logger)) {}

void ClipLibrary::logError(const std::string& text) const {
  if (logger_) {
    logger_(text);
  }
}

ClipPtr ClipLibrary::load(const std::string& name) {
  if (auto it = clips_.find(name); it != clips_.end()) {
    return it->second;
  }
  if (!isSafeName(name)) {
    logError("audio: invalid clip name '" + name + "'");
    return nullptr;
  }
  // A .wav that fails to decode ends the search; the .ogg is not tried.
  for (const char* extension : {".wav", ".ogg"}) {
    const std::filesystem::path file = folder_ / (name + extension);
    if (!ss::files::exists(file)) {
      continue;
    }
    std::string error;
    ClipPtr clip = decoder_(name, file, error);
    if (!clip) {
      logError("audio: cannot load clip '" + name + "' from " + file.string() + ": " + error);
      return nullptr;
    }
    clips_[name] = clip;
    return clip;
  }
  logError("audio: unknown clip '" + name + "' (no " + name + ".wav or .ogg in " + folder_.string() + ")");
  return nullptr;
}

}  // namespace ss::audio
