#pragma once
// One prepared SQLite statement, owned. Values are always bound as parameters,
// never spliced into SQL text.

#include <cstdint>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace ss::sqlite {

class SqliteStatement {
 public:
  /// Prepares `sql` on the open connection `db`; throws SqliteFailure when it does not compile.
  /// @param persistent Hint that the statement is kept and reused for the whole session.
  SqliteStatement(sqlite3* db, const std::string& sql, bool persistent = false);
  ~SqliteStatement();
  SqliteStatement(SqliteStatement&& other) noexcept;
  SqliteStatement& operator=(SqliteStatement&& other) noexcept;
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  /// Binds a 64-bit integer to the 1-based parameter `index`.
  void bindInt(int index, std::int64_t value);
  /// Binds `text` (every byte, embedded NULs included) to the 1-based parameter `index`.
  void bindText(int index, const std::string& text);
  /// Binds SQL NULL to the 1-based parameter `index`.
  void bindNull(int index);

  /// Runs the statement one step. Returns true when a result row is ready, false when
  /// the statement has finished. Throws SqliteFailure on error (the statement is then reset).
  bool step();
  /// Makes the statement ready to run again and clears its bindings. Never throws.
  void reset() noexcept;

  /// SQLite fundamental type of column `column` of the current row (SQLITE_INTEGER, SQLITE_TEXT...).
  int columnType(int column) const;
  /// Column `column` of the current row as a 64-bit integer.
  std::int64_t columnInt(int column) const;
  /// Column `column` of the current row as text, every byte included.
  std::string columnText(int column) const;

 private:
  void check(int resultCode, const char* what);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* statement_ = nullptr;
};

}  // namespace ss::sqlite
