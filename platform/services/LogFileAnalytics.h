#pragma once
// Desktop analytics: appends each design event, with a UTC timestamp, as one
// line "YYYY-MM-DDTHH:MM:SSZ<TAB>event" to a log file in the data folder.

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/services/Analytics.h"

namespace ss {

class LogFileAnalytics : public Analytics {
 public:
  /// `file` is created (with its folder) on the first event. `log` hears write failures.
  LogFileAnalytics(std::filesystem::path file, std::function<void(const std::string&)> log);
  void designEvent(const std::string& event) override;
  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
  std::function<void(const std::string&)> log_;
  std::ofstream out_;
  bool failed_ = false;
};

}  // namespace ss
