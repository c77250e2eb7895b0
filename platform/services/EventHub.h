#pragma once
// A list of handlers for one event, called in the order they subscribed.
// Subscribing returns a token; unsubscribing with it removes that handler.
// Handlers may subscribe or unsubscribe while the event is being raised.

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace ss {

template <class... Args>
class EventHub {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = int;

  Token subscribe(Handler h) {
    handlers_.push_back({next_, std::move(h)});
    return next_++;
  }
  void unsubscribe(Token token) {
    handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(), [&](const auto& e) { return e.first == token; }),
                    handlers_.end());
  }
  /// Calls every handler subscribed when the raise began and still subscribed when its turn comes.
  void raise(Args... args) {
    const auto snapshot = handlers_;
    for (const auto& [token, handler] : snapshot)
      if (subscribed(token)) handler(args...);
  }
  bool subscribed(Token token) const {
    return std::any_of(handlers_.begin(), handlers_.end(), [&](const auto& e) { return e.first == token; });
  }
  std::size_t size() const { return handlers_.size(); }

 private:
  std::vector<std::pair<Token, Handler>> handlers_;
  Token next_ = 1;
};

}  // namespace ss
