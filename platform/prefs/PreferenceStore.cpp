/*
 * Keeps preferences in a map in memory and writes each change through to an SQLite file. Opening
 * finishes any interrupted set-aside, checks and loads the file, and only then prepares it for
 * writing; a damaged file is moved away and replaced by an empty store. Reads use the map alone. A
 * write changes the map first and then the file, and keys the file did not take wait in pending_
 * until a later successful write, a flush or the destructor tries them again. Without a usable
 * file the store goes on working from memory.
 */
#include "platform/prefs/PreferenceStore.h"

#include <sqlite3.h>

#include <chrono>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/prefs/DamagedStoreFile.h"
#include "platform/prefs/SqliteFailure.h"

namespace ss {
namespace {

// Marks a SQLite file as this game's preference store ("SSPR").
constexpr std::int64_t kApplicationId = 0x53535052;
// Version of the table layout below; a file with another version is not read.
constexpr std::int64_t kSchemaVersion = 1;
// How long a write waits for a lock held by another connection before it fails.
constexpr int kBusyTimeoutMs = 250;

// One row per key. Exactly one of the two value columns is set, and the integer fits 32 bits.
constexpr const char* kCreateSchema =
    "BEGIN;"
    "CREATE TABLE prefs ("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  int_value INTEGER,"
    "  text_value TEXT,"
    "  CHECK ((typeof(int_value) = 'integer' AND text_value IS NULL"
    "          AND int_value BETWEEN -2147483648 AND 2147483647)"
    "      OR (int_value IS NULL AND typeof(text_value) = 'text'))"
    ") WITHOUT ROWID;"
    "PRAGMA application_id = 1397968978;"
    "PRAGMA user_version = 1;"
    "COMMIT;";
// The schema is one string literal and cannot use the constants. Its user_version has no such
// check, so it must be changed together with kSchemaVersion.
static_assert(kApplicationId == 1397968978, "the schema text repeats the application id");

// Replacing the whole row lets a key change type, because the column of the old type is
// overwritten with null.
constexpr const char* kUpsert = "INSERT OR REPLACE INTO prefs (key, int_value, text_value) VALUES (?1, ?2, ?3)";

std::string keyInQuotes(const std::string& key) { return "'" + key + "'"; }

}  // namespace

// Failure to open does not show in the return value: the caller still gets a store, and the log
// tells whether its changes will last.
std::unique_ptr<PreferenceStore> PreferenceStore::open(const std::filesystem::path& file, Logger log) {
  std::unique_ptr<PreferenceStore> store(new PreferenceStore(file, std::move(log)));
  store->openFile();
  return store;
}

PreferenceStore::PreferenceStore(std::filesystem::path file, Logger log)
    : file_(std::move(file)), log_(std::move(log)) {}

PreferenceStore::~PreferenceStore() {
  // The last chance to save. What still fails is lost with the map, so the keys are named in the
  // log, without their values.
  if (!pending_.empty()) retryPending();
  if (!pending_.empty()) {
    std::string keys;
    for (const auto& key : pending_) keys += (keys.empty() ? "" : ", ") + keyInQuotes(key);
    log("prefs: closing " + file_.string() + " with " + std::to_string(pending_.size()) +
        " change(s) that could not be saved: " + keys);
  }
  closeFile();
}

void PreferenceStore::log(const std::string& line) const {
  if (log_) log_(Severity::Info, line);
}

void PreferenceStore::warn(const std::string& line) const {
  if (log_) log_(Severity::Warning, line);
}

// ---- opening ---------------------------------------------------------------------------

void PreferenceStore::openFile() {
  const auto folder = file_.parent_path();
  // A bare file name has no parent path, and then there is no folder to create.
  if (!folder.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      warn("prefs: cannot create the folder " + folder.string() + " for the store (" + ec.message() +
           "); progress of this session is kept in memory only and will not be saved");
      return;
    }
  }
  // Has to run before SQLite sees the path, since an open could create a new main file or delete a
  // log that still holds values.
  if (!setAsideBeforeOpening()) return;

