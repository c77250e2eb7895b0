#pragma once
// The web client of the program: libcurl's multi interface on one worker thread
// runs a few downloads at once, the rest wait their turn in the order asked for,
// and a second worker decodes the pictures so transfers never wait on decoding.
// Every download is bounded by a connect time-out, a low-speed time-out and a
// whole-transfer time-out. Destroying the client does not wait for any server:
// transfers under way are dropped at once and fail as cancelled.

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/web/PictureCodec.h"
#include "platform/web/WebClient.h"

typedef void CURLM;

namespace ss::web {

class CurlWebClient : public WebClient, public DownloadRunner {
 public:
  /// Downloads under way at the same time; later ones wait for a free place.
  static constexpr int kDefaultParallelDownloads = web::kDefaultParallelDownloads;

  explicit CurlWebClient(WebTimeouts timeouts = {}, int parallelDownloads = kDefaultParallelDownloads);
  /// Returns at once whatever the servers do: downloads not yet finished, under way
  /// or waiting, finish with the error "download cancelled: ...". Only a picture being
  /// decoded at that moment is finished first (bounded by the picture size limit).
  ~CurlWebClient() override;
  CurlWebClient(const CurlWebClient&) = delete;
  CurlWebClient& operator=(const CurlWebClient&) = delete;

  /// An interface other than loopback is up with an address; or the value set by `setReachable`.
  bool networkReachable() override;
  DownloadHandle downloadText(const std::string& url) override;
  DownloadHandle downloadPicture(const std::string& url) override;
  /// Starts a download made elsewhere (DeferredWebClient), as downloadText/downloadPicture do.
  void run(std::shared_ptr<Download> download) override;
  void waitForDownloads() override;
  /// Blocks until `download`, one of this client's, has finished (tests).
  void waitFor(const Download& download);
  /// Safe from any thread (see PictureCodec.h).
  Picture decodePicture(const std::vector<std::uint8_t>& bytes, std::string& error) override;
  /// Safe from any thread (see PictureCodec.h).
  bool writeJpeg(const Picture& picture, const std::filesystem::path& file, int quality, std::string& error) override;

  /// Fixes what `networkReachable` answers (tests); nullopt asks the system again.
  void setReachable(std::optional<bool> reachable) { reachableOverride_ = reachable; }

 private:
  struct Transfer;
  struct Decoded {
    std::shared_ptr<Download> download;
    long status = 0;
    std::vector<std::uint8_t> body;
  };

  void runTransfers();
  void runDecoder();
  void start(std::shared_ptr<Download> download, std::deque<std::unique_ptr<Transfer>>& active);
  void complete(Transfer& transfer, int code);
  /// Marks `download` done under the lock, so waiters never miss it.
  void finish(Download& download, long status, std::vector<std::uint8_t> body, Picture picture, std::string error);

  WebTimeouts timeouts_;
  int parallelDownloads_;
  std::optional<bool> reachableOverride_;
  CURLM* multi_ = nullptr;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::shared_ptr<Download>> queue_;  // waiting for a place
  int transferring_ = 0;                         // under way in `multi_`
  std::deque<Decoded> decodeQueue_;              // downloaded pictures waiting for the decoder
  bool decoding_ = false;
  bool stopping_ = false;

  std::thread transfers_;
  std::thread decoder_;
};

}  // namespace ss::web
