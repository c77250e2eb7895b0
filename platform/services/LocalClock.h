#pragma once
// The device's local date and time, as a service so that code depending on the
// calendar (the daily bonus) can be tested on any chosen day:
// `world.service<ss::LocalClock>()`. The desktop reads the system clock in the
// local time zone; tests set the date by hand.

#include <string>

namespace ss {

/// A local calendar date and wall-clock time.
struct LocalDateTime {
  int year = 1970;
  int month = 1;   ///< 1..12
  int day = 1;     ///< day of the month, 1..31
  int hour = 0;    ///< 0..23
  int minute = 0;  ///< 0..59
  int second = 0;  ///< 0..60

  bool operator==(const LocalDateTime&) const = default;
};

/// Text form "YYYY-MM-DD HH:MM:SS", read back by parseLocalDateTime.
std::string formatLocalDateTime(const LocalDateTime& when);
/// Reads the text form of formatLocalDateTime; false (and `out` untouched) when the
/// text is not one, or names a month, day or time of day that does not exist.
bool parseLocalDateTime(const std::string& text, LocalDateTime& out);

class LocalClock {
 public:
  virtual ~LocalClock() = default;
  /// The current local date and time.
  virtual LocalDateTime now() const = 0;
};

/// The system clock in the local time zone.
class SystemLocalClock : public LocalClock {
 public:
  LocalDateTime now() const override;
};

/// Tests: a clock that shows whatever `current` is set to.
class FixedLocalClock : public LocalClock {
 public:
  explicit FixedLocalClock(LocalDateTime when = {}) : current(when) {}
  LocalDateTime now() const override { return current; }
  LocalDateTime current;
};

}  // namespace ss
