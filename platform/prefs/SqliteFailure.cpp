/*
 * Carries SQLite's result code and classifies it.
 */
#include "platform/prefs/SqliteFailure.h"

#include <sqlite3.h>

namespace ss::sqlite {

SqliteFailure::SqliteFailure(int extendedCode, const std::string& message)
    : std::runtime_error(message), code_(extendedCode) {}

bool SqliteFailure::meansDamage() const {
  // The low byte is the primary code: 267 (SQLITE_CORRUPT_VTAB) & 0xff gives 11, SQLITE_CORRUPT.
  const int primary = code_ & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

}  // namespace ss::sqlite
