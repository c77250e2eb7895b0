// A store file the game cannot read is set aside with its bytes intact, the game starts
// with an empty store, and a file that cannot be used at all leaves the game running
// from memory.

#include <chrono>
#include <functional>
#include <ostream>
#include <random>
#include <string>

#include "platform/prefs/DamagedStoreFile.h"
#include "tests/platform/prefs/StoreTestFolder.h"

namespace ss::testing {
namespace {

using PreferenceStoreDamage = StoreTestFolder;

// One way for a store file to be unusable. makeFile must leave a non-empty file at the path it is
// given, since the test compares those bytes after the move.
struct DamageCase {
  const char* name;
  const char* reasonFragment;  // part of the reason the log line gives
  std::function<void(const std::filesystem::path&)> makeFile;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const DamageCase& damage, std::ostream* out) { *out << damage.name; }

// The store goes out of scope on return, so the caller can overwrite the file with no store open
// on it. The keys include level.1, which the test later expects to be gone.
void writeRealStore(const std::filesystem::path& file) {
  auto store = PreferenceStore::open(file, {});
  for (int i = 0; i < 50; ++i) store->setInt("level." + std::to_string(i), i);
}

// Appends whole copies and then cuts to size: "garbage!" for 100 bytes makes 13 copies, 104 bytes,
// trimmed by 4. The pattern must not be empty, or the loop would never reach the size.
std::string repeated(const std::string& pattern, std::size_t size) {
  std::string bytes;
  while (bytes.size() < size) bytes += pattern;
  bytes.resize(size);
  return bytes;
}

// Added to hand-made tables so that they pass as a store of the current layout. The open then gets
// as far as checking columns and rows, which is what those cases are about.
constexpr const char* kOurIds = "PRAGMA application_id = 1397968978; PRAGMA user_version = 1;";

// The folder fixture is already a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class DamagedStoreFiles : public StoreTestFolder, public ::testing::WithParamInterface<DamageCase> {};

// Each case goes through two opens. The first must move the bad file aside, report it and give a
// working empty store; the second must find that new store healthy and stay silent.
TEST_P(DamagedStoreFiles, AreSetAsideWithTheirBytesAndTheStoreStartsEmpty) {
  GetParam().makeFile(storeFile());
  // Read before the store opens, because afterwards this path holds the fresh store.
  const std::string damagedBytes = readBytes(storeFile());
  ASSERT_FALSE(damagedBytes.empty());

  {
    auto store = openStore();
    const auto moved = damagedFiles();
    // Must hold before moved.front() is used below.
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(logged({storeFile().string(), moved.front().string(), GetParam().reasonFragment}))
        << (lines_.empty() ? std::string("no log line") : lines_.front());
    EXPECT_EQ(readBytes(moved.front()), damagedBytes) << "the damaged file keeps its old bytes";
    ASSERT_EQ(warnings_.size(), 1u) << "the player sees that the save was set aside";
    EXPECT_NE(warnings_.front().find("moved the damaged save aside to " + moved.front().string()), std::string::npos);

    EXPECT_TRUE(store->isPersistent());
    // In the cases built from a real store, level.1 was saved before the damage, so finding it
    // would mean old data leaked into the new store.
    EXPECT_FALSE(store->hasKey("level.1"));
    EXPECT_EQ(store->getInt("level.1"), 0);
    store->setInt("cash", 75);
    EXPECT_EQ(store->getInt("cash"), 75);
  }

  // The block above has closed the first store. Clearing the log here means that the last check
  // sees only what the second open wrote.
  lines_.clear();
  auto reopened = openStore();
  EXPECT_EQ(reopened->getInt("cash"), 75) << "the fresh store works";
  EXPECT_EQ(damagedFiles().size(), 1u) << "a second open does not move anything again";
  // GoogleTest evaluates the streamed text only when the check fails, so front() is not called on
  // an empty list.
  EXPECT_TRUE(lines_.empty()) << lines_.front();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedStoreFiles,
    ::testing::Values(
        DamageCase{"RandomBytesFromTheStart", "not a database",
                   [](const std::filesystem::path& file) {
                     // A fixed seed gives the same bytes on every run, so a failure can be
                     // repeated.
                     std::mt19937 random(7);
                     std::string bytes(8192, '\0');
                     for (auto& byte : bytes) byte = static_cast<char>(random() & 0xff);
                     writeBytes(file, bytes);
                   }},
        DamageCase{"GarbageOverTheHeaderOfARealStore", "not a database",
                   [](const std::filesystem::path& file) {
                     writeRealStore(file);
                     // An SQLite file starts with a 100-byte header. With its opening signature
                     // gone, SQLite does not take the file for a database.
                     writeBytes(file, repeated("garbage!", 100));
                   }},
        DamageCase{"GarbageOverTheTablePageOfARealStore", "malformed",
                   [](const std::filesystem::path& file) {
                     writeRealStore(file);
                     // With SQLite's default page size of 4096 bytes, the second page starts at
                     // this offset. The header and schema on the first page stay intact, so the
                     // damage shows only when the table is read.
                     writeBytes(file, repeated("garbage!", 4096), 4096);
                   }},
        DamageCase{"AnotherProgramsDatabase", "not a preference store",
                   [](const std::filesystem::path& file) {
                     // A sound SQLite database that never sets application_id, so it must be
                     // refused for not being ours and not for being broken.
                     rawExecute(file,
                                "CREATE TABLE scores (name TEXT, points INTEGER);"
                                "INSERT INTO scores VALUES ('ada', 3);");
                   }},
        DamageCase{"ANewerLayoutVersion", "layout version 2",
                   [](const std::filesystem::path& file) {
                     // Columns and application_id are right and only user_version is one too high,
                     // so the version alone must cause the refusal.
                     rawExecute(file,
                                "CREATE TABLE prefs (key TEXT PRIMARY KEY, int_value INTEGER, text_value TEXT);"
                                "PRAGMA application_id = 1397968978; PRAGMA user_version = 2;");
                   }},
        DamageCase{"ATableWithWrongColumns", "wrong columns",
                   [](const std::filesystem::path& file) {
                     // A single value column stands where int_value and text_value are expected,
                     // under a valid id and version.
                     rawExecute(file, std::string("CREATE TABLE prefs (key TEXT PRIMARY KEY, value);") + kOurIds);
                   }},
        DamageCase{"AnIntegerBeyond32Bits", "beyond 32 bits",
                   [](const std::filesystem::path& file) {
                     // The number is 2 to the power of 40. SQLite's 64-bit integers hold it, but
                     // its low 32 bits are all zero, so cutting it down would silently turn the
                     // value into 0.
                     rawExecute(file, std::string("CREATE TABLE prefs (key TEXT PRIMARY KEY, int_value INTEGER, "
                                                  "text_value TEXT);"
                                                  "INSERT INTO prefs VALUES ('cash', 1099511627776, NULL);") +
                                          kOurIds);
                   }},
        DamageCase{"ARowWithBothValues", "no valid value",
                   [](const std::filesystem::path& file) {
                     // Filling both value columns leaves the type of the key unclear, so the row
                     // counts as damage instead of one column winning.
                     rawExecute(file, std::string("CREATE TABLE prefs (key TEXT PRIMARY KEY, int_value INTEGER, "
                                                  "text_value TEXT);"
                                                  "INSERT INTO prefs VALUES ('cash', 5, 'five');") +
                                          kOurIds);
                   }}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST_F(PreferenceStoreDamage, SettingAsideNeverReplacesAnEarlierDamagedFile) {
  const auto file = folder_ / "prefs.db";
  // Both calls get this same time, which forces the second move to want a name that is already
  // taken.
  const auto now = std::chrono::system_clock::from_time_t(1700000000);  // 2023-11-14 22:13:20 UTC
  // The contents are plain tagged text, not databases. The function under test is called directly
  // and has only to move the three files, and the tags show later which set each one came from.
  auto makeDamaged = [&](const std::string& tag) {
    writeBytes(file, "main " + tag);
    writeBytes(file.string() + "-wal", "wal " + tag);
    writeBytes(file.string() + "-shm", "shm " + tag);
  };

  makeDamaged("first");
  const SetAsideResult first = setAsideDamagedStoreFile(file, now);
  ASSERT_TRUE(first.moved) << first.error;
  EXPECT_EQ(first.movedTo, folder_ / "prefs.db.damaged-20231114-221320");

  makeDamaged("second");
  // The stamped name now exists, so a counter is added and the first set stays as it was.
  const SetAsideResult second = setAsideDamagedStoreFile(file, now);
  ASSERT_TRUE(second.moved) << second.error;
  EXPECT_EQ(second.movedTo, folder_ / "prefs.db.damaged-20231114-221320-2");

  // The tag is a C string here, so the expected text starts from a std::string; adding two C
  // strings would not compile.
  for (const auto& [moved, tag] : {std::pair{first.movedTo, "first"}, std::pair{second.movedTo, "second"}}) {
    EXPECT_EQ(readBytes(moved), std::string("main ") + tag);
    // SQLite looks for a log under the database's own name plus -wal. If the log kept its old
    // name, the moved file would lose the changes held there, and a new store would find a log
    // that is not its own.
    EXPECT_EQ(readBytes(moved.string() + "-wal"), std::string("wal ") + tag) << "the log moves with its file";
    EXPECT_EQ(readBytes(moved.string() + "-shm"), std::string("shm ") + tag);
  }
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_FALSE(std::filesystem::exists(file.string() + "-wal"));
}

TEST_F(PreferenceStoreDamage, DamageFoundTwiceKeepsBothDamagedFiles) {
  writeBytes(storeFile(), repeated("first damage ", 4096));
  // The returned store is dropped at the end of this statement, so it is closed before the next
  // write damages the fresh file.
  openStore();
  writeBytes(storeFile(), repeated("second damage ", 4096));
  openStore();
  const auto moved = damagedFiles();
  ASSERT_EQ(moved.size(), 2u);
  const std::string a = readBytes(moved[0]);
  const std::string b = readBytes(moved[1]);
  EXPECT_NE(a, b);
  // The two files are matched by content in either order, so the test does not depend on how
  // damagedFiles sorts them.
  EXPECT_TRUE(a.starts_with("first damage") || b.starts_with("first damage"));
  EXPECT_TRUE(a.starts_with("second damage") || b.starts_with("second damage"));
}

// When no file can be used, the game still plays: values live in memory, every write says
// it was not saved, nothing on disk is touched.
TEST_F(PreferenceStoreDamage, AStoreWithoutAUsableFileRunsFromMemory) {
  // Each case puts something in the way of the store file: a plain file where its folder should
  // be, or a folder at the path itself.
  struct Case {
    const char* name;
    std::filesystem::path file;
    std::filesystem::path blocker;  // what stands in the way; left as it was
    bool blockerIsFolder;
    const char* reasonFragment;
  };
  const Case cases[] = {
      {"parent is a plain file", folder_ / "blocker" / "prefs.db", folder_ / "blocker", false,
       "cannot create the folder"},
      {"store path is a folder", folder_ / "folder.db", folder_ / "folder.db", true, "cannot open the store file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Lines from the previous case would otherwise satisfy this case's log checks.
    lines_.clear();
    if (c.blockerIsFolder) {
      // Creates the blocking folder as well as the one inside it; the inner folder later shows
      // that nothing was cleared away.
      std::filesystem::create_directories(c.blocker / "inside");
    } else {
      writeBytes(c.blocker, "not a folder");
    }

    auto store = openStoreAt(c.file);
    EXPECT_FALSE(store->isPersistent());
    EXPECT_TRUE(logged({c.reasonFragment, "kept in memory only"}));
    store->setInt("cash", 9);
    store->setString("name", "rider");
    EXPECT_EQ(store->getInt("cash"), 9);
    EXPECT_EQ(store->getString("name"), "rider");
    // Two different keys were written and neither could be saved, so both are still waiting.
    EXPECT_EQ(store->pendingWrites(), 2u);
    EXPECT_TRUE(logged({"'cash'", "memory only"}));
    // With no file behind the store, a flush must simply return and leave the values waiting.
    store->flush();
    // Destroying the store is what brings out the closing report of unsaved keys, so this comes
    // before the check for it.
    store.reset();
    EXPECT_TRUE(logged({"2 change(s) that could not be saved", "'cash'", "'name'"}));

    if (c.blockerIsFolder) {
      EXPECT_TRUE(std::filesystem::is_directory(c.blocker / "inside"));
    } else {
      EXPECT_EQ(readBytes(c.blocker), "not a folder");
    }
  }
}

}  // namespace
}  // namespace ss::testing
