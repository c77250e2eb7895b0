#pragma once
// Setting a damaged store file aside, so the game can start with a fresh store while
// the old bytes stay on disk for a person (or a later tool) to look at.
//
// A store is up to three files: the main file, its write-ahead log ("-wal") and the log's
// index ("-shm"). Committed values may live in the log alone, so the three must move
// together: a main file moved without its log loses them, and a log left behind without
// its main file is deleted by SQLite on the next open. Moving three files is not atomic,
// so the set-aside first writes a marker ("<file>.setting-aside") naming where the files
// go, then moves the log, its index and the main file, then removes the marker. A kill at
// any point leaves either nothing moved or a marker that the next open follows to the end.

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace ss {

/// What happened when a damaged store file was set aside.
struct SetAsideResult {
  bool moved = false;             ///< True when the file and its companions now live under `movedTo`.
  std::filesystem::path movedTo;  ///< New path of the main file (its companions add "-wal" / "-shm").
  std::string error;              ///< Why nothing was moved, when `moved` is false.
};

/// The points a set-aside passes, in order (a test stops the process at each one).
enum class SetAsideStep { MarkerWritten, LogMoved, LogIndexMoved, MainFileMoved, Finished };

/// Renames `file` to "<file>.damaged-<UTC yyyymmdd-hhmmss>" (adding "-2", "-3"... when that
/// name is taken), and its SQLite companions "<file>-wal" and "<file>-shm" to the same new
/// name plus "-wal" / "-shm". Files of the three that are missing are skipped. No existing
/// file is ever replaced. When a file cannot be moved, what was already moved is put back
/// and the result says why.
/// @param now Wall-clock time used for the name.
/// @param afterStep Called after each step (empty in the game).
SetAsideResult setAsideDamagedStoreFile(const std::filesystem::path& file, std::chrono::system_clock::time_point now,
                                        const std::function<void(SetAsideStep)>& afterStep = {});

/// Finishes a set-aside of `file` that was interrupted (its marker is still there): moves
/// what is left to the name the marker gives and removes the marker. `moved` is false and
/// `error` empty when there was nothing to finish.
SetAsideResult finishInterruptedSetAside(const std::filesystem::path& file);

/// True when `file` has no content (missing or empty) but a write-ahead log with frames
/// lies beside it: SQLite would delete that log when the file is opened.
bool hasOrphanLog(const std::filesystem::path& file);

}  // namespace ss
