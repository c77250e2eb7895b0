// Saved progress survives the awkward moments around a damaged or unwritable store: a kill
// while a damaged store is being set aside, a write-ahead log left without its file, and a
// store on a read-only or full disk.

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/prefs/DamagedStoreFile.h"
#include "tests/platform/prefs/StoreTestFolder.h"

namespace ss::testing {
namespace {

using PreferenceStoreRecovery = StoreTestFolder;

// The store of a game killed while it ran: "cash" and "name" are committed to the
// write-ahead log, and the main file does not hold them yet.
void leaveValuesInTheLogOnly(const std::function<std::unique_ptr<PreferenceStore>()>& open) {
  const int status = runInChild([&] {
    auto store = open();
    store->setInt("cash", 777);
    store->setString("name", "rider");
    raise(SIGKILL);
    return 99;
  });
  ASSERT_TRUE(WIFSIGNALED(status));
}

std::vector<std::filesystem::path> filesEndingWith(const std::filesystem::path& folder, const std::string& end) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().ends_with(end)) found.push_back(entry.path());
  return found;
}

TEST_F(PreferenceStoreRecovery, AKillAtAnyStepOfSettingAsideLosesNoCommittedValue) {
  const SetAsideStep steps[] = {SetAsideStep::MarkerWritten, SetAsideStep::LogMoved, SetAsideStep::LogIndexMoved,
                                SetAsideStep::MainFileMoved, SetAsideStep::Finished};
  for (const SetAsideStep step : steps) {
    SCOPED_TRACE("killed after step " + std::to_string(static_cast<int>(step)));
    std::filesystem::remove_all(storeFile().parent_path());
    lines_.clear();
    warnings_.clear();
    leaveValuesInTheLogOnly([this] { return openStore(); });
    ASSERT_FALSE(intInMainFileOnly(storeFile(), "cash").has_value()) << "the value must be in the log only";

    const int status = runInChild([&] {
      setAsideDamagedStoreFile(storeFile(), std::chrono::system_clock::now(), [step](SetAsideStep reached) {
        if (reached == step) raise(SIGKILL);
      });
      return 99;
    });
    ASSERT_TRUE(WIFSIGNALED(status));

    auto store = openStore();
    EXPECT_TRUE(store->isPersistent());
    EXPECT_FALSE(store->hasKey("cash")) << "the store starts afresh beside the set-aside one";
    const auto moved = damagedFiles();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(intInStoreCopy(moved.front(), "cash"), 777) << "the set-aside store still holds the committed value";
    EXPECT_TRUE(filesEndingWith(storeFile().parent_path(), ".setting-aside").empty());
    if (step != SetAsideStep::Finished) {
      EXPECT_TRUE(logged({"earlier start stopped", moved.front().string()}));
      EXPECT_EQ(warnings_.size(), 1u);
    }
  }
}

TEST_F(PreferenceStoreRecovery, AWriteAheadLogWithoutItsFileIsSetAsideNotDeleted) {
  for (const bool emptyMainFile : {false, true}) {
    SCOPED_TRACE(emptyMainFile ? "main file empty" : "main file missing");
    std::filesystem::remove_all(storeFile().parent_path());
    lines_.clear();
    warnings_.clear();
    leaveValuesInTheLogOnly([this] { return openStore(); });
    std::filesystem::remove(storeFile());
    if (emptyMainFile) writeBytes(storeFile(), "");
    const std::string logBytes = readBytes(storeFile().string() + "-wal");
    ASSERT_GT(logBytes.size(), 32u);

    auto store = openStore();
    EXPECT_TRUE(store->isPersistent());
    const auto keptLogs = filesEndingWith(storeFile().parent_path(), "-wal");
    std::vector<std::filesystem::path> setAside;
    for (const auto& log : keptLogs)
      if (log.filename().string().starts_with("prefs.db.damaged-")) setAside.push_back(log);
    ASSERT_EQ(setAside.size(), 1u) << "the log is kept under a damaged-store name";
    EXPECT_EQ(readBytes(setAside.front()), logBytes);
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_TRUE(logged({"without the file itself", storeFile().string(), setAside.front().string()}));

    store->setInt("cash", 5);
    store.reset();
    EXPECT_EQ(openStore()->getInt("cash"), 5) << "the new store works";
  }
}

