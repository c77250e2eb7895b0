#include "platform/web/CurlWebClient.h"

#include <curl/curl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include "platform/web/PictureCodec.h"

namespace ss::web {

namespace {

// Feeds and pictures are small; an answer larger than this is refused rather than held.
constexpr std::size_t kMaxBodyBytes = 32u * 1024u * 1024u;

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* body = static_cast<std::vector<std::uint8_t>*>(user);
  if (body->size() + size * count > kMaxBodyBytes) return 0;  // libcurl ends the transfer with a write error
  body->insert(body->end(), reinterpret_cast<std::uint8_t*>(data), reinterpret_cast<std::uint8_t*>(data) + size * count);
  return size * count;
}

std::string statusText(long status) {
  switch (status) {
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Error";
  }
}

}  // namespace

CurlWebClient::CurlWebClient(WebTimeouts timeouts) : timeouts_(timeouts) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  worker_ = std::thread([this] { run(); });
}

CurlWebClient::~CurlWebClient() {
  std::deque<std::shared_ptr<Download>> dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    dropped.swap(queue_);
  }
  wake_.notify_all();
  worker_.join();
  for (auto& d : dropped) d->finish(0, {}, {}, "download cancelled: the web client is shutting down");
  curl_global_cleanup();
}

bool CurlWebClient::networkReachable() {
  if (reachableOverride_) return *reachableOverride_;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool reachable = false;
  for (ifaddrs* a = list; a && !reachable; a = a->ifa_next) {
    if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP) || !(a->ifa_flags & IFF_RUNNING)) continue;
    reachable = a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6;
  }
  freeifaddrs(list);
  return reachable;
}

DownloadHandle CurlWebClient::downloadText(const std::string& url) { return enqueue(url, false); }

DownloadHandle CurlWebClient::downloadPicture(const std::string& url) { return enqueue(url, true); }

DownloadHandle CurlWebClient::enqueue(const std::string& url, bool picture) {
  auto download = std::make_shared<Download>(url, picture);
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(download);
  }
  wake_.notify_all();
  return download;
}

void CurlWebClient::waitForDownloads() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

Picture CurlWebClient::decodePicture(const std::vector<std::uint8_t>& bytes, std::string& error) {
  return decodePictureBytes(bytes, error);
}

bool CurlWebClient::writeJpeg(const Picture& picture, const std::filesystem::path& file, int quality, std::string& error) {
  return writeJpegFile(picture, file, quality, error);
}

void CurlWebClient::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) break;
    std::shared_ptr<Download> next = queue_.front();
    queue_.pop_front();
    busy_ = true;
    lock.unlock();
    perform(*next);
    lock.lock();
    busy_ = false;
    if (queue_.empty()) idle_.notify_all();
  }
  busy_ = false;
  idle_.notify_all();
}

void CurlWebClient::perform(Download& download) const {
  CURL* curl = curl_easy_init();
  if (!curl) {
    download.finish(0, {}, {}, "download could not start: libcurl did not initialise");
    return;
  }
  std::vector<std::uint8_t> body;
  char curlError[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, download.url().c_str());
  // Addresses come from feeds on the web: only HTTP and HTTPS, for redirects too, so a
  // feed cannot make the game read local files or speak other protocols.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts_.connectSeconds * 1000.0));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeouts_.totalSeconds * 1000.0));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, curlError);
  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);

  std::string error;
  if (code != CURLE_OK) {
    error = curl_easy_strerror(code);
    if (curlError[0] != '\0') error += std::string(": ") + curlError;
  } else if (status >= 400) {
    error = "HTTP " + std::to_string(status) + " " + statusText(status);
  }
  Picture picture;
  if (error.empty() && download.wantsPicture()) picture = decodePictureBytes(body, error);
  download.finish(status, std::move(body), std::move(picture), std::move(error));
}

}  // namespace ss::web
