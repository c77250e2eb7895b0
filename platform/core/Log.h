#pragma once
// The engine log: every diagnostic line the engine and the game write.
// Lines go to standard error and are kept in memory so tests can read them.

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace ss {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  void info(const std::string& text) { write(LogLevel::Info, text); }
  void warning(const std::string& text) { write(LogLevel::Warning, text); }
  void error(const std::string& text) { write(LogLevel::Error, text); }
  void write(LogLevel level, const std::string& text);

  /// Kept lines, oldest first (bounded to the last `capacity()` lines).
  const std::deque<LogLine>& lines() const { return lines_; }
  /// True when some kept line equals `text` exactly.
  bool contains(const std::string& text) const;
  /// True when some kept line contains `fragment`.
  bool containsFragment(const std::string& fragment) const;
  /// How many kept lines equal `text` exactly.
  std::size_t count(const std::string& text) const;
  void clear() { lines_.clear(); }

  /// Whether lines are echoed to standard error (on by default).
  void setEcho(bool echo) { echo_ = echo; }
  /// Echo only lines at or above `level` (every line by default).
  void setEchoLevel(LogLevel level) { echoLevel_ = level; }
  std::size_t capacity() const { return capacity_; }

 private:
  std::deque<LogLine> lines_;
  std::size_t capacity_ = 20000;
  bool echo_ = true;
  LogLevel echoLevel_ = LogLevel::Info;
};

}  // namespace ss
