#pragma once
// The preference store: the game's saved progress (cash, unlocked levels, purchases,
// settings) as a flat set of named 32-bit signed integers and texts in one SQLite file.
//
// Rules of the store:
// - A key holds one value, an integer or a text. Writing the other kind replaces it (and
//   logs a line, since it is most likely a mistake). Reading the other kind gives the
//   absent value: getInt on a text key reads 0, getString on an integer key reads "".
// - Keys and texts are plain data of any bytes (quotes, unicode, SQL-looking text).
// - Reads come from memory, filled once at open.
// - Every write is committed to the file at once, as its own transaction, in SQLite's
//   write-ahead-log mode with synchronous=NORMAL: a crash of the process loses nothing
//   that was written. flush() also makes it durable against a power cut.
// - A damaged or unreadable file is moved aside to "<file>.damaged-<UTC stamp>" (with its
//   -wal and -shm companions), a warning names both paths and the reason, and the store
//   starts empty at the original path. Nothing is silently overwritten. A set-aside that a
//   kill interrupted is finished on the next open, and a write-ahead log found without its
//   file (which SQLite would delete) is set aside the same way.
// - A file that can be read but not written (read-only folder, full disk, another program
//   holding it) is read without writing: the saved values show, one warning says that
//   changes of this session will not be kept, and writes stay in memory.
// - Nothing throws into the game: a write that fails (disk full, read-only) logs a line,
//   keeps the value in memory and is tried again with the next write and at flush().
//   When no file can be used at all, the store runs from memory for the session.
//
// Use one store per file, from one thread (the game's main thread).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <variant>

#include "platform/prefs/SqliteDatabase.h"
#include "platform/prefs/SqliteStatement.h"

namespace ss {

class PreferenceStore {
 public:
  /// How much a logged line matters: a warning is something the player should see
  /// (progress set aside, or not being saved); info is detail for a verbose run.
  enum class Severity { Info, Warning };
  /// Receives each line the store logs (the engine passes its log here).
  using Logger = std::function<void(Severity severity, const std::string& line)>;

  /// Opens the store file `file`, creating it and its parent folders when missing, and
  /// loads every value into memory. Never fails: a damaged file is set aside and a fresh
  /// store started; when no file can be used, the store lives in memory for this session
  /// (see isPersistent()). `log` may be empty.
  static std::unique_ptr<PreferenceStore> open(const std::filesystem::path& file, Logger log);

  /// Saves any change not yet saved (when it can) and closes the file.
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  /// The integer stored under `key`; 0 when the key is absent or holds a text.
  std::int32_t getInt(const std::string& key) const;
  /// Stores the integer `value` under `key` and commits it to the file at once.
  void setInt(const std::string& key, std::int32_t value);

  /// The text stored under `key`; "" when the key is absent or holds an integer.
  std::string getString(const std::string& key) const;
  /// Stores `text` under `key` and commits it to the file at once.
  void setString(const std::string& key, const std::string& text);

  /// True when `key` holds a value of either kind.
  bool hasKey(const std::string& key) const;

  /// Makes every value written so far durable against a power cut: retries changes whose
  /// write failed, then checkpoints the write-ahead log into the main file with a full sync.
  void flush();

  /// True while writes go to the store file; false when the store runs from memory only.
  bool isPersistent() const { return database_.isOpen(); }
  /// True when the saved values were read from a file that cannot be written: they show,
  /// and changes of this session stay in memory.
  bool isReadOnly() const { return readOnly_; }
  /// How many keys hold a change that has not reached the file yet (their write failed).
  std::size_t pendingWrites() const { return pending_.size(); }
  /// The store file this store was opened on.
  const std::filesystem::path& file() const { return file_; }

 private:
  using Value = std::variant<std::int32_t, std::string>;

  struct OpenOutcome {
    enum class Kind { Opened, Damaged, Unavailable };
    Kind kind = Kind::Opened;
    std::string reason;
    bool valuesRead = false;  // Unavailable only: the values were read before writing failed
    bool logSkipped = false;  // read as an immutable file although a write-ahead log is there
  };

  PreferenceStore(std::filesystem::path file, Logger log);

  void openFile();
  bool setAsideBeforeOpening();
  OpenOutcome tryOpenFile();
  bool readWithoutWriting(OpenOutcome& outcome);
  std::string checkFileLayout();  // returns a damage reason, or "" when the file is usable
  std::string loadValues();       // returns a damage reason, or ""
  void prepareForWriting();
  void closeFile() noexcept;

  void store(const std::string& key, Value value);
  bool writeToFile(const std::string& key, bool logFailure);
  void retryPending();
  void log(const std::string& line) const;
  void warn(const std::string& line) const;

  std::filesystem::path file_;
  Logger log_;
  std::unordered_map<std::string, Value> values_;
  std::set<std::string> pending_;
  bool fileNeedsSchema_ = false;
  bool readOnly_ = false;
  bool warnedWriteFailure_ = false;
  // Declared after the database so that they are finalised before it closes.
  sqlite::SqliteDatabase database_;
  std::unique_ptr<sqlite::SqliteStatement> upsert_;
};

}  // namespace ss