  OpenOutcome outcome = tryOpenFile();
  if (outcome.kind == OpenOutcome::Kind::Damaged) {
    // Closing the last connection normally folds the log into the main file and deletes it, so
    // this request must come before closeFile(). The connection in turn must be closed before the
    // files are renamed.
    database_.keepFileUntouchedOnClose();
    closeFile();
    const SetAsideResult moved = setAsideDamagedStoreFile(file_, std::chrono::system_clock::now());
    if (!moved.moved) {
      warn("prefs: store file " + file_.string() + " is damaged or unreadable (" + outcome.reason +
           ") and could not be moved aside (" + moved.error +
           "); it is left untouched and progress of this session will not be saved");
      return;
    }
    warn("prefs: store file " + file_.string() + " is damaged or unreadable (" + outcome.reason +
         "); moved the damaged save aside to " + moved.movedTo.string() + " and started an empty store");
    // The old files are gone from this path, so this attempt starts a new database. It is made
    // only once: a second Damaged result falls through to the memory-only ending below.
    outcome = tryOpenFile();
  }
  if (outcome.kind == OpenOutcome::Kind::Opened) return;
  // If opening itself threw, there may be no open connection to protect.
  if (database_.isOpen()) database_.keepFileUntouchedOnClose();
  closeFile();
  // When the values were loaded before writing failed, the map is already good and nothing is read
  // again. Otherwise the file gets another chance through read-only connections, which is why the
  // first connection is closed by now.
  if (outcome.kind == OpenOutcome::Kind::Unavailable && (outcome.valuesRead || readWithoutWriting(outcome))) {
    readOnly_ = true;
    warn("prefs: the store file " + file_.string() + " can be read but not written (" + outcome.reason +
         "); the saved progress is shown, but changes made in this session will not be kept" +
         (outcome.logSkipped ? "; changes still waiting in its write-ahead log could not be read" : ""));
    return;
  }
  values_.clear();
  warn("prefs: cannot open the store file " + file_.string() + " (" + outcome.reason +
       "); progress of this session is kept in memory only and will not be saved");
}

// Returns false when the file must not be opened, because files that could not be moved still lie
// at the path. After a completed move neither main file nor log is left there, so the orphan check
// finds nothing and opening starts afresh.
bool PreferenceStore::setAsideBeforeOpening() {
  const SetAsideResult finished = finishInterruptedSetAside(file_);
  if (finished.moved) {
    warn("prefs: an earlier start stopped while setting the damaged store file " + file_.string() +
         " aside; finished moving the damaged save aside to " + finished.movedTo.string());
  } else if (!finished.error.empty()) {
    warn("prefs: " + finished.error + "; the store file " + file_.string() +
         " is left untouched and progress of this session will not be saved");
    return false;
  }
  if (!hasOrphanLog(file_)) return true;
  // SQLite deletes a log whose main file is empty or missing; what it holds is kept instead.
  const SetAsideResult moved = setAsideDamagedStoreFile(file_, std::chrono::system_clock::now());
  if (!moved.moved) {
    warn("prefs: found the write-ahead log of " + file_.string() +
         " without the file itself and could not move it aside (" + moved.error +
         "); it is left untouched and progress of this session will not be saved");
    return false;
  }
  // The message adds "-wal" because the main file may have been missing, so the log is the one
  // file sure to be at the new name.
  warn("prefs: found the write-ahead log of " + file_.string() +
       " without the file itself (opening would delete it); moved the damaged save aside to " + moved.movedTo.string() +
       "-wal and started an empty store");
  return true;
}

bool PreferenceStore::readWithoutWriting(OpenOutcome& outcome) {
  // First through SQLite's read-only mode, which still reads the write-ahead log when its
  // index can be read or made; then, when the folder allows neither, as an immutable file.
  for (const bool immutable : {false, true}) {
    // The earlier attempt may have stopped halfway through the rows, and its partial values must
    // not mix with this one's.
    values_.clear();
    fileNeedsSchema_ = false;
    try {
      database_ = sqlite::SqliteDatabase::openReadOnly(file_, immutable);
      std::string damage = checkFileLayout();
      if (damage.empty()) damage = loadValues();
      closeFile();
      if (damage.empty()) {
        std::error_code ec;
        // For a missing log file_size() sets the error code and returns the largest value, which
        // passes the size test; the check of ec, evaluated after it, turns the answer into false.
        outcome.logSkipped = immutable && std::filesystem::file_size(file_.native() + "-wal", ec) > 0 && !ec;
        return true;
      }
    } catch (const sqlite::SqliteFailure&) {
      closeFile();
    }
  }
  values_.clear();
  return false;
}

