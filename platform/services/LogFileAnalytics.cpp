/*
 * Appends timestamped events to a log file opened on the first event; if that open fails, it is
 * reported once and later events are dropped.
 */
#include "platform/services/LogFileAnalytics.h"

#include <ctime>

namespace ss {

LogFileAnalytics::LogFileAnalytics(std::filesystem::path file, std::function<void(const std::string&)> log)
    : file_(std::move(file)), log_(std::move(log)) {}

void LogFileAnalytics::designEvent(const std::string& event) {
  if (failed_) return;
  if (!out_.is_open()) {
    std::error_code ec;
    // The error code form does not throw; if the folder could not be made, the open below fails
    // and reports it.
    std::filesystem::create_directories(file_.parent_path(), ec);
    out_.open(file_, std::ios::app);
    if (!out_) {
      failed_ = true;
      if (log_) log_("analytics: cannot write " + file_.string() + "; design events are not recorded");
      return;
    }
  }
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
  // One short line per event, flushed so a crash keeps what was reported.
  out_ << stamp << '\t' << event << '\n' << std::flush;
}

}  // namespace ss
