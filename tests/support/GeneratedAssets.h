#pragma once
// Checks that committed asset files are exactly what their generator in tools/ writes:
// the generator runs into a fresh folder and the two folders are compared file by file.

#include <filesystem>
#include <string>
#include <vector>

namespace ss::testing {

struct GeneratorRun {
  int exitCode = -1;
  std::vector<std::string> generated;  ///< File names the generator wrote (sorted).
  std::vector<std::string> differing;  ///< Written, but not the same bytes as the committed file.
  std::vector<std::string> missing;    ///< Written, but not committed.
  std::vector<std::string> stale;      ///< Committed with `extension`, but no longer written.
};

/// Runs `python3 tools/<script> <fresh folder>` from the source tree and compares what it wrote
/// with `committed`. Committed files are checked for staleness only when they end in `extension`.
GeneratorRun runGenerator(const std::string& script, const std::filesystem::path& committed,
                          const std::string& extension);

}  // namespace ss::testing