// Sorts the result into three kinds: Opened, Damaged (to be set aside) and Unavailable (the file
// stays in place). On failure the connection may still be open, and the caller closes it.
PreferenceStore::OpenOutcome PreferenceStore::tryOpenFile() {
  values_.clear();
  fileNeedsSchema_ = false;
  bool loaded = false;
  try {
    database_ = sqlite::SqliteDatabase::openReadWrite(file_);
    database_.setBusyTimeout(kBusyTimeoutMs);
    // Everything up to prepareForWriting() only reads, so a file found damaged keeps its bytes.
    if (std::string damage = checkFileLayout(); !damage.empty()) return {OpenOutcome::Kind::Damaged, damage};
    if (std::string damage = loadValues(); !damage.empty()) {
      values_.clear();
      return {OpenOutcome::Kind::Damaged, damage};
    }
    // From here on a failure concerns writing only. On a full disk, for example, preparing throws,
    // but the outcome says the values were read and the map is kept.
    loaded = true;
    // SQLite falls back to reading only when the file or its folder refuses writes.
    if (database_.isReadOnly()) return {OpenOutcome::Kind::Unavailable, "the file or its folder is read-only", true};
    prepareForWriting();
    return {OpenOutcome::Kind::Opened, {}, false};
  } catch (const sqlite::SqliteFailure& failure) {
    if (failure.meansDamage()) {
      values_.clear();
      return {OpenOutcome::Kind::Damaged, failure.what()};
    }
    // A file that was read but cannot be written (read-only, full, locked) keeps its
    // values visible for this session; nothing is written to it.
    if (!loaded) values_.clear();
    return {OpenOutcome::Kind::Unavailable, failure.what(), loaded};
  }
}

std::string PreferenceStore::checkFileLayout() {
  // A sound file gives exactly one row, "ok". Otherwise the reason quotes up to three rows, so
  // five problems appear as three followed by "...".
  const auto problems = database_.textColumn("PRAGMA quick_check");
  if (problems.size() != 1 || problems.front() != "ok") {
    std::string reason = "quick_check: ";
    for (std::size_t i = 0; i < problems.size() && i < 3; ++i) reason += (i ? "; " : "") + problems[i];
    if (problems.size() > 3) reason += "; ...";
    return reason;
  }
  const std::int64_t applicationId = database_.singleInt("PRAGMA application_id");
  const std::int64_t version = database_.singleInt("PRAGMA user_version");
  const std::int64_t objects = database_.singleInt("SELECT count(*) FROM sqlite_master");
  // All three must be zero. A database with tables but no application id belongs to something else
  // and is refused below instead of being given the schema.
  if (applicationId == 0 && version == 0 && objects == 0) {
    fileNeedsSchema_ = true;  // a new, empty database
    return {};
  }
  if (applicationId != kApplicationId) {
    return "not a preference store of this game (application id " + std::to_string(applicationId) + ")";
  }
  // Older and newer versions alike count as damage, so openFile() moves such a file aside. Raising
  // kSchemaVersion without a conversion step would therefore start existing users with an empty
  // store.
  if (version != kSchemaVersion) {
    return "store layout version " + std::to_string(version) + ", this build reads version " +
           std::to_string(kSchemaVersion);
  }
  // Ordering by cid makes the comparison depend on column order too, and upper() ignores the case
  // of the declared types. A missing table gives no rows and so an empty layout.
  sqlite::SqliteStatement columns(database_.handle(),
                                  "SELECT name, upper(type), pk FROM pragma_table_info('prefs') ORDER BY cid");
  std::string layout;
  while (columns.step()) {
    layout += columns.columnText(0) + " " + columns.columnText(1) + (columns.columnInt(2) ? " KEY" : "") + ",";
  }
  if (layout != "key TEXT KEY,int_value INTEGER,text_value TEXT,") {
    return "the prefs table has the wrong columns (" + (layout.empty() ? std::string("missing") : layout) + ")";
  }
  return {};
}

