#pragma once
// Lifetime tokens and weak references for engine objects.
//
// Scene objects and components are owned by the World and freed when they are
// destroyed. Game code keeps references to them in fields (set from scene files
// or at run time); a Ref<T> knows whether its target is still alive, so a
// reference to a destroyed object reads as null instead of dangling.

#include <memory>

namespace ss {

/// Base of everything the World owns and game code may reference.
class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { *alive_ = false; }

  /// False once the object has been destroyed (even before its memory is freed).
  bool alive() const { return *alive_; }

  /// Token shared with every Ref to this object.
  const std::shared_ptr<bool>& lifetimeToken() const { return alive_; }

 protected:
  /// Marks the object dead; Refs read null from now on.
  void markDead() { *alive_ = false; }

 private:
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

/// A weak reference to an engine object. Reads null once the target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { reset(target); }

  /// Points at `target` (or nothing when null).
  void reset(T* target = nullptr) {
    ptr_ = target;
    token_ = target ? static_cast<const Object*>(target)->lifetimeToken() : nullptr;
  }
  Ref& operator=(T* target) {
    reset(target);
    return *this;
  }

  /// The target, or nullptr when unset or destroyed.
  T* get() const { return (token_ && *token_) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<bool> token_;
};

}  // namespace ss
