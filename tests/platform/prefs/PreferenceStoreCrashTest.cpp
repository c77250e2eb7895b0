// Nothing written is lost when the process dies, and a write the disk refuses is kept
// and saved later. Both run the store in a forked child process: the child is the
// "game", the test process looks at what it left behind.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "tests/platform/prefs/StoreTestFolder.h"

namespace ss::testing {
namespace {

using PreferenceStoreCrash = StoreTestFolder;

TEST_F(PreferenceStoreCrash, EveryValueSurvivesAKillRightAfterItsWrite) {
  constexpr int kRounds = 12;
  for (int round = 0; round < kRounds; ++round) {
    const int status = runInChild([&] {
      auto store = openStore();
      store->setString("note." + std::to_string(round), "round " + std::to_string(round));
      store->setInt("cash", round * 100);
      store->setInt("round", round);
      raise(SIGKILL);  // dies inside the session, store still open, no destructor run
      return 99;
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "round " << round;

    // Check after odd rounds only: after even rounds the next child finds the log the
    // killed one left and must recover it itself.
    if (round % 2 == 0) continue;
    auto store = openStore();
    EXPECT_EQ(store->getInt("round"), round);
    EXPECT_EQ(store->getInt("cash"), round * 100);
    for (int earlier = 0; earlier <= round; ++earlier) {
      EXPECT_EQ(store->getString("note." + std::to_string(earlier)), "round " + std::to_string(earlier))
          << "after round " << round;
    }
  }
  EXPECT_TRUE(damagedFiles().empty());
}

// The child limits the size of files it may write (as a full disk would), so a large
// write fails; then the limit goes and the next write saves the waiting change too.
TEST_F(PreferenceStoreCrash, AWriteTheDiskRefusesIsKeptAndSavedLater) {
  const std::string journal(512 * 1024, 'j');
  const int status = runInChild([&] {
    signal(SIGXFSZ, SIG_IGN);  // a too-large write fails with an error instead of killing us
    auto store = openStore();
    store->setInt("cash", 100);

    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    rlimit full = before;
    full.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &full);
    store->setString("journal", journal);
    if (store->getString("journal") != journal) return 10;
    if (store->pendingWrites() != 1) return 11;
    if (!logged({"could not save 'journal'", storeFile().string(), "kept in memory"})) return 12;

    setrlimit(RLIMIT_FSIZE, &before);
    store->setInt("cash", 200);
    if (store->pendingWrites() != 0) return 13;
    if (!logged({"saved 1 change(s) that failed to save earlier"})) return 14;
    return 0;
  });
  ASSERT_TRUE(WIFEXITED(status)) << "the child crashed";
  ASSERT_EQ(WEXITSTATUS(status), 0) << "failed check in the child (see the return codes above)";

  auto store = openStore();
  EXPECT_EQ(store->getInt("cash"), 200);
  EXPECT_EQ(store->getString("journal"), journal);
}

}  // namespace
}  // namespace ss::testing