// Checks each row again because the layout test compares columns, not the CHECK rule. A non-empty
// result can leave some rows in values_, which the callers clear.
std::string PreferenceStore::loadValues() {
  if (fileNeedsSchema_) return {};
  sqlite::SqliteStatement rows(database_.handle(), "SELECT key, int_value, text_value FROM prefs");
  while (rows.step()) {
    if (rows.columnType(0) != SQLITE_TEXT) return "a key that is not text";
    std::string key = rows.columnText(0);
    const int intType = rows.columnType(1);
    const int textType = rows.columnType(2);
    if (intType == SQLITE_INTEGER && textType == SQLITE_NULL) {
      const std::int64_t value = rows.columnInt(1);
      // Compared while still 64 bits wide: 3000000000 would otherwise narrow to -1294967296 and
      // load as a valid number.
      if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
        return "key " + keyInQuotes(key) + " holds " + std::to_string(value) + ", beyond 32 bits";
      }
      values_.emplace(std::move(key), static_cast<std::int32_t>(value));
    } else if (intType == SQLITE_NULL && textType == SQLITE_TEXT) {
      values_.emplace(std::move(key), rows.columnText(2));
    } else {
      return "key " + keyInQuotes(key) + " holds no valid value";
    }
  }
  return {};
}

void PreferenceStore::prepareForWriting() {
  // SQLite reports a refused switch by returning the mode still in force, not by an error, so the
  // row has to be read. The switch cannot be made inside a transaction, hence its place before the
  // schema.
  const auto mode = database_.textColumn("PRAGMA journal_mode = WAL");
  if (mode.empty() || mode.front() != "wal") {
    log("prefs: the store file " + file_.string() + " could not switch to write-ahead logging (mode " +
        (mode.empty() ? std::string("unknown") : mode.front()) + "); writes stay atomic but are slower");
  }
  database_.execute("PRAGMA synchronous = NORMAL");
  if (fileNeedsSchema_) {
    try {
      database_.execute(kCreateSchema);
    } catch (const sqlite::SqliteFailure&) {
      // A statement failing after BEGIN can leave the transaction open. The inner handler swallows
      // an error from ROLLBACK, so the throw below passes on the original failure.
      try {
        database_.execute("ROLLBACK");
      } catch (const sqlite::SqliteFailure&) {
        // The failed transaction was already rolled back.
      }
      throw;
    }
    fileNeedsSchema_ = false;
  }
  // Prepared last, because SQLite can compile the insert only once the prefs table exists.
  upsert_ = std::make_unique<sqlite::SqliteStatement>(database_.handle(), kUpsert, true);
}

// The statement must go first, since a connection with unfinished statements does not close
// cleanly. Callers also use this when nothing was opened.
void PreferenceStore::closeFile() noexcept {
  upsert_.reset();
  database_.close();
}

// ---- reading ---------------------------------------------------------------------------

std::int32_t PreferenceStore::getInt(const std::string& key) const {
  // A missing key and a key holding text both give 0, so a stored 0 can be told from a missing key
  // only with hasKey().
  const auto found = values_.find(key);
  if (found == values_.end()) return 0;
  const auto* value = std::get_if<std::int32_t>(&found->second);
  return value != nullptr ? *value : 0;
}

std::string PreferenceStore::getString(const std::string& key) const {
  const auto found = values_.find(key);
  if (found == values_.end()) return {};
  const auto* text = std::get_if<std::string>(&found->second);
  return text != nullptr ? *text : std::string();
}

bool PreferenceStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

// ---- writing ---------------------------------------------------------------------------

void PreferenceStore::setInt(const std::string& key, std::int32_t value) { store(key, value); }

void PreferenceStore::setString(const std::string& key, const std::string& text) { store(key, text); }

