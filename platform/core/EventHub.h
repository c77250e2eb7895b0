#pragma once
// A list of handlers for one event, called in the order they subscribed.
// Subscribing returns a Subscription; the handler stays subscribed while that object
// lives (or until its reset()), so a component that keeps it as a member is
// unsubscribed when it is destroyed. A Subscription that outlives its hub does
// nothing. Handlers may subscribe or unsubscribe while the event is being raised.

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ss {

/// Keeps one handler subscribed to one EventHub; move-only.
class Subscription {
 public:
  Subscription() = default;
  Subscription(std::weak_ptr<void> hub, void (*drop)(void* hub, int token), int token)
      : hub_(std::move(hub)), drop_(drop), token_(token) {}
  ~Subscription() { reset(); }
  Subscription(Subscription&& other) noexcept { *this = std::move(other); }
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      reset();
      hub_ = std::move(other.hub_);
      drop_ = other.drop_;
      token_ = std::exchange(other.token_, 0);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;

  /// Unsubscribes now (nothing when already done or when the hub is gone).
  void reset() {
    if (token_ != 0)
      if (auto hub = hub_.lock()) drop_(hub.get(), token_);
    token_ = 0;
    hub_.reset();
  }
  /// True while the handler is subscribed to a hub that still exists.
  bool active() const { return token_ != 0 && !hub_.expired(); }

 private:
  std::weak_ptr<void> hub_;
  void (*drop_)(void*, int) = nullptr;
  int token_ = 0;
};

template <class... Args>
class EventHub {
 public:
  using Handler = std::function<void(Args...)>;

  EventHub() = default;
  EventHub(const EventHub&) = delete;
  EventHub& operator=(const EventHub&) = delete;

  /// Subscribes `h` for as long as the returned object lives.
  [[nodiscard]] Subscription subscribe(Handler h) {
    const int token = state_->next++;
    state_->handlers.push_back({token, std::move(h)});
    return Subscription(state_, &EventHub::drop, token);
  }
  /// Calls every handler subscribed when the raise began and still subscribed when its turn comes.
  void raise(Args... args) {
    const std::shared_ptr<State> keep = state_;  // a handler may destroy the hub's owner
    const auto snapshot = keep->handlers;
    for (const auto& [token, handler] : snapshot)
      if (keep->subscribed(token)) handler(args...);
  }
  std::size_t size() const { return state_->handlers.size(); }

 private:
  struct State {
    std::vector<std::pair<int, Handler>> handlers;
    int next = 1;
    bool subscribed(int token) const {
      return std::any_of(handlers.begin(), handlers.end(), [&](const auto& e) { return e.first == token; });
    }
  };
  static void drop(void* state, int token) {
    auto& handlers = static_cast<State*>(state)->handlers;
    std::erase_if(handlers, [&](const auto& e) { return e.first == token; });
  }
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace ss
