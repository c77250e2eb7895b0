#pragma once
// The web client of the program: libcurl on one worker thread, downloads served
// in the order they were asked for. Every download is bounded by a connect
// time-out and a whole-transfer time-out, so none can hang the game or shutdown.

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/web/WebClient.h"

namespace ss::web {

struct WebTimeouts {
  /// Seconds allowed to open the connection.
  double connectSeconds = 10.0;
  /// Seconds allowed for the whole download, connection included.
  double totalSeconds = 30.0;
};

class CurlWebClient : public WebClient {
 public:
  explicit CurlWebClient(WebTimeouts timeouts = {});
  /// Finishes the download under way (bounded by the time-outs) and drops the queued ones as failed.
  ~CurlWebClient() override;
  CurlWebClient(const CurlWebClient&) = delete;
  CurlWebClient& operator=(const CurlWebClient&) = delete;

  /// An interface other than loopback is up with an address; or the value set by `setReachable`.
  bool networkReachable() override;
  DownloadHandle downloadText(const std::string& url) override;
  DownloadHandle downloadPicture(const std::string& url) override;
  void waitForDownloads() override;
  Picture decodePicture(const std::vector<std::uint8_t>& bytes, std::string& error) override;
  bool writeJpeg(const Picture& picture, const std::filesystem::path& file, int quality, std::string& error) override;

  /// Fixes what `networkReachable` answers (tests); nullopt asks the system again.
  void setReachable(std::optional<bool> reachable) { reachableOverride_ = reachable; }

 private:
  DownloadHandle enqueue(const std::string& url, bool picture);
  void run();
  void perform(Download& download) const;

  WebTimeouts timeouts_;
  std::optional<bool> reachableOverride_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::shared_ptr<Download>> queue_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace ss::web
