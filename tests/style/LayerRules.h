#pragma once
// The include rule of docs/layers.md: a table of which source folder may include which,
// and a walk over a source tree that lists every quoted include the table does not allow.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace ss::layers {

/// Folder -> the folders (or "x/*" patterns) it may include besides itself.
using Table = std::map<std::string, std::vector<std::string>>;

/// Reads the rows "| folder | a, b, c |" of a markdown table; the header row and the
/// separator row are skipped.
Table parseTable(const std::string& markdown);

/// The folder a file belongs to, by its path from the tree's root: "platform/ui/X.h" ->
/// "platform/ui", "game/GameTypes.h" -> "game", "app/main.cpp" -> "app".
std::string folderOf(const std::string& relativePath);

/// True when `from` may include a file of `to` under `table`.
bool allows(const Table& table, const std::string& from, const std::string& to);

struct Violation {
  std::string file;  // relative to the root
  int line = 0;
  std::string include;
  std::string why;
};

/// Every quoted include under root/<top> for each of `tops` that the table does not allow.
std::vector<Violation> check(const std::filesystem::path& root, const Table& table,
                             const std::vector<std::string>& tops = {"platform", "game", "app"});

/// "file:line: #include "x" (why)", one violation per line.
std::string describe(const std::vector<Violation>& violations);

}  // namespace ss::layers
