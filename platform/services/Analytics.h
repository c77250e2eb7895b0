#pragma once
// The analytics service: the game reports named design events (colon-separated texts).

#include <string>
#include <vector>

namespace ss {

class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void designEvent(const std::string& event) = 0;
};

/// A double for tests: keeps every event in order.
class RecordingAnalytics : public Analytics {
 public:
  void designEvent(const std::string& event) override { events.push_back(event); }
  int count(const std::string& event) const {
    int n = 0;
    for (const auto& e : events) n += e == event;
    return n;
  }
  std::vector<std::string> events;
};

}  // namespace ss
