#pragma once
// A tiny HTTP server on 127.0.0.1 for web tests: it listens on a free port,
// answers GET requests from a table of routes on its own thread (one connection
// at a time) and counts the requests per path. It stops when destroyed; a slow
// answer's wait ends at once then too.

#include <atomic>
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

 private:
  void run();
  void answer(int client);

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::map<std::string, HttpRoute> routes_;
  std::map<std::string, int> counts_;
  std::thread thread_;
};

/// Reads a whole file as bytes (pictures for routes).
std::string readFileBytes(const std::string& path);

}  // namespace ss::testing
