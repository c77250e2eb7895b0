#pragma once
// Turns Bullet's contact manifolds after a step into entered / stay / exited events
// (internal to the physics module).

#include <cstdint>
#include <map>
#include <vector>

#include "platform/physics/BodyId.h"
#include "platform/physics/ContactEvent.h"

class btDispatcher;

namespace ss::physics {

class ContactTracker {
 public:
  /// A pair becomes touching when its closest point is at most this far apart (metres)...
  static constexpr float kEnterDistance = 0.001f;
  /// ...and stays touching while some point is within this distance, so resting contacts that
  /// jitter by a millimetre do not flicker between entered and exited.
  static constexpr float kKeepDistance = 0.02f;

  /// Reads every manifold of `dispatcher` and appends this step's events to `out`.
  void update(btDispatcher& dispatcher, std::vector<ContactEvent>& out);
  /// Drops every pair of a destroyed body without raising exit events.
  void forget(BodyId body);
  /// Forgets everything.
  void clear() { touching_.clear(); }

 private:
  struct Pair {
    BodyId first;
    BodyId second;
    std::uint64_t firstUser = 0;
    std::uint64_t secondUser = 0;
    bool trigger = false;
  };
  std::map<std::uint64_t, Pair> touching_;
};

}  // namespace ss::physics
