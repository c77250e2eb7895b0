// The preference store opening damaged files. The input is the store file, optionally
// followed by "\n--wal--\n" and the bytes of its write-ahead log. Whatever the bytes, the
// store opens (fresh, read, or from memory), reads and writes, and closes.

#include "platform/prefs/PreferenceStore.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto folder = ss::fuzz::scratchFolder() / "prefs";
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  std::filesystem::create_directories(folder);
  const auto file = folder / "progress.db";
  const auto [mainBytes, logBytes] =
      ss::fuzz::splitAt(std::string_view(reinterpret_cast<const char*>(data), size), "\n--wal--\n");
  ss::fuzz::writeFile(file, mainBytes);
  if (!logBytes.empty()) ss::fuzz::writeFile(file.string() + "-wal", logBytes);

  {
    auto store = ss::PreferenceStore::open(file, {});
    (void)store->getInt("CashPref");
    (void)store->getString("Monster_First_TimeDate");
    store->setInt("CashPref", store->getInt("CashPref") + 10);
    store->setString("note", "fuzz");
    store->flush();
    ss::fuzz::require(store->getString("note") == "fuzz", "a value written reads back");
  }
  // Whatever happened, the next open finds a usable store and keeps what was written.
  auto again = ss::PreferenceStore::open(file, {});
  if (again->isPersistent()) ss::fuzz::require(again->getString("note") == "fuzz", "a saved value survives a reopen");
  return 0;
}
