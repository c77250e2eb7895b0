/*
 * Converts local date-times to text and back, checking parsed text against the calendar, and reads
 * the system clock into the same struct.
 */
#include "platform/services/LocalClock.h"

#include <cstdio>
#include <ctime>

namespace ss {

namespace {

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be 1 to 12 here; parseLocalDateTime checks it before the day.
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

std::string formatLocalDateTime(const LocalDateTime& w) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", w.year, w.month, w.day, w.hour, w.minute, w.second);
  return text;
}

bool parseLocalDateTime(const std::string& text, LocalDateTime& out) {
  LocalDateTime w;
  int consumed = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &w.year, &w.month, &w.day, &w.hour, &w.minute, &w.second,
                  &consumed) != 6)
    return false;
  // Refuses trailing text: "2024-02-29 10:00:00x" has 20 characters, of which 19 are consumed.
  if (static_cast<std::size_t>(consumed) != text.size()) return false;
  if (w.month < 1 || w.month > 12) return false;
  if (w.day < 1 || w.day > daysInMonth(w.year, w.month)) return false;
  // Second 60 is let through for leap seconds.
  if (w.hour < 0 || w.hour > 23 || w.minute < 0 || w.minute > 59 || w.second < 0 || w.second > 60) return false;
  out = w;
  return true;
}

LocalDateTime SystemLocalClock::now() const {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  // std::tm counts years from 1900 and months from 0.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

}  // namespace ss
