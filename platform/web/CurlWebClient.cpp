#include "platform/web/CurlWebClient.h"

#include <curl/curl.h>

#include <algorithm>

#include "platform/files/WorkerThreadScope.h"

namespace ss::web {

namespace {

// Feeds and pictures are small; an answer larger than this is refused rather than held.
constexpr std::size_t kMaxBodyBytes = 32u * 1024u * 1024u;

constexpr const char* kCancelled = "download cancelled: the web client is shutting down";

std::string statusText(long status) {
  switch (status) {
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    default:
      return "Error";
  }
}

// libcurl is set up once for the process and never torn down: a name lookup left
// running by a cancelled download may still use it after the client is gone.
void initialiseCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

long milliseconds(double seconds) { return static_cast<long>(std::max(seconds, 0.001) * 1000.0); }

}  // namespace

// One download under way: its easy handle and what has arrived so far.
struct CurlWebClient::Transfer {
  std::shared_ptr<Download> download;
  CURL* easy = nullptr;
  std::vector<std::uint8_t> body;
  bool tooLarge = false;
  char error[CURL_ERROR_SIZE] = {};

  static std::size_t append(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    if (transfer->body.size() + size * count > kMaxBodyBytes) {
      transfer->tooLarge = true;
      return 0;  // libcurl ends the transfer with a write error
    }
    transfer->body.insert(transfer->body.end(), reinterpret_cast<std::uint8_t*>(data),
                          reinterpret_cast<std::uint8_t*>(data) + size * count);
    return size * count;
  }
};

CurlWebClient::CurlWebClient(WebTimeouts timeouts, int parallelDownloads)
    : timeouts_(timeouts), parallelDownloads_(std::max(parallelDownloads, 1)) {
  initialiseCurl();
  multi_ = curl_multi_init();
  // The decoder reads pictures through SDL_image, which leaves SDL's per-thread error text
  // behind; both long-lived threads hold the scope so whatever SDL keeps for them goes with them.
  transfers_ = std::thread([this] {
    files::WorkerThreadScope worker;
    runTransfers();
  });
  decoder_ = std::thread([this] {
    files::WorkerThreadScope worker;
    runDecoder();
  });
}

CurlWebClient::~CurlWebClient() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  if (multi_) curl_multi_wakeup(multi_);
  changed_.notify_all();
  transfers_.join();  // drops its transfers at once (see runTransfers)
  decoder_.join();    // finishes at most the picture it is decoding
  std::deque<std::shared_ptr<Download>> waiting;
  std::deque<Decoded> undecoded;
  {
    std::lock_guard lock(mutex_);
    waiting.swap(queue_);
    undecoded.swap(decodeQueue_);
  }
  for (auto& d : waiting) finish(*d, 0, {}, {}, kCancelled);
  for (auto& d : undecoded) finish(*d.download, d.status, {}, {}, kCancelled);
  if (multi_) curl_multi_cleanup(multi_);
}

bool CurlWebClient::networkReachable() { return reachableOverride_ ? *reachableOverride_ : anyNetworkInterfaceUp(); }

DownloadHandle CurlWebClient::downloadText(const std::string& url) {
  auto download = std::make_shared<Download>(url, false);
  run(download);
  return download;
}

DownloadHandle CurlWebClient::downloadPicture(const std::string& url) {
  auto download = std::make_shared<Download>(url, true);
  run(download);
  return download;
}

void CurlWebClient::run(std::shared_ptr<Download> download) {
  bool accepted = false;
  {
    std::lock_guard lock(mutex_);
    if (!stopping_ && multi_) {
      queue_.push_back(download);
      accepted = true;
    }
  }
  if (!accepted)
    finish(*download, 0, {}, {}, multi_ ? kCancelled : "download could not start: libcurl did not initialise");
  else
    curl_multi_wakeup(multi_);
}

void CurlWebClient::waitForDownloads() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queue_.empty() && transferring_ == 0 && decodeQueue_.empty() && !decoding_; });
}

void CurlWebClient::waitFor(const Download& download) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&download] { return download.done(); });
}

Picture CurlWebClient::decodePicture(const std::vector<std::uint8_t>& bytes, std::string& error) {
  return decodePictureBytes(bytes, error);
}

bool CurlWebClient::writeJpeg(const Picture& picture, const std::filesystem::path& file, int quality,
                              std::string& error) {
  return writeJpegFile(picture, file, quality, error);
}

void CurlWebClient::finish(Download& download, long status, std::vector<std::uint8_t> body, Picture picture,
                           std::string error) {
  {
    std::lock_guard lock(mutex_);
    download.finish(status, std::move(body), std::move(picture), std::move(error));
  }
  changed_.notify_all();
}

