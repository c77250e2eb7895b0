#pragma once
// Web downloads of texts and pictures, network reachability and the picture
// codecs the game's promotion feeds need. Downloads run off the main thread and
// complete on a later frame: a routine waits on a download with
//
//   ss::web::DownloadHandle feed = web.downloadText(url);   // kept in the routine's frame
//   co_await ss::WaitUntil{[pending = feed.get()] { return pending->done(); }};
//   if (feed->error().empty()) use(feed->text());
//
// (The wait's condition captures a plain pointer: the handle stays alive in the
// routine, and the compiler's coroutines mishandle owning captures in that spot.)
//
// The interface is all the game sees; the program installs DeferredWebClient (which loads
// CurlWebClient from its module on the worker of the first download) as the world service
// `world.service<ss::web::WebClient>()`.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ss::web {

/// A decoded picture: 8-bit RGBA, rows top to bottom, width * height * 4 bytes.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  bool empty() const { return width <= 0 || height <= 0; }
};

/// One download. Its results may be read only once `done()` is true; after that
/// nothing changes any more.
class Download {
 public:
  /// True once the download has finished, successfully or not.
  bool done() const { return done_.load(std::memory_order_acquire); }
  /// Empty on success; otherwise what went wrong, as text ("HTTP 404 Not Found",
  /// "Timeout was reached: ...", "picture could not be decoded: ...",
  /// "download cancelled: ..." when the client was destroyed first).
  const std::string& error() const { return error_; }
  /// HTTP status of the answer (0 when no answer came).
  long status() const { return status_; }
  /// The answer's body as text.
  std::string text() const { return std::string(body_.begin(), body_.end()); }
  /// The answer's body as bytes.
  const std::vector<std::uint8_t>& bytes() const { return body_; }
  /// The decoded picture of a picture download (empty for texts or on error).
  const Picture& picture() const { return picture_; }
  const std::string& url() const { return url_; }

  // Filled by the client that runs the download, before it marks it done.
  explicit Download(std::string url, bool wantsPicture) : url_(std::move(url)), wantsPicture_(wantsPicture) {}
  bool wantsPicture() const { return wantsPicture_; }
  void finish(long status, std::vector<std::uint8_t> body, Picture picture, std::string error) {
    status_ = status;
    body_ = std::move(body);
    picture_ = std::move(picture);
    error_ = std::move(error);
    done_.store(true, std::memory_order_release);
  }

 private:
  std::string url_;
  bool wantsPicture_ = false;
  long status_ = 0;
  std::vector<std::uint8_t> body_;
  Picture picture_;
  std::string error_;
  std::atomic<bool> done_{false};
};

using DownloadHandle = std::shared_ptr<const Download>;

/// Downloads under way at the same time in the program's client; later ones wait for a place.
inline constexpr int kDefaultParallelDownloads = 4;

/// The bounds of every download.
struct WebTimeouts {
  /// Seconds allowed to open the connection.
  double connectSeconds = 10.0;
  /// Seconds allowed for the whole download, connection included.
  double totalSeconds = 30.0;
  /// A download that moves fewer bytes per second than this for `lowSpeedSeconds`
  /// in a row is given up (a server dripping an answer).
  long lowSpeedBytesPerSecond = 1024;
  /// Whole seconds, at least 1.
  long lowSpeedSeconds = 10;
};

class WebClient {
 public:
  virtual ~WebClient() = default;

  /// Whether the device has a network connection other than loopback.
  virtual bool networkReachable() = 0;
  /// Starts downloading `url` as text; returns at once.
  virtual DownloadHandle downloadText(const std::string& url) = 0;
  /// Starts downloading `url` as a picture (PNG, JPEG, ...) and decoding it; returns at once.
  virtual DownloadHandle downloadPicture(const std::string& url) = 0;
  /// Blocks until every download asked for so far has finished (tests). Each download
  /// is bounded by the client's time-outs, so this returns. Shutdown does not need it:
  /// destroying the client ends every download at once.
  virtual void waitForDownloads() = 0;

  // The two codec calls below may be made from any thread, several at once (a worker
  // decoding cached pictures while downloads decode theirs); implementations keep them so.

  /// Decodes picture bytes (PNG, JPEG, GIF, BMP); empty picture and `error` set on
  /// failure. A header announcing a picture too large to hold is refused before any
  /// pixel is decoded ("picture refused: 16000 x 16000 pixels is too large ...").
  virtual Picture decodePicture(const std::vector<std::uint8_t>& bytes, std::string& error) = 0;
  /// Writes `picture` as a JPEG file at `quality` (1..100). The file appears whole
  /// or not at all (written beside it under a name of its own, then renamed). False
  /// with `error` on failure.
  virtual bool writeJpeg(const Picture& picture, const std::filesystem::path& file, int quality,
                         std::string& error) = 0;
};

/// Runs downloads that another client made and handed over: the web module's side of
/// DeferredWebClient. Both calls are safe from any thread.
class DownloadRunner {
 public:
  virtual ~DownloadRunner() = default;
  /// Starts `download` (not yet done); it finishes on the runner's threads.
  virtual void run(std::shared_ptr<Download> download) = 0;
  /// Blocks until every download handed over so far has finished.
  virtual void waitForDownloads() = 0;
};

/// An interface other than loopback is up with an address.
bool anyNetworkInterfaceUp();

}  // namespace ss::web
