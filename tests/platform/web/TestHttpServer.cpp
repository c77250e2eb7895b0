/*
 * Accepts loopback connections on a background thread and answers each on its own thread: it reads
 * the request up to the blank line, copies the matching route, then holds, delays, drips or cuts
 * the answer as that route says. One mutex guards the routes and both counters. One condition
 * variable wakes held and dripping answers as well as tests waiting for a hold. Routes are looked
 * up when a request arrives, so serve must come before the request. Destruction sets the stop
 * flag, wakes the waiters and joins the threads before closing the listener.
 */
#include "tests/platform/web/TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace ss::testing {

namespace {

bool sendAll(int socket, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    // send may take only part of the data, hence the loop. MSG_NOSIGNAL makes a client that has
    // hung up an ordinary error; otherwise SIGPIPE could end the whole test process.
    const ssize_t n = ::send(socket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string readFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TestHttpServer::TestHttpServer() {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listener_ < 0) throw std::runtime_error("test server: no socket");
  int yes = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 16) != 0)
    throw std::runtime_error("test server: cannot listen on 127.0.0.1");
  socklen_t length = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  // Port 0 in bind lets the system choose a free port, and getsockname reports which one it took.
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { run(); });
}

TestHttpServer::~TestHttpServer() {
  {
    // The flag is atomic, yet it is set under the mutex: a waiter that has just tested its
    // condition but is not asleep yet would otherwise miss the notification, and the join could
    // hang.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  // The accept thread goes first because it is the one adding to connections_; after this join the
  // loop below walks a list that no longer changes.
  thread_.join();
  for (auto& connection : connections_) connection.join();
  ::close(listener_);
}

void TestHttpServer::serve(const std::string& path, HttpRoute route) {
  std::lock_guard lock(mutex_);
  routes_[path] = std::move(route);
}

std::string TestHttpServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int TestHttpServer::requests(const std::string& path) {
  std::lock_guard lock(mutex_);
  auto it = counts_.find(path);
  return it == counts_.end() ? 0 : it->second;
}

int TestHttpServer::holding(const std::string& path) {
  std::lock_guard lock(mutex_);
  return holding_[path];
}

void TestHttpServer::waitUntilHolding(const std::string& path, int count) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return holding_[path] >= count; });
}

void TestHttpServer::release(const std::string& path) {
  {
    std::lock_guard lock(mutex_);
    if (auto it = routes_.find(path); it != routes_.end()) it->second.hold = false;
  }
  changed_.notify_all();
}

// True means the server is stopping, false that the time ran out. Wake-ups meant for held requests
// do not cut the wait short, since the condition is tested again.
bool TestHttpServer::waitOrStop(double seconds) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopping_.load(); });
}

int TestHttpServer::totalRequests() {
  std::lock_guard lock(mutex_);
  int total = 0;
  for (const auto& [path, n] : counts_) total += n;
  return total;
}

void TestHttpServer::run() {
  while (!stopping_) {
    pollfd waiting{listener_, POLLIN, 0};
    if (::poll(&waiting, 1, 20) <= 0) continue;
    const int client = ::accept(listener_, nullptr, nullptr);
    if (client < 0) continue;
    connections_.emplace_back([this, client] {
      answer(client);
      ::close(client);
    });
  }
}

void TestHttpServer::answer(int client) {
  std::string request;
  char buffer[2048];
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
    pollfd readable{client, POLLIN, 0};
    if (::poll(&readable, 1, 1000) <= 0 || stopping_) return;
    const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    request.append(buffer, static_cast<std::size_t>(n));
  }
  std::istringstream line(request.substr(0, request.find("\r\n")));
  std::string method, target;
  // "GET /feed.json HTTP/1.1" gives the target "/feed.json". A query string stays part of the
  // target, so "/a?x=1" needs a route of its own.
  line >> method >> target;

  HttpRoute route;
  bool known = false;
  {
    std::unique_lock lock(mutex_);
    ++counts_[target];
    if (auto it = routes_.find(target); it != routes_.end()) {
      // A copy, so the lock is not kept during a slow answer and a later serve does not alter this
      // one.
      route = it->second;
      known = true;
    }
  }
  // A hung server: say nothing until released or stopped, whatever the client does.
  if (route.hold) {
    std::unique_lock lock(mutex_);
    ++holding_[target];
    changed_.notify_all();
    changed_.wait(lock, [&] {
      // Looks in the table again because release changes the entry there, not the copy in route.
      auto it = routes_.find(target);
      return stopping_ || it == routes_.end() || !it->second.hold;
    });
    --holding_[target];
    changed_.notify_all();
    if (stopping_) return;
  }
  // A slow answer: wait, but give up as soon as the client hangs up or the server stops.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(route.delaySeconds);
  while (route.delaySeconds > 0.0 && std::chrono::steady_clock::now() < deadline) {
    if (stopping_) return;
    pollfd hangup{client, POLLIN, 0};
    if (::poll(&hangup, 1, 10) > 0) {
      char probe;
      // Readable can mean data or a closed connection. Peeking one byte tells them apart, and 0
      // means the client has hung up.
      if (::recv(client, &probe, 1, MSG_PEEK | MSG_DONTWAIT) <= 0) return;
    }
  }
  if (stopping_) return;
  if (!known) route = HttpRoute{404, "text/plain", "not here"};
  const std::string reason = route.status == 200   ? "OK"
                             : route.status == 404 ? "Not Found"
                             : route.status == 302 ? "Found"
                                                   : "Error";
  std::string head =
      "HTTP/1.1 " + std::to_string(route.status) + " " + reason + "\r\nContent-Type: " + route.contentType + "\r\n" +
      (route.noLength ? std::string() : "Content-Length: " + std::to_string(route.body.size()) + "\r\n") +
      "Connection: close\r\n" + route.headers + "\r\n";
  if (!sendAll(client, head)) return;
  if (route.dripSeconds > 0.0) {
    for (char byte : route.body)
      if (!sendAll(client, std::string(1, byte)) || waitOrStop(route.dripSeconds)) return;
    return;
  }
  // Content-Length above still names the full size: a truncated body of 5 bytes announces 5 and
  // sends 2.
  sendAll(client, route.truncated ? route.body.substr(0, route.body.size() / 2) : route.body);
}

}  // namespace ss::testing
