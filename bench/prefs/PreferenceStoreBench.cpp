// Cost of the preference store's operations on a real file in a temporary folder:
// one committed write (what a level end pays per key), a flush, and opening a store
// with a given number of keys (part of start-up).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/prefs/PreferenceStore.h"

namespace {

/// A temporary folder removed when the benchmark ends.
class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ss-prefs-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~BenchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  std::filesystem::path file() const { return path_ / "prefs.db"; }

 private:
  std::filesystem::path path_;
};

void SetIntCommitted(benchmark::State& state) {
  BenchFolder folder;
  auto store = ss::PreferenceStore::open(folder.file(), {});
  std::int32_t value = 0;
  for (auto _ : state) store->setInt("cash", ++value);  // a new value each time, so each is written
}
BENCHMARK(SetIntCommitted);

void SetStringCommitted(benchmark::State& state) {
  BenchFolder folder;
  auto store = ss::PreferenceStore::open(folder.file(), {});
  int round = 0;
  for (auto _ : state) store->setString("player.name", "rider " + std::to_string(++round));
}
BENCHMARK(SetStringCommitted);

void GetInt(benchmark::State& state) {
  BenchFolder folder;
  auto store = ss::PreferenceStore::open(folder.file(), {});
  store->setInt("cash", 42);
  for (auto _ : state) benchmark::DoNotOptimize(store->getInt("cash"));
}
BENCHMARK(GetInt);

void FlushAfterAWrite(benchmark::State& state) {
  BenchFolder folder;
  auto store = ss::PreferenceStore::open(folder.file(), {});
  std::int32_t value = 0;
  for (auto _ : state) {
    store->setInt("cash", ++value);
    store->flush();
  }
}
BENCHMARK(FlushAfterAWrite)->Unit(benchmark::kMicrosecond);

void OpenWithKeys(benchmark::State& state) {
  BenchFolder folder;
  {
    auto store = ss::PreferenceStore::open(folder.file(), {});
    for (int i = 0; i < state.range(0); ++i) store->setInt("key." + std::to_string(i), i);
  }
  for (auto _ : state) benchmark::DoNotOptimize(ss::PreferenceStore::open(folder.file(), {}));
}
BENCHMARK(OpenWithKeys)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
