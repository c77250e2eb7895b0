/*
 * Owns one SQLite connection and turns failures to open it or run SQL into SqliteFailure. Both
 * public openers end in open(); the read-only one goes through a URI because SQLite takes the
 * immutable option only as a URI parameter. Queries use a short-lived SqliteStatement that is
 * finalised before they return.
 */
#include "platform/prefs/SqliteDatabase.h"

#include <sqlite3.h>

#include <utility>

#include "platform/prefs/SqliteFailure.h"

namespace ss::sqlite {

namespace {

// A "file:" URI for `file`: every byte but the plain ones is percent-encoded, so a folder
// name holding '?', '#' or '%' cannot add parameters.
std::string fileUri(const std::filesystem::path& file, const char* parameters) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string uri = "file:";
  // Bytes are taken as unsigned, since a negative char would index outside kHex. '#' is 0x23, so
  // the high half gives '2', the low half '3', and the result is "%23".
  for (const unsigned char c : file.native()) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                       c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 0xf];
    }
  }
  return uri + "?" + parameters;
}

}  // namespace

SqliteDatabase SqliteDatabase::openReadWrite(const std::filesystem::path& file) {
  return open(file.native(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

SqliteDatabase SqliteDatabase::openReadOnly(const std::filesystem::path& file, bool immutable) {
  return open(fileUri(file, immutable ? "mode=ro&immutable=1" : "mode=ro"), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
}

SqliteDatabase SqliteDatabase::open(const std::string& name, int flags) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open usually still yields a handle. It holds the error details and must be closed,
    // so code and message are copied out first.
    const int code = db != nullptr ? sqlite3_extended_errcode(db) : rc;
    const std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    throw SqliteFailure(code, message);
  }
  sqlite3_extended_result_codes(db, 1);
  return SqliteDatabase(db);
}

SqliteDatabase::~SqliteDatabase() { close(); }

SqliteDatabase::SqliteDatabase(SqliteDatabase&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

SqliteDatabase& SqliteDatabase::operator=(SqliteDatabase&& other) noexcept {
  if (this != &other) {
    close();
    db_ = std::exchange(other.db_, nullptr);
  }
  return *this;
}

void SqliteDatabase::execute(const std::string& sql) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    // The message is copied before sqlite3_free releases it; SQLite may leave it null, and then
    // the generic text for the code is used.
    const std::string text = message != nullptr ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    throw SqliteFailure(sqlite3_extended_errcode(db_), text);
  }
}

std::vector<std::string> SqliteDatabase::textColumn(const std::string& sql) {
  SqliteStatement statement(db_, sql);
  std::vector<std::string> rows;
  while (statement.step()) rows.push_back(statement.columnText(0));
  return rows;
}

std::int64_t SqliteDatabase::singleInt(const std::string& sql) {
  SqliteStatement statement(db_, sql);
  // No row, a NULL and a stored zero all give 0, so callers cannot tell them apart.
  return statement.step() ? statement.columnInt(0) : 0;
}

bool SqliteDatabase::isReadOnly() const { return sqlite3_db_readonly(db_, "main") == 1; }

void SqliteDatabase::setBusyTimeout(int milliseconds) { sqlite3_busy_timeout(db_, milliseconds); }

void SqliteDatabase::keepFileUntouchedOnClose() {
  // The setting belongs to an open connection, so it has to be made before close().
  if (db_ == nullptr) return;
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

// Clearing db_ makes a second close a no-op, as SQLite ignores null. With statements still alive,
// close_v2 defers the real close until the last one is finalised.
void SqliteDatabase::close() noexcept { sqlite3_close_v2(std::exchange(db_, nullptr)); }

}  // namespace ss::sqlite
