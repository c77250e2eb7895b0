// flush(): what was written reaches the main database file itself, not only its log.

#include <string>

#include "tests/platform/prefs/StoreTestFolder.h"

namespace ss::testing {
namespace {

using PreferenceStoreFlush = StoreTestFolder;

TEST_F(PreferenceStoreFlush, FlushMovesWrittenValuesIntoTheMainFile) {
  auto store = openStore();
  store->setInt("cash", 1234);
  const auto wal = std::filesystem::path(storeFile().string() + "-wal");
  ASSERT_TRUE(std::filesystem::exists(wal)) << "writes go through the write-ahead log";
  EXPECT_FALSE(intInMainFileOnly(storeFile(), "cash").has_value()) << "before flush the value lives in the log";

  store->flush();
  EXPECT_EQ(intInMainFileOnly(storeFile(), "cash"), 1234);
  EXPECT_EQ(std::filesystem::file_size(wal), 0u) << "the log was emptied";

  // The store goes on writing normally after a flush.
  store->setInt("cash", 4321);
  store->flush();
  EXPECT_EQ(intInMainFileOnly(storeFile(), "cash"), 4321);
  EXPECT_EQ(store->getInt("cash"), 4321);
  EXPECT_TRUE(lines_.empty()) << lines_.front();
}

}  // namespace
}  // namespace ss::testing
