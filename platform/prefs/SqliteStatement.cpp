/*
 * Wraps one prepared statement and reports SQLite errors as SqliteFailure, reading the details
 * from the connection it was prepared on. The cycle is bind, step until false, then reset before
 * binding again, because SQLite refuses to bind a statement that is still mid-run.
 */
#include "platform/prefs/SqliteStatement.h"

#include <sqlite3.h>

#include <utility>

#include "platform/prefs/SqliteFailure.h"

namespace ss::sqlite {

SqliteStatement::SqliteStatement(sqlite3* db, const std::string& sql, bool persistent) : db_(db) {
  const unsigned flags = persistent ? SQLITE_PREPARE_PERSISTENT : 0u;
  const int rc = sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()), flags, &statement_, nullptr);
  if (rc != SQLITE_OK) {
    // The destructor does not run when a constructor throws, so cleanup happens here; finalising
    // null does nothing.
    sqlite3_finalize(statement_);
    statement_ = nullptr;
    throw SqliteFailure(sqlite3_extended_errcode(db), "cannot prepare \"" + sql + "\": " + sqlite3_errmsg(db));
  }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), statement_(std::exchange(other.statement_, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(statement_);
    db_ = std::exchange(other.db_, nullptr);
    statement_ = std::exchange(other.statement_, nullptr);
  }
  return *this;
}

void SqliteStatement::check(int resultCode, const char* what) {
  if (resultCode != SQLITE_OK) {
    throw SqliteFailure(sqlite3_extended_errcode(db_), std::string(what) + ": " + sqlite3_errmsg(db_));
  }
}

void SqliteStatement::bindInt(int index, std::int64_t value) {
  check(sqlite3_bind_int64(statement_, index, value), "cannot bind an integer");
}

void SqliteStatement::bindText(int index, const std::string& text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so `text` may go away before step(). An empty
  // string still has a non-null data pointer and is stored as an empty text, not NULL.
  check(sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8),
        "cannot bind a text");
}

void SqliteStatement::bindNull(int index) { check(sqlite3_bind_null(statement_, index), "cannot bind NULL"); }

bool SqliteStatement::step() {
  const int rc = sqlite3_step(statement_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // Read the message before the reset, which may replace it.
  SqliteFailure failure(sqlite3_extended_errcode(db_), sqlite3_errmsg(db_));
  sqlite3_reset(statement_);
  throw failure;
}

void SqliteStatement::reset() noexcept {
  // The returned code only repeats the error of the last step, which step() has already thrown.
  // SQLite keeps bindings across a reset, hence the separate clear.
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

// Ask for the type before columnInt or columnText, since a conversion by those leaves it
// undefined.
int SqliteStatement::columnType(int column) const { return sqlite3_column_type(statement_, column); }

std::int64_t SqliteStatement::columnInt(int column) const { return sqlite3_column_int64(statement_, column); }

std::string SqliteStatement::columnText(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  // The length is asked after the text, because fetching the text may convert the value and change
  // its byte count. NULL becomes an empty string.
  const int bytes = sqlite3_column_bytes(statement_, column);
  return text == nullptr ? std::string() : std::string(text, static_cast<std::size_t>(bytes));
}

}  // namespace ss::sqlite
