/*
 * Turns a markdown table into a map from folder to permitted folders and tests the quoted includes
 * of a source tree against it. The table from parseTable is handed to check, which reduces both
 * the including file and the included path to a folder with folderOf and lets allows decide. A
 * folder always may include itself; beyond that, a folder without a row may include nothing.
 * Nothing is kept between calls except constants.
 */
#include "tests/style/LayerRules.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

namespace ss::layers {
namespace {

// Backticks are stripped along with blanks, so a folder written as code in the table compares
// equal to the plain name.
std::string trim(const std::string& s) {
  const auto begin = s.find_first_not_of(" \t`");
  if (begin == std::string::npos) return {};
  const auto end = s.find_last_not_of(" \t`");
  return s.substr(begin, end - begin + 1);
}

// The row must not be empty and must start with '|'. "| a | b, c |" gives "a" and "b, c"; the
// closing '|' adds no further cell.
std::vector<std::string> cells(const std::string& row) {
  std::vector<std::string> out;
  std::string cell;
  std::istringstream in(row.substr(1));  // after the leading '|'
  while (std::getline(in, cell, '|')) out.push_back(trim(cell));
  return out;
}

bool matches(const std::string& pattern, const std::string& folder) {
  if (pattern.size() > 2 && pattern.compare(pattern.size() - 2, 2, "/*") == 0) {
    const std::string prefix = pattern.substr(0, pattern.size() - 1);  // "game/"
    return folder.size() > prefix.size() && folder.compare(0, prefix.size(), prefix) == 0;
  }
  return pattern == folder;
}

// The row of `folder`: its own, or else a pattern row ("game/*") that covers it.
const std::vector<std::string>* rowOf(const Table& table, const std::string& folder) {
  // An exact row wins over a pattern, so one folder can have its own rule. The returned pointer
  // points into the table and is valid only as long as the table is.
  if (const auto exact = table.find(folder); exact != table.end()) return &exact->second;
  for (const auto& [pattern, allowed] : table)
    if (matches(pattern, folder)) return &allowed;
  return nullptr;
}

}  // namespace

Table parseTable(const std::string& markdown) {
  Table table;
  std::istringstream in(markdown);
  std::string line;
  bool header = true;
  while (std::getline(in, line)) {
    line = trim(line);
    if (line.empty() || line.front() != '|') {
      header = true;  // the next table starts with its own header
      continue;
    }
    const auto row = cells(line);
    // Tested before the header flag, so a separator never counts as the header. A row with an
    // empty first cell is skipped here too.
    if (row.empty() || row[0].find_first_not_of("-: ") == std::string::npos) continue;  // separator
    if (header) {
      header = false;
      continue;
    }
    std::vector<std::string> allowed;
    if (row.size() > 1) {
      std::istringstream list(row[1]);
      std::string entry;
      while (std::getline(list, entry, ','))
        if (!trim(entry).empty()) allowed.push_back(trim(entry));
    }
    // An empty second cell stores an empty list, which permits only the folder itself. A repeated
    // folder replaces its earlier row.
    table[row[0]] = std::move(allowed);
  }
  return table;
}

std::string folderOf(const std::string& relativePath) {
  const std::filesystem::path path(relativePath);
  std::vector<std::string> parts;
  for (const auto& part : path) parts.push_back(part.string());
  if (parts.empty()) return {};
  // Three parts are needed because the last one is the file name. Deeper folders fold into the
  // second level: "platform/ui/a/X.h" gives "platform/ui".
  if ((parts[0] == "platform" || parts[0] == "game") && parts.size() >= 3) return parts[0] + "/" + parts[1];
  return parts[0];
}

bool allows(const Table& table, const std::string& from, const std::string& to) {
  if (from == to) return true;
  const auto* row = rowOf(table, from);
  if (row == nullptr) return false;
  return std::any_of(row->begin(), row->end(), [&](const std::string& p) { return matches(p, to); });
}

std::vector<Violation> check(const std::filesystem::path& root, const Table& table,
                             const std::vector<std::string>& tops) {
  static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
  // Wider than the default tops, so an include of "tests/..." from the platform is checked even
  // when tests itself is not walked.
  static const std::vector<std::string> kSourceTops = {"platform", "game", "app", "tests"};
  std::vector<Violation> out;
  std::vector<std::filesystem::path> files;
  for (const std::string& top : tops) {
    if (!std::filesystem::is_directory(root / top)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / top)) {
      const auto ext = entry.path().extension();
      if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(entry.path());
    }
  }
  // Directory iteration has no fixed order; sorting keeps the report the same on every run.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    const std::string relative = std::filesystem::relative(file, root).generic_string();
    const std::string from = folderOf(relative);
    if (rowOf(table, from) == nullptr) {
      out.push_back({relative, 0, "", "the folder " + from + " has no row in the table"});
      continue;
    }
    std::ifstream in(file);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
      ++number;
      std::smatch m;
      if (!std::regex_search(line, m, kInclude)) continue;
      const std::string included = m[1].str();
      const auto slash = included.find('/');
      if (slash == std::string::npos) continue;  // beside the including file
      const std::string first = included.substr(0, slash);
      if (std::find(kSourceTops.begin(), kSourceTops.end(), first) == kSourceTops.end()) continue;  // a library
      const std::string to = folderOf(included);
      if (!allows(table, from, to)) out.push_back({relative, number, included, from + " may not include " + to});
    }
  }
  return out;
}

std::string describe(const std::vector<Violation>& violations) {
  std::string text;
  for (const auto& v : violations)
    text += v.file + ":" + std::to_string(v.line) + ": #include \"" + v.include + "\" (" + v.why + ")\n";
  return text;
}

}  // namespace ss::layers
