#pragma once
// Finds clips by resource name in a folder, loads each once and keeps it.
// Both backends use it; each supplies how a file becomes a clip.

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"

namespace ss::audio {

class ClipLibrary {
 public:
  /// Turns a found file into a clip; returns null and sets `error` when it cannot.
  using Decoder =
      std::function<ClipPtr(const std::string& name, const std::filesystem::path& file, std::string& error)>;

  ClipLibrary(std::filesystem::path folder, Decoder decoder, AudioLogger logger);

  /// The clip `name` (see AudioSystem::loadClip). Names are relative paths without
  /// extension; empty names, absolute paths and ".." are refused with an error line.
  ClipPtr load(const std::string& name);
  const std::filesystem::path& folder() const { return folder_; }

 private:
  void logError(const std::string& text) const;

  std::filesystem::path folder_;
  Decoder decoder_;
  AudioLogger logger_;
  std::map<std::string, ClipPtr> clips_;
};

}  // namespace ss::audio
