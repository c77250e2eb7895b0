#pragma once
// Opening an address in the system's browser or store app. The desktop opens it
// with xdg-open, handing the address over as one argument (never through a
// shell, so no address can run a command); tests use the recording double.

#include <string>
#include <vector>

namespace ss {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  /// Asks the system to open `url`; false when it could not be handed over.
  virtual bool open(const std::string& url) = 0;
};

/// Desktop: xdg-open started with posix_spawnp, not waited for.
class DesktopUrlOpener : public UrlOpener {
 public:
  bool open(const std::string& url) override;
};

/// Tests: keeps every address asked for.
class RecordingUrlOpener : public UrlOpener {
 public:
  bool open(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
  std::vector<std::string> opened;
};

}  // namespace ss
