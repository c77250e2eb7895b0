#pragma once
// How long this process has run, from the moment the kernel started it (before the
// dynamic loader ran): what a player waits from the launch to a screen. Header only,
// so a bare program can use it without linking the engine.

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <optional>

namespace ss {

/// Milliseconds since the process started, or nothing where the system does not say
/// (Linux and Android read it from /proc/self/stat; clock-tick resolution, 10 ms).
inline std::optional<double> millisecondsSinceProcessStart() {
  std::FILE* stat = std::fopen("/proc/self/stat", "r");
  if (stat == nullptr) return std::nullopt;
  char line[1024];
  const bool read = std::fgets(line, sizeof line, stat) != nullptr;
  std::fclose(stat);
  if (!read) return std::nullopt;
  // Field 2 (the program's name) is in parentheses and may hold spaces: count from its end.
  const char* p = line;
  for (const char* c = line; *c; ++c)
    if (*c == ')') p = c + 1;
  unsigned long long startTicks = 0;
  // After the name: state, then fields 4..21, then field 22, the start time in clock ticks.
  if (std::sscanf(p, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu",
                  &startTicks) != 1)
    return std::nullopt;
  const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  timespec now{};
  if (ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return std::nullopt;
  const double nowMs = static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
  return nowMs - static_cast<double>(startTicks) * 1000.0 / static_cast<double>(ticksPerSecond);
}

}  // namespace ss
