/*
 * Runs a generator script into a temporary folder, then compares the result with the committed
 * folder in two passes. The first walks the fresh output and finds names that are uncommitted or
 * whose bytes differ; the second walks the committed folder for leftovers the script no longer
 * writes.
 */
#include "tests/support/GeneratedAssets.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tests/support/TempDir.h"

namespace ss::testing {
namespace {

// Binary mode avoids newline translation, so comparing two results compares exact bytes.
std::string contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

}  // namespace

GeneratorRun runGenerator(const std::string& script, const std::filesystem::path& committed,
                          const std::string& extension) {
  GeneratorRun run;
  TempDir out("steelshift-generated");
  const std::filesystem::path tools = std::filesystem::path(STEELSHIFT_TEST_ASSET_DIR).parent_path() / "tools";
  // The generator is not ours to sanitize: a sanitizer build's preloaded runtime stays out of it.
  const std::string command =
      "env -u LD_PRELOAD python3 " + quoted(tools / script) + " " + quoted(out.path()) + " > /dev/null";
  // On Linux this is a wait status, so a script exiting with 1 gives 256; any nonzero value
  // returns early with all lists empty.
  run.exitCode = std::system(command.c_str());
  if (run.exitCode != 0) return run;
  for (const auto& entry : std::filesystem::directory_iterator(out.path())) {
    const std::string name = entry.path().filename().string();
    run.generated.push_back(name);
    const std::filesystem::path mine = committed / name;
    if (!std::filesystem::exists(mine))
      run.missing.push_back(name);
    else if (contents(mine) != contents(entry.path()))
      run.differing.push_back(name);
  }
  // Directory iteration has no specified order, and the binary search below needs sorted names.
  std::sort(run.generated.begin(), run.generated.end());
  for (const auto& entry : std::filesystem::directory_iterator(committed)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() == extension &&
        !std::binary_search(run.generated.begin(), run.generated.end(), name)) {
      run.stale.push_back(name);
    }
  }
  return run;
}

}  // namespace ss::testing