void PreferenceStore::store(const std::string& key, Value value) {
  auto found = values_.find(key);
  if (found != values_.end()) {
    // An equal value is skipped only if it reached the file. If the key is still pending, setting
    // the same value again makes a new attempt to save it.
    if (found->second == value && pending_.count(key) == 0) return;  // already saved
    if (found->second.index() != value.index()) {
      log("prefs: key " + keyInQuotes(key) + " changes from " + (found->second.index() == 0 ? "an integer" : "a text") +
          " to " + (value.index() == 0 ? "an integer" : "a text"));
    }
    found->second = std::move(value);
  } else {
    values_.emplace(key, std::move(value));
  }

  if (!database_.isOpen()) {
    pending_.insert(key);
    // A read-only store said so once when it opened.
    if (!readOnly_) log("prefs: " + keyInQuotes(key) + " is kept in memory only: the store has no file this session");
    return;
  }
  if (!writeToFile(key, true)) {
    pending_.insert(key);
    return;
  }
  // The key may have been waiting since an earlier failure. This success shows that the file takes
  // writes again, so the other waiting keys are tried at once.
  pending_.erase(key);
  if (!pending_.empty()) retryPending();
}

bool PreferenceStore::writeToFile(const std::string& key, bool logFailure) {
  if (!upsert_) return false;
  // The value is read from the map, so store() must update the map before calling this; pending
  // keys are in the map as well.
  const Value& value = values_.at(key);
  try {
    upsert_->bindText(1, key);
    // SQLite keeps bindings across a reset, so both value columns are bound every time. A text
    // left over from the previous key would break the one-value rule of the table.
    if (const auto* number = std::get_if<std::int32_t>(&value)) {
      upsert_->bindInt(2, *number);
      upsert_->bindNull(3);
    } else {
      upsert_->bindNull(2);
      upsert_->bindText(3, std::get<std::string>(value));
    }
    upsert_->step();
    upsert_->reset();
    return true;
  } catch (const sqlite::SqliteFailure& failure) {
    // Resetting after a failure makes the statement usable for the next key.
    upsert_->reset();
    if (logFailure) {
      const std::string line = "prefs: could not save " + keyInQuotes(key) + " to " + file_.string() + " (" +
                               failure.what() + "); the value is kept in memory and saving is tried again later";
      // The first failure of a session is a warning; later ones are detail.
      if (warnedWriteFailure_) {
        log(line);
      } else {
        warn(line);
      }
      warnedWriteFailure_ = true;
    }
    return false;
  }
}

void PreferenceStore::retryPending() {
  if (!database_.isOpen()) return;
  const std::size_t before = pending_.size();
  for (auto it = pending_.begin(); it != pending_.end();) {
    // Stopping at the first failure limits the wait: with a locked file, 20 keys at 250 ms each
    // would block the caller for about 5 seconds.
    if (!writeToFile(*it, false)) break;  // the file still refuses; keep the rest for later
    it = pending_.erase(it);
  }
  // With five keys waiting before and two after, the line reports 3 saved and 2 still waiting;
  // without progress nothing is logged.
  if (pending_.size() < before) {
    log("prefs: saved " + std::to_string(before - pending_.size()) + " change(s) that failed to save earlier" +
        (pending_.empty() ? std::string() : ", " + std::to_string(pending_.size()) + " still waiting"));
  }
}

void PreferenceStore::flush() {
  // A session without an open file has nothing to sync, and its pending keys stay in memory.
  if (!database_.isOpen()) return;
  retryPending();
  if (!pending_.empty()) {
    log("prefs: flush of " + file_.string() + ": " + std::to_string(pending_.size()) +
        " change(s) still could not be saved");
  }
  try {
    // A full sync for this moment: the log is synced, copied into the main file, the
    // main file synced, and the log emptied.
    database_.execute("PRAGMA synchronous = FULL");
    sqlite::SqliteStatement checkpoint(database_.handle(), "PRAGMA wal_checkpoint(TRUNCATE)");
    // The first column is 1 when another connection blocked the checkpoint and 0 otherwise, so
    // being blocked arrives as a result row and not as an exception.
    if (checkpoint.step() && checkpoint.columnInt(0) != 0) {
      log("prefs: flush of " + file_.string() +
          " could not finish copying the log into the main file (another reader holds it); "
          "the values are safe in the log");
    }
    checkpoint.reset();
    database_.execute("PRAGMA synchronous = NORMAL");
  } catch (const sqlite::SqliteFailure& failure) {
    log("prefs: flush of " + file_.string() + " failed (" + failure.what() + ")");
    try {
      database_.execute("PRAGMA synchronous = NORMAL");
    } catch (const sqlite::SqliteFailure&) {
      // Staying on FULL is only slower, never less safe.
    }
  }
}

}  // namespace ss
