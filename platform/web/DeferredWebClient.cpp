/*
 * Hands each download to a runner that a worker thread opens on first use, and fails it when no
 * runner can be opened. Under `mutex_`, `submit` passes the download on, fails it or queues it in
 * `waiting_`, while `load` runs once and settles the choice by setting either `runner_` or
 * `failure_`. Picture calls and reachability bypass the runner.
 */
#include "platform/web/DeferredWebClient.h"

#include "platform/files/Files.h"
#include "platform/files/WorkerThreadScope.h"
#include "platform/files/Module.h"
#include "platform/web/PictureCodec.h"
#ifdef STEELSHIFT_CURL_LINKED
#include "platform/web/CurlWebClient.h"
#endif

namespace ss::web {

namespace {
// Looked up by text, so it must match the extern "C" function in CurlWebModule.cpp; the compiler
// notices no mismatch in name or signature.
constexpr const char* kOpenWebClientSymbol = "steelshiftOpenWebClient";
using OpenWebClientFunction = DownloadRunner* (*)(const WebTimeouts* timeouts, int parallelDownloads);
}  // namespace

DeferredWebClient::DeferredWebClient(Opener open, std::function<void(const std::string&)> log)
    : open_(std::move(open)), log_(std::move(log)) {}

DeferredWebClient::~DeferredWebClient() {
  // Joined before `mutex_` is taken: `load` needs that lock to end, so joining while holding it
  // would deadlock.
  if (loader_.joinable()) loader_.join();
  writeHeldLine();
  std::unique_ptr<DownloadRunner> runner;
  {
    std::lock_guard lock(mutex_);
    runner.swap(runner_);
  }
  runner.reset();  // ends its downloads at once
}

bool DeferredWebClient::networkReachable() {
  writeHeldLine();
  return reachableOverride_ ? *reachableOverride_ : anyNetworkInterfaceUp();
}

DownloadHandle DeferredWebClient::downloadText(const std::string& url) {
  return submit(std::make_shared<Download>(url, false));
}

DownloadHandle DeferredWebClient::downloadPicture(const std::string& url) {
  return submit(std::make_shared<Download>(url, true));
}

DownloadHandle DeferredWebClient::submit(std::shared_ptr<Download> download) {
  writeHeldLine();
  std::unique_lock lock(mutex_);
  if (runner_) {
    // Called under the lock, as in `load`, so a new download cannot overtake those still being
    // handed over from `waiting_`.
    runner_->run(download);
  } else if (!failure_.empty()) {
    // `failure_` is written once, before this branch can be reached, so it can be read without the
    // lock.
    lock.unlock();
    download->finish(0, {}, {}, "download could not start: " + failure_);
  } else {
    waiting_.push_back(download);
    // The first download starts the worker that loads the module.
    if (!loader_.joinable()) loader_ = std::thread([this] { load(); });
  }
  return download;
}

void DeferredWebClient::load() {
  files::WorkerThreadScope worker;
  std::string error;
  // Opened without the lock, so `submit` keeps queuing while the module loads.
  std::unique_ptr<DownloadRunner> runner = open_ ? open_(error) : nullptr;
  std::vector<std::shared_ptr<Download>> failed;
  std::string why;
  {
    std::lock_guard lock(mutex_);
    if (runner) {
      runner_ = std::move(runner);
      for (auto& download : waiting_) runner_->run(std::move(download));
    } else {
      // Must never be empty: `submit` would take that for still loading and queue downloads nobody
      // collects.
      failure_ = error.empty() ? std::string("no web client") : error;
      heldLine_ = "web: " + failure_ + "; the game goes on without downloads";
      why = "download could not start: " + failure_;
      failed.swap(waiting_);
    }
    waiting_.clear();
  }
  for (auto& download : failed) download->finish(0, {}, {}, why);
}

void DeferredWebClient::waitForDownloads() {
  // After the join every queued download has been handed to the runner or failed.
  if (loader_.joinable()) loader_.join();
  writeHeldLine();
  DownloadRunner* runner = nullptr;
  {
    std::lock_guard lock(mutex_);
    runner = runner_.get();
  }
  if (runner) runner->waitForDownloads();
}

bool DeferredWebClient::loaded() {
  std::lock_guard lock(mutex_);
  return runner_ != nullptr;
}

void DeferredWebClient::writeHeldLine() {
  std::string line;
  {
    std::lock_guard lock(mutex_);
    // The swap empties `heldLine_`, so the line is logged once, and `log_` runs outside the lock.
    line.swap(heldLine_);
  }
  if (!line.empty() && log_) log_(line);
}

Picture DeferredWebClient::decodePicture(const std::vector<std::uint8_t>& bytes, std::string& error) {
  return decodePictureBytes(bytes, error);
}

bool DeferredWebClient::writeJpeg(const Picture& picture, const std::filesystem::path& file, int quality,
                                  std::string& error) {
  return writeJpegFile(picture, file, quality, error);
}

std::unique_ptr<DownloadRunner> openCurlModule(const WebTimeouts& timeouts, int parallelDownloads, std::string& error) {
#ifdef STEELSHIFT_CURL_LINKED
  (void)error;
  return std::make_unique<CurlWebClient>(timeouts, parallelDownloads);
#else
  const files::ModuleSearch search{"libss_web_curl.so", "STEELSHIFT_WEB_MODULE", STEELSHIFT_WEB_MODULE_INSTALL_DIR,
                                   STEELSHIFT_WEB_MODULE_BUILD_PATH};
  auto open = reinterpret_cast<OpenWebClientFunction>(files::openModuleEntry(search, kOpenWebClientSymbol, error));
  if (!open) {
    // With error "X", `load` logs "web: no web client: X; the game goes on without downloads".
    error = "no web client: " + error;
    return nullptr;
  }
  return std::unique_ptr<DownloadRunner>(open(&timeouts, parallelDownloads));
#endif
}

}  // namespace ss::web