// A store whose file can be read but not written: the saved progress shows, one warning
// says changes will not be kept, and nothing on the disk changes. The disk is a small
// tmpfs mounted in a mount namespace of a child process, made read-only or filled up.
class StoreOnAnUnwritableDisk : public StoreTestFolder {
 protected:
  enum class Disk { ReadOnly, Full };

  /// Runs `body` in a child with a fresh tmpfs at disk(); returns its exit code, or 77
  /// when this machine does not allow the mount.
  int withOwnDisk(const std::function<int()>& body) {
    const int status = runInChild([&] {
      if (unshare(CLONE_NEWNS) != 0) return 77;
      if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 77;
      std::filesystem::create_directories(disk());
      if (mount("tmpfs", disk().c_str(), "tmpfs", 0, "size=1m") != 0) return 77;
      return body();
    });
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  }

  std::filesystem::path disk() const { return folder_ / "disk"; }
  std::filesystem::path file() const { return disk() / "prefs.db"; }

  void makeUnwritable(Disk how) const {
    if (how == Disk::ReadOnly) {
      if (mount(nullptr, disk().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, "size=1m") != 0) std::perror("remount");
      return;
    }
    std::FILE* filler = std::fopen((disk() / "filler").c_str(), "wb");
    const std::string block(4096, 'x');
    while (filler && std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {}
    if (filler) std::fclose(filler);
  }
};

TEST_F(StoreOnAnUnwritableDisk, ShowsTheSavedProgressAndWarnsOnceThatChangesAreNotKept) {
  struct Case {
    const char* name;
    Disk disk;
    bool killedWithValuesInTheLog;
    // A full disk whose store still has its log index open for writing: SQLite can open it
    // as usual, and writes fail (and are tried again later) until space comes back.
    bool writesAreTried;
  };
  const Case cases[] = {
      {"read-only disk, store closed", Disk::ReadOnly, false, false},
      {"read-only disk, game killed", Disk::ReadOnly, true, false},
      {"full disk, store closed", Disk::Full, false, false},
      {"full disk, game killed", Disk::Full, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int code = withOwnDisk([&] {
      if (c.killedWithValuesInTheLog) {
        leaveValuesInTheLogOnly([this] { return openStoreAt(file()); });
      } else {
        auto store = openStoreAt(file());
        store->setInt("cash", 777);
        store->setString("name", "rider");
      }
      const std::string mainBytes = readBytes(file());
      makeUnwritable(c.disk);
      lines_.clear();
      warnings_.clear();

      int failures = 0;
      auto check = [&failures](bool ok, const char* what) {
        if (!ok) std::fprintf(stderr, "child check failed: %s\n", what), ++failures;
      };
      auto store = openStoreAt(file());
      check(store->getInt("cash") == 777, "saved cash shows");
      check(store->getString("name") == "rider", "saved name shows");
      if (!c.writesAreTried) {
        check(store->isReadOnly(), "the store says it is read-only");
        check(warnings_.size() == 1, "exactly one warning");
        check(logged({file().string(), "changes made in this session will not be kept"}), "the warning says why");
      }
      store->setInt("cash", 5);
      store->setInt("cash", 6);
      check(store->getInt("cash") == 6, "a change shows for this session");
      check(warnings_.size() == 1, "one warning in all");
      store.reset();
      if (!c.writesAreTried) check(readBytes(file()) == mainBytes, "the file is untouched");
      if (failures != 0)
        for (const auto& line : lines_) std::fprintf(stderr, "log: %s\n", line.c_str());
      return failures == 0 ? 0 : 1;
    });
    if (code == 77) GTEST_SKIP() << "this machine does not allow a tmpfs mount in a mount namespace";
    EXPECT_EQ(code, 0) << "see the child's failed checks above";
  }
}

}  // namespace
}  // namespace ss::testing
