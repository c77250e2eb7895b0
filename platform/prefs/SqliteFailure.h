#pragma once
// The error a SQLite call reports, carried as an exception inside the preference
// store only. The store catches it at its public operations, so nothing thrown
// here ever reaches the game loop.

#include <stdexcept>
#include <string>

namespace ss::sqlite {

class SqliteFailure : public std::runtime_error {
 public:
  /// @param extendedCode SQLite extended result code (e.g. SQLITE_IOERR_WRITE).
  /// @param message What failed, with SQLite's own message.
  SqliteFailure(int extendedCode, const std::string& message);

  /// SQLite extended result code of the failure.
  int code() const { return code_; }

  /// True when the failure says the file itself is broken (not a database, or
  /// corrupt pages) rather than that it is busy, full, read-only or missing.
  bool meansDamage() const;

 private:
  int code_;
};

}  // namespace ss::sqlite
