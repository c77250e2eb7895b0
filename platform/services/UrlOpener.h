#pragma once
// Opening an address in the system's browser or store app. The desktop opens it
// with xdg-open, handing the address over as one argument (never through a
// shell, so no address can run a command); tests use the recording double.

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace ss {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  /// Asks the system to open `url`; false when it could not be handed over.
  virtual bool open(const std::string& url) = 0;
  /// Asks the system to open `url` and tells `done` (on the main thread, now or on a later
  /// frame) whether the system really took it. This default answers at once with open().
  virtual void openReporting(const std::string& url, std::function<void(bool handedOver)> done) {
    const bool handedOver = open(url);
    if (done) done(handedOver);
  }
};

/// Desktop: the opener program (xdg-open) started with posix_spawnp and never waited
/// for on the main thread. Its outcome is read by poll(), once a frame: exit status 0
/// means the desktop took the address; a missing program, a failed start or another exit
/// status means it did not, and is logged. An opener still running after `settleSeconds`
/// has handed the address to an application that keeps it waiting (a browser started in
/// the foreground), which counts as taken.
class DesktopUrlOpener : public UrlOpener {
 public:
  /// `program` is looked up on PATH unless it holds a '/'; `warn` receives failures.
  explicit DesktopUrlOpener(std::string program = "xdg-open", std::function<void(const std::string&)> warn = {},
                            float settleSeconds = 3.0f);

  /// Starts the opener for a web or store address (http, https, market); false when the
  /// address is refused or the program cannot be started. A later failure is logged.
  bool open(const std::string& url) override;
  void openReporting(const std::string& url, std::function<void(bool handedOver)> done) override;
  /// Opens a local file (an absolute path) with the desktop's application for it.
  void openFileReporting(const std::filesystem::path& file, std::function<void(bool handedOver)> done);

  /// Reads the openers that have finished (or settled) and reports their outcome.
  void poll();
  /// Blocks until every opener started so far has exited; the outcomes are reported by
  /// the next poll(). For tests and shutdown, never for the frame loop.
  void waitForOpeners();
  /// Openers whose outcome has not been reported yet.
  std::size_t pending() const { return pending_.size(); }

 private:
  struct Pending {
    pid_t pid = 0;
    std::string target;
    std::function<void(bool)> done;
    std::chrono::steady_clock::time_point started;
    bool exited = false;
    int status = 0;
  };
  /// Starts the program on `target`; false (reported to `done`) when it cannot be started.
  bool start(const std::string& target, std::function<void(bool)> done);
  void report(Pending& p, bool handedOver, const std::string& why);

  std::string program_;
  std::function<void(const std::string&)> warn_;
  float settleSeconds_;
  std::vector<Pending> pending_;
  /// Openers reported as settled that are still running; reaped when they end.
  std::vector<pid_t> running_;
};

/// Tests: keeps every address asked for.
class RecordingUrlOpener : public UrlOpener {
 public:
  bool open(const std::string& url) override {
    opened.push_back(url);
    return answer;
  }
  std::vector<std::string> opened;
  /// What open() answers.
  bool answer = true;
};

}  // namespace ss
