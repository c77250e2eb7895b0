#pragma once
// A tiny HTTP server on 127.0.0.1 for web tests: it listens on a free port,
// answers GET requests from a table of routes, each connection on a thread of
// its own, and counts the requests per path. It stops when destroyed; a slow,
// held or dripping answer ends at once then too.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ss::testing {

struct HttpRoute {
  int status = 200;
  std::string contentType = "application/octet-stream";
  std::string body;
  /// Seconds the server waits before answering (a slow server).
  double delaySeconds = 0.0;
  /// Announces the whole body but sends only half of it, then closes (a broken answer).
  bool truncated = false;
  /// Keeps the connection open without a word until `release` or the server stops,
  /// whatever the client does meanwhile (a hung server).
  bool hold = false;
  /// Sends the head at once, then one byte of the body every this many seconds (a drip).
  double dripSeconds = 0.0;
  /// Sends no Content-Length: the answer ends when the server closes the connection.
  bool noLength = false;
  /// More header lines, each ending in "\r\n" ("Location: ...\r\n" for a redirect).
  std::string headers;
};

class TestHttpServer {
 public:
  TestHttpServer();
  ~TestHttpServer();
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  /// Serves `route` at `path` ("/feed.json"); unknown paths get 404.
  void serve(const std::string& path, HttpRoute route);
  /// "http://127.0.0.1:<port><path>".
  std::string url(const std::string& path) const;
  /// How many requests have arrived for `path`.
  int requests(const std::string& path);
  /// Total requests of every path.
  int totalRequests();
  /// Connections of `path` being held open right now.
  int holding(const std::string& path);
  /// Blocks until `count` connections of `path` are being held.
  void waitUntilHolding(const std::string& path, int count);
  /// Lets the held connections of `path` answer; later requests of it are answered at once.
  void release(const std::string& path);

 private:
  void run();
  void answer(int client);
  bool waitOrStop(double seconds);

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, HttpRoute> routes_;
  std::map<std::string, int> counts_;
  std::map<std::string, int> holding_;
  std::thread thread_;
  std::vector<std::thread> connections_;
};

/// Reads a whole file as bytes (pictures for routes).
std::string readFileBytes(const std::string& path);

}  // namespace ss::testing
