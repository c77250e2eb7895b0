#pragma once
// Shared set-up for preference store tests: a fresh temporary folder per test, the log
// lines the store wrote, and raw SQLite access to look at what reached the file.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/prefs/PreferenceStore.h"

namespace ss::testing {

inline std::string readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
inline void writeBytes(const std::filesystem::path& file, const std::string& bytes, std::streamoff at = 0) {
  std::filesystem::create_directories(file.parent_path());
  if (!std::filesystem::exists(file)) std::ofstream(file, std::ios::binary).flush();
  std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
  out.seekp(at);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// Runs `child` in a forked process and returns the raw wait status. The child never
/// returns into the test framework: it leaves with _exit().
inline int runInChild(const std::function<int()>& child) {
  const pid_t pid = fork();
  if (pid == 0) _exit(child());
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

/// Runs SQL on a plain connection to `file` (to build files the store must cope with).
inline void rawExecute(const std::filesystem::path& file, const std::string& sql) {
  std::filesystem::create_directories(file.parent_path());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

class StoreTestFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "ss-prefs-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  /// The store file, one folder down so that opening must create its parent.
  std::filesystem::path storeFile() const { return folder_ / "save" / "prefs.db"; }

  std::unique_ptr<PreferenceStore> openStore() { return openStoreAt(storeFile()); }
  std::unique_ptr<PreferenceStore> openStoreAt(const std::filesystem::path& file) {
    return PreferenceStore::open(file, [this](PreferenceStore::Severity severity, const std::string& line) {
      lines_.push_back(line);
      if (severity == PreferenceStore::Severity::Warning) warnings_.push_back(line);
    });
  }

  /// True when some logged line contains every one of `fragments`.
  bool logged(const std::vector<std::string>& fragments) const {
    for (const auto& line : lines_) {
      bool all = true;
      for (const auto& fragment : fragments) all = all && line.find(fragment) != std::string::npos;
      if (all) return true;
    }
    return false;
  }

  /// Files beside the store file whose name starts with "prefs.db.damaged-" (companions excluded).
  std::vector<std::filesystem::path> damagedFiles() const {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(storeFile().parent_path())) {
      const std::string name = entry.path().filename().string();
      const bool companion = name.ends_with("-wal") || name.ends_with("-shm");
      if (name.starts_with("prefs.db.damaged-") && !companion) found.push_back(entry.path());
    }
    return found;
  }

  /// The integer stored for `key` in the main database file alone: the file is copied to a
  /// folder of its own, without the write-ahead log, and read there. Nothing when the main
  /// file has no such row (or no table yet).
  std::optional<std::int64_t> intInMainFileOnly(const std::filesystem::path& file, const std::string& key) const {
    const auto snapshotFolder = folder_ / "snapshot";
    std::filesystem::remove_all(snapshotFolder);
    std::filesystem::create_directories(snapshotFolder);
    const auto snapshot = snapshotFolder / "copy.db";
    std::filesystem::copy_file(file, snapshot);
    return intInDatabase("file:" + snapshot.string() + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, key);
  }

  /// The integer stored for `key` in the store whose main file is `file`, read together
  /// with its write-ahead log (as SQLite would on open), from copies in a folder of their own.
  std::optional<std::int64_t> intInStoreCopy(const std::filesystem::path& file, const std::string& key) const {
    const auto copyFolder = folder_ / "copy";
    std::filesystem::remove_all(copyFolder);
    std::filesystem::create_directories(copyFolder);
    std::filesystem::copy_file(file, copyFolder / "copy.db");
    if (std::filesystem::exists(file.string() + "-wal"))
      std::filesystem::copy_file(file.string() + "-wal", copyFolder / "copy.db-wal");
    return intInDatabase((copyFolder / "copy.db").string(), SQLITE_OPEN_READWRITE, key);
  }

  /// The "int_value" of `key` in the prefs table of the database `name` opened with `flags`.
  static std::optional<std::int64_t> intInDatabase(const std::string& name, int flags, const std::string& key) {
    sqlite3* db = nullptr;
    std::optional<std::int64_t> value;
    if (sqlite3_open_v2(name.c_str(), &db, flags, nullptr) == SQLITE_OK) {
      sqlite3_stmt* statement = nullptr;
      if (sqlite3_prepare_v2(db, "SELECT int_value FROM prefs WHERE key = ?1", -1, &statement, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(statement) == SQLITE_ROW) value = sqlite3_column_int64(statement, 0);
      }
      sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
  }

  std::filesystem::path folder_;
  std::vector<std::string> lines_;
  std::vector<std::string> warnings_;  // the lines logged as warnings, also in lines_
};

}  // namespace ss::testing
