#pragma once
// Bake once, then load: navigation meshes stored in a folder, keyed by a hash of the geometry
// and settings they were baked from.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

#include "platform/nav/NavBuildInput.h"
#include "platform/nav/NavMesh.h"

namespace ss::nav {

/// Where cache messages go (damaged files, failed writes). One line per call, no newline.
using NavLogSink = std::function<void(std::string_view line)>;

/// What loadOrBake produced.
struct NavCacheResult {
  NavMesh mesh;
  /// True when the mesh was baked now (no usable cache file), false when read from the file.
  bool baked = false;
  /// The cache file for this geometry (written after a bake unless writing failed).
  std::filesystem::path file;
};

class NavMeshCache {
 public:
  /// A cache in `directory` (created when needed). `log` receives problems; by default they go
  /// to standard error.
  explicit NavMeshCache(std::filesystem::path directory, NavLogSink log = {});

  /// The mesh for this geometry and settings: read from `<dir>/navmesh-<hash>.bin` when it is
  /// there and sound; otherwise baked and written (to a temporary file, flushed, then renamed
  /// over the final name, so a crash never leaves a half-written cache file). A damaged file is
  /// logged and rebaked. Bake errors propagate (see NavMeshBaker::bake); a failed write is only
  /// logged.
  NavCacheResult loadOrBake(const NavBuildInput& input, const NavBuildSettings& settings = {});

  /// The key of a geometry and its settings (FNV-1a 64 over their raw bytes).
  static std::uint64_t key(const NavBuildInput& input, const NavBuildSettings& settings);
  /// The cache file path for a key.
  std::filesystem::path fileFor(std::uint64_t key) const;
  /// Number of bakes this cache object has done.
  int bakeCount() const { return bakeCount_; }

 private:
  void log(std::string_view line) const;
  bool write(const std::filesystem::path& file, std::uint64_t key, const std::vector<unsigned char>& tile) const;

  std::filesystem::path directory_;
  NavLogSink log_;
  int bakeCount_ = 0;
};

}  // namespace ss::nav
