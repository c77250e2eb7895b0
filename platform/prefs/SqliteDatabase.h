#pragma once
// One open SQLite connection, owned; closed when this object goes away.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/prefs/SqliteStatement.h"

struct sqlite3;

namespace ss::sqlite {

class SqliteDatabase {
 public:
  /// Opens (creating when missing) the database file `file` for reading and writing.
  /// SQLite opens lazily, so a file that is not a database is only reported by the first
  /// statement. Throws SqliteFailure when the file cannot be opened at all.
  static SqliteDatabase openReadWrite(const std::filesystem::path& file);
  /// Opens the existing database file `file` for reading only: nothing is written to it or
  /// beside it when its folder allows that. With `immutable`, SQLite also takes no locks and
  /// reads neither the write-ahead log nor its index: the only way to read a file whose
  /// folder is read-only or full, at the price of changes still waiting in the log.
  static SqliteDatabase openReadOnly(const std::filesystem::path& file, bool immutable);

  SqliteDatabase() = default;
  ~SqliteDatabase();
  SqliteDatabase(SqliteDatabase&& other) noexcept;
  SqliteDatabase& operator=(SqliteDatabase&& other) noexcept;
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  /// True while a connection is open.
  bool isOpen() const { return db_ != nullptr; }
  /// The raw connection, for preparing statements.
  sqlite3* handle() const { return db_; }

  /// Runs SQL text that takes no parameters (schema and pragmas); throws SqliteFailure.
  void execute(const std::string& sql);
  /// Runs `sql` and returns the first column of every result row as text; throws SqliteFailure.
  std::vector<std::string> textColumn(const std::string& sql);
  /// Runs `sql` and returns the first column of its first row as an integer (0 without rows).
  std::int64_t singleInt(const std::string& sql);

  /// True when SQLite opened the file for reading only (it or its folder cannot be written).
  bool isReadOnly() const;
  /// Waits up to `milliseconds` for a lock another connection holds before failing as busy.
  void setBusyTimeout(int milliseconds);
  /// Asks that closing the connection does not checkpoint the write-ahead log into the
  /// database file, so a file about to be set aside keeps the bytes it had.
  void keepFileUntouchedOnClose();
  /// Closes the connection now (also done by the destructor).
  void close() noexcept;

 private:
  explicit SqliteDatabase(sqlite3* db) : db_(db) {}
  static SqliteDatabase open(const std::string& name, int flags);
  sqlite3* db_ = nullptr;
};

}  // namespace ss::sqlite
