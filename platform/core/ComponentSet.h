#pragma once
// The components of one type that a system looks after, kept from the World's
// onComponentEnabled / onComponentDisabled calls instead of a walk over the scene.
//
// Members are enabled components of objects active in the hierarchy. Iteration is in
// scene order (object creation order, then the order components were added), so a
// system that picks "the first" of something picks what a walk over the scene would.
// Entries whose component was freed read as null and are skipped, and so are the
// components of objects destroyed this frame (they go at its end).

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace ss {

template <class T>
class ComponentSet {
 public:
  /// Takes `c` in when it is a T (or derives from one). Returns whether it was taken.
  bool add(Component& c) {
    T* t = dynamic_cast<T*>(&c);
    if (!t) return false;
    for (Entry& e : items_)
      if (e.raw == t && e.ref.get()) return true;
    items_.push_back({Ref<T>(t), t, order(c)});
    sorted_ = items_.size() < 2 || (sorted_ && items_[items_.size() - 2].order < items_.back().order);
    return true;
  }
  /// Lets `c` go. Returns whether it was a member.
  bool remove(Component& c) {
    const auto it = std::find_if(items_.begin(), items_.end(), [&](const Entry& e) { return e.raw == &c; });
    if (it == items_.end()) return false;
    if (iterating_)
      it->raw = nullptr;  // compacted once the walk is over
    else
      items_.erase(it);
    return true;
  }
  bool contains(const Component& c) const {
    return std::any_of(items_.begin(), items_.end(), [&](const Entry& e) { return e.raw == &c && e.ref.get(); });
  }
  /// Calls `f(T&)` for every live member in scene order. Members added or removed by `f`
  /// take effect from the next call.
  template <class F>
  void forEach(F&& f) {
    sortIfNeeded();
    const bool outer = !iterating_;
    iterating_ = true;
    const std::size_t count = items_.size();
    for (std::size_t i = 0; i < count; ++i)
      if (items_[i].raw)
        if (T* t = items_[i].ref.get(); t && !t->gameObject().destroyRequested()) f(*t);
    if (!outer) return;
    iterating_ = false;
    std::erase_if(items_, [](const Entry& e) { return !e.raw || !e.ref.get(); });
  }
  /// The first live member in scene order, or null.
  T* first() {
    sortIfNeeded();
    for (const Entry& e : items_)
      if (e.raw)
        if (T* t = e.ref.get(); t && !t->gameObject().destroyRequested()) return t;
    return nullptr;
  }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  void clear() { items_.clear(); }

 private:
  struct Entry {
    Ref<T> ref;
    T* raw;
    std::uint64_t order;
  };
  static std::uint64_t order(const Component& c) {
    // Object creation order first, then component order within the object.
    return (c.gameObject().serial() << 20) | (c.serial() & 0xFFFFF);
  }
  void sortIfNeeded() {
    if (sorted_ || iterating_) return;
    std::stable_sort(items_.begin(), items_.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
    sorted_ = true;
  }
  std::vector<Entry> items_;
  bool sorted_ = true;
  bool iterating_ = false;
};

}  // namespace ss
