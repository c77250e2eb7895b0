#pragma once
// Setting a damaged store file aside, so the game can start with a fresh store while
// the old bytes stay on disk for a person (or a later tool) to look at.

#include <chrono>
#include <filesystem>
#include <string>

namespace ss {

/// What happened when a damaged store file was set aside.
struct SetAsideResult {
  bool moved = false;               ///< True when the file and its companions now live under `movedTo`.
  std::filesystem::path movedTo;    ///< New path of the main file (its companions add "-wal" / "-shm").
  std::string error;                ///< Why nothing was moved, when `moved` is false.
};

/// Renames `file` to "<file>.damaged-<UTC yyyymmdd-hhmmss>" (adding "-2", "-3"... when that
/// name is taken), and its SQLite companions "<file>-wal" and "<file>-shm" to the same new
/// name plus "-wal" / "-shm". No existing file is ever replaced. When a companion cannot be
/// moved, what was already moved is put back and the result says why.
/// @param now Wall-clock time used for the name.
SetAsideResult setAsideDamagedStoreFile(const std::filesystem::path& file,
                                        std::chrono::system_clock::time_point now);

}  // namespace ss
