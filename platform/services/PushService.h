#pragma once
// The push-notification service the game registers with. The desktop writes its
// start-up to a log file (it receives no notifications); tests use the recording
// double, which can also deliver an "opened" notification.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace ss {

/// How notifications that arrive while the game is in front are shown.
enum class PushInFocusDisplay { None = 0, InAppAlert = 1, Notification = 2 };

/// What the service reports when the player opens a notification (the game reads none of it).
struct PushOpenedResult {
  std::string payload;
};

class PushService {
 public:
  virtual ~PushService() = default;
  /// Begins start-up with the service's application identifier and an optional sender project number.
  virtual void startInit(const std::string& appId, const std::string& senderProjectNumber) = 0;
  /// The handler called (on the main thread) when the player opens a notification.
  virtual void setNotificationOpenedHandler(std::function<void(const PushOpenedResult&)> handler) = 0;
  /// Completes start-up.
  virtual void endInit() = 0;
  virtual void setInFocusDisplaying(PushInFocusDisplay display) = 0;
};

/// Desktop: appends each start-up step to a log file.
class LogFilePushService : public PushService {
 public:
  explicit LogFilePushService(std::filesystem::path file) : file_(std::move(file)) {}
  void startInit(const std::string& appId, const std::string& senderProjectNumber) override;
  void setNotificationOpenedHandler(std::function<void(const PushOpenedResult&)> handler) override;
  void endInit() override;
  void setInFocusDisplaying(PushInFocusDisplay display) override;

 private:
  void write(const std::string& line);
  std::filesystem::path file_;
  std::function<void(const PushOpenedResult&)> opened_;
};

/// Tests: records the calls in order and keeps the opened handler.
class RecordingPushService : public PushService {
 public:
  void startInit(const std::string& id, const std::string& sender) override {
    calls.push_back("startInit");
    appId = id;
    senderProjectNumber = sender;
  }
  void setNotificationOpenedHandler(std::function<void(const PushOpenedResult&)> handler) override {
    calls.push_back("setNotificationOpenedHandler");
    opened = std::move(handler);
  }
  void endInit() override { calls.push_back("endInit"); }
  void setInFocusDisplaying(PushInFocusDisplay display) override {
    calls.push_back("setInFocusDisplaying");
    inFocus = display;
  }
  /// The player opens a notification.
  void openNotification(const std::string& payload = "{}") {
    if (opened) opened(PushOpenedResult{payload});
  }

  std::vector<std::string> calls;
  std::string appId;
  std::string senderProjectNumber;
  PushInFocusDisplay inFocus = PushInFocusDisplay::None;
  std::function<void(const PushOpenedResult&)> opened;
};

}  // namespace ss
