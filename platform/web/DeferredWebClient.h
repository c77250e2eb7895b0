#pragma once
// The program's web client. libcurl and what it brings (TLS, Kerberos, LDAP, SSH: a few
// dozen shared libraries) live in a module of its own (libss_web_curl.so, CurlWebClient
// inside), loaded by a worker the first time a download is asked for, never on the main
// thread: a run that downloads nothing never loads it, and the first screen does not wait
// for it. Downloads asked for meanwhile wait in order and are handed over once the module
// is up. When it cannot be loaded, every download fails with "download could not start:
// ..." and one line says so; the game goes on with what it ships (the feeds in assets/promo).
//
// Reachability and the picture codecs need no libcurl and are answered here at once.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/web/WebClient.h"

namespace ss::web {

class DeferredWebClient final : public WebClient {
 public:
  /// Makes the runner on the worker: the runner, or null with `error` set to one line.
  using Opener = std::function<std::unique_ptr<DownloadRunner>(std::string& error)>;

  /// `log` gets the line about a module that cannot be loaded, on the thread that asks for
  /// the next download (or reachability) after it failed.
  DeferredWebClient(Opener open, std::function<void(const std::string&)> log);
  /// Waits for a worker still loading the module (bounded by the loading, never by a server),
  /// then ends every download at once as CurlWebClient does.
  ~DeferredWebClient() override;
  DeferredWebClient(const DeferredWebClient&) = delete;
  DeferredWebClient& operator=(const DeferredWebClient&) = delete;

  bool networkReachable() override;
  DownloadHandle downloadText(const std::string& url) override;
  DownloadHandle downloadPicture(const std::string& url) override;
  void waitForDownloads() override;
  Picture decodePicture(const std::vector<std::uint8_t>& bytes, std::string& error) override;
  bool writeJpeg(const Picture& picture, const std::filesystem::path& file, int quality, std::string& error) override;

  /// True once the module is loaded and runs the downloads.
  bool loaded();
  /// Fixes what `networkReachable` answers (tests); nullopt asks the system again.
  void setReachable(std::optional<bool> reachable) { reachableOverride_ = reachable; }

 private:
  DownloadHandle submit(std::shared_ptr<Download> download);
  void load();
  void writeHeldLine();

  Opener open_;
  std::function<void(const std::string&)> log_;
  std::optional<bool> reachableOverride_;

  std::mutex mutex_;
  std::unique_ptr<DownloadRunner> runner_;
  std::vector<std::shared_ptr<Download>> waiting_;  // asked for while the module loads
  std::string failure_;                             // why the module is not there
  std::string heldLine_;                            // the line to log about it
  std::thread loader_;
};

/// Opens CurlWebClient from the web module (libss_web_curl.so; $STEELSHIFT_WEB_MODULE names a
/// file) with `timeouts` and `parallelDownloads`; null with `error` when it cannot be loaded.
std::unique_ptr<DownloadRunner> openCurlModule(const WebTimeouts& timeouts, int parallelDownloads, std::string& error);

}  // namespace ss::web