void CurlWebClient::runTransfers() {
  std::deque<std::unique_ptr<Transfer>> active;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      if (stopping_) break;
      while (static_cast<int>(active.size()) < parallelDownloads_ && !queue_.empty()) {
        std::shared_ptr<Download> next = std::move(queue_.front());
        queue_.pop_front();
        ++transferring_;
        lock.unlock();
        start(std::move(next), active);
        lock.lock();
      }
    }
    int running = 0;
    curl_multi_perform(multi_, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      auto it =
          std::find_if(active.begin(), active.end(), [&](const auto& t) { return t->easy == message->easy_handle; });
      if (it == active.end()) continue;
      std::unique_ptr<Transfer> done = std::move(*it);
      active.erase(it);
      complete(*done, message->data.result);
    }
    // Sleeps until a socket is ready, one of libcurl's own timers is due, or
    // `curl_multi_wakeup` is called for a new download or for shutdown.
    curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
  }
  // Shutting down: drop every transfer at once. Nothing waits for a server here; a
  // name lookup still running is left to finish on its own (CURLOPT_QUICK_EXIT).
  for (auto& transfer : active) {
    curl_multi_remove_handle(multi_, transfer->easy);
    curl_easy_cleanup(transfer->easy);
    finish(*transfer->download, 0, {}, {}, kCancelled);
    std::lock_guard lock(mutex_);
    --transferring_;
  }
  changed_.notify_all();
}

void CurlWebClient::start(std::shared_ptr<Download> download, std::deque<std::unique_ptr<Transfer>>& active) {
  auto transfer = std::make_unique<Transfer>();
  transfer->download = std::move(download);
  transfer->easy = curl_easy_init();
  CURL* curl = transfer->easy;
  if (!curl) {
    finish(*transfer->download, 0, {}, {}, "download could not start: libcurl did not initialise");
    {
      std::lock_guard lock(mutex_);
      --transferring_;
    }
    changed_.notify_all();
    return;
  }
  curl_easy_setopt(curl, CURLOPT_URL, transfer->download->url().c_str());
  // Addresses come from feeds on the web: only HTTP and HTTPS, for redirects too, so a
  // feed cannot make the game read local files or speak other protocols.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // Dropping a transfer never waits for its name lookup to end.
  curl_easy_setopt(curl, CURLOPT_QUICK_EXIT, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(timeouts_.connectSeconds));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, milliseconds(timeouts_.totalSeconds));
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, std::max(timeouts_.lowSpeedBytesPerSecond, 1L));
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, std::max(timeouts_.lowSpeedSeconds, 1L));
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBodyBytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Transfer::append);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, transfer.get());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, transfer->error);
  curl_multi_add_handle(multi_, curl);
  active.push_back(std::move(transfer));
}

void CurlWebClient::complete(Transfer& transfer, int result) {
  const auto code = static_cast<CURLcode>(result);
  long status = 0;
  curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
  curl_multi_remove_handle(multi_, transfer.easy);
  curl_easy_cleanup(transfer.easy);
  transfer.easy = nullptr;

  std::string error;
  if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    error = "answer refused: larger than " + std::to_string(kMaxBodyBytes / (1024 * 1024)) + " MiB";
    transfer.body = {};  // the part that came is not worth holding
  } else if (code != CURLE_OK) {
    error = curl_easy_strerror(code);
    if (transfer.error[0] != '\0') error += std::string(": ") + transfer.error;
  } else if (status >= 400) {
    error = "HTTP " + std::to_string(status) + " " + statusText(status);
  }
  if (error.empty() && transfer.download->wantsPicture()) {
    // Decoding takes its own worker, so the other transfers keep moving meanwhile.
    {
      std::lock_guard lock(mutex_);
      decodeQueue_.push_back(Decoded{std::move(transfer.download), status, std::move(transfer.body)});
      --transferring_;
    }
    changed_.notify_all();
    return;
  }
  {
    std::lock_guard lock(mutex_);
    transfer.download->finish(status, std::move(transfer.body), {}, std::move(error));
    --transferring_;
  }
  changed_.notify_all();
}

void CurlWebClient::runDecoder() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !decodeQueue_.empty(); });
    if (stopping_) return;
    Decoded next = std::move(decodeQueue_.front());
    decodeQueue_.pop_front();
    decoding_ = true;
    lock.unlock();
    std::string error;
    Picture picture = decodePictureBytes(next.body, error);
    lock.lock();
    next.download->finish(next.status, std::move(next.body), std::move(picture), std::move(error));
    decoding_ = false;
    lock.unlock();
    changed_.notify_all();
    lock.lock();
  }
}

}  // namespace ss::web
