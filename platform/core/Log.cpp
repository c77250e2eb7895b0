/*
 * Keeps diagnostic lines in a bounded queue, can echo them to standard error, and answers searches
 * over the lines still held.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace ss {

void Log::write(LogLevel level, const std::string& text) {
  lines_.push_back({level, text});
  // One removal is enough, as each write adds one line: with a capacity of 20000, the 20001st
  // pushes out the first.
  if (lines_.size() > capacity_) lines_.pop_front();
  // The level filters only the echo; lines below it are still kept.
  if (echo_ && level >= echoLevel_) {
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%s\n", prefix, text.c_str());
  }
}

bool Log::contains(const std::string& text) const {
  return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; });
}

bool Log::containsFragment(const std::string& fragment) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; });
}

std::size_t Log::count(const std::string& text) const {
  return static_cast<std::size_t>(
      std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}

}  // namespace ss
