#pragma once
// The social network the game shares through (Facebook on the phone): start-up,
// activation, sharing a link, logging in and out and app requests. Results come
// back through callbacks on the main thread. The desktop opens the network's share
// page in the browser; tests use the recording double.

#include <functional>
#include <string>
#include <vector>

namespace ss {

class UrlOpener;

/// What the network reports about a share.
struct ShareResult {
  std::string rawResult;
  /// The post's identifier; may be empty.
  std::string postId;
  /// Empty when there is none.
  std::string error;
  bool cancelled = false;
};

/// What the network reports about an app request.
struct AppRequestResult {
  std::string error;
  bool cancelled = false;
};

/// A link to share.
struct ShareLink {
  std::string contentUrl;
  std::string title;
  std::string description;
  std::string photoUrl;
};

class SocialNetwork {
 public:
  virtual ~SocialNetwork() = default;

  virtual bool isInitialized() const = 0;
  /// Starts the SDK; `onInitComplete` follows once it is done, `onHideGame(shown)` whenever
  /// its interface covers (false) or uncovers (true) the game.
  virtual void init(std::function<void()> onInitComplete, std::function<void(bool gameShown)> onHideGame) = 0;
  /// Tells the network that the app was activated (opened).
  virtual void activateApp() = 0;
  /// Makes the share dialog the network's web dialog.
  virtual void useWebShareDialog() = 0;
  virtual void shareLink(const ShareLink& link, std::function<void(const ShareResult&)> onResult) = 0;
  virtual void logInWithReadPermissions(const std::vector<std::string>& permissions) = 0;
  virtual void logOut() = 0;
  /// An app request with `message` and no recipients, filters, exclusions, limit, data or title.
  virtual void appRequest(const std::string& message, std::function<void(const AppRequestResult&)> onResult) = 0;
};

/// Desktop: sharing opens the network's share page for the link in the browser and
/// reports success with no post identifier (the web dialog tells nothing more) once the
/// opener says the browser took the page, and an error when it did not; log-in and
/// requests are not available and report so.
class DesktopSocialNetwork : public SocialNetwork {
 public:
  /// `opener` must outlive this object.
  explicit DesktopSocialNetwork(UrlOpener& opener) : opener_(opener) {}

  bool isInitialized() const override { return initialized_; }
  void init(std::function<void()> onInitComplete, std::function<void(bool)> onHideGame) override;
  void activateApp() override {}
  void useWebShareDialog() override {}
  void shareLink(const ShareLink& link, std::function<void(const ShareResult&)> onResult) override;
  void logInWithReadPermissions(const std::vector<std::string>&) override {}
  void logOut() override {}
  void appRequest(const std::string& message, std::function<void(const AppRequestResult&)> onResult) override;

  /// Called with the share page's address when no browser took it (the desktop tells the player).
  void onPageNotOpened(std::function<void(const std::string& page)> handler) { pageNotOpened_ = std::move(handler); }

  /// The share page address for `url` ("https://www.facebook.com/sharer/sharer.php?u=" + escaped url).
  static std::string sharePageFor(const std::string& url);

 private:
  UrlOpener& opener_;
  bool initialized_ = false;
  std::function<void(const std::string&)> pageNotOpened_;
};

/// Tests: records every call and keeps the callbacks so the test answers them.
class RecordingSocialNetwork : public SocialNetwork {
 public:
  bool isInitialized() const override { return initialized; }
  void init(std::function<void()> onInitComplete, std::function<void(bool)> onHideGame) override {
    calls.push_back("init");
    initComplete = std::move(onInitComplete);
    hideGame = std::move(onHideGame);
  }
  void activateApp() override { calls.push_back("activateApp"); }
  void useWebShareDialog() override { calls.push_back("useWebShareDialog"); }
  void shareLink(const ShareLink& link, std::function<void(const ShareResult&)> onResult) override {
    calls.push_back("shareLink");
    shared.push_back(link);
    shareResult = std::move(onResult);
  }
  void logInWithReadPermissions(const std::vector<std::string>& permissions) override {
    calls.push_back("logIn");
    logInPermissions = permissions;
  }
  void logOut() override { calls.push_back("logOut"); }
  void appRequest(const std::string& message, std::function<void(const AppRequestResult&)> onResult) override {
    calls.push_back("appRequest");
    requestMessages.push_back(message);
    requestResult = std::move(onResult);
  }

  /// What isInitialized answers (the test sets it, e.g. before answering init).
  bool initialized = false;
  std::vector<std::string> calls;
  std::vector<ShareLink> shared;
  std::vector<std::string> logInPermissions;
  std::vector<std::string> requestMessages;
  std::function<void()> initComplete;
  std::function<void(bool)> hideGame;
  std::function<void(const ShareResult&)> shareResult;
  std::function<void(const AppRequestResult&)> requestResult;
};

}  // namespace ss
