#pragma once
// Delayed routines as C++20 coroutines.
//
//   ss::Routine Blink(ss::GameObject* light) {
//     for (;;) {
//       light->setActive(!light->activeSelf());
//       co_await ss::WaitForSeconds{0.5f};
//     }
//   }
//   ... StartCoroutine(Blink(lamp));
//
// A routine belongs to the component that started it and stops when that
// component is disabled or destroyed, or its object is deactivated.
// Waits: scaled seconds, real seconds, one frame, the end of this frame, a condition.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace ss {

using RoutineId = std::uint64_t;

/// Resume after this many seconds of scaled (game) time; held while the time scale is 0.
struct WaitForSeconds {
  float seconds;
};
/// Resume after this many seconds of real time, whatever the time scale.
struct WaitForSecondsRealtime {
  float seconds;
};
/// Resume on the next frame.
struct NextFrame {};
/// Resume at the end of this frame, after rendering.
struct WaitForEndOfFrame {};
/// Resume on the first frame on which `condition` returns true (checked once a frame).
/// Write it only as the operand of co_await.
///
/// GCC 12 destroys a temporary co_await operand twice. So the awaitable is trivially
/// destructible (its condition lives on the heap until the routine takes it over), and
/// the condition must capture only trivially destructible things: pointers, numbers, or
/// references to locals of the routine (`[&target]` for a Ref kept in the routine).
struct WaitUntil {
  template <class F>
  explicit WaitUntil(F&& f) : condition(new std::function<bool()>(std::forward<F>(f))) {
    static_assert(std::is_trivially_destructible_v<std::decay_t<F>>,
                  "a WaitUntil condition may capture only pointers, numbers or references");
  }
  std::function<bool()>* condition;
};
/// Resume on the first frame on which `condition` returns false (same rules as WaitUntil).
struct WaitWhile {
  template <class F>
  explicit WaitWhile(F&& f) : condition(new std::function<bool()>(std::forward<F>(f))) {
    static_assert(std::is_trivially_destructible_v<std::decay_t<F>>,
                  "a WaitWhile condition may capture only pointers, numbers or references");
  }
  std::function<bool()>* condition;
};

/// What a suspended routine waits for.
struct RoutineWait {
  enum class Kind { None, ScaledUntil, RealUntil, Frame, EndOfFrame, Condition } kind = Kind::None;
  double until = 0.0;               // ScaledUntil / RealUntil: the clock value to reach
  std::int64_t afterFrame = 0;      // Frame: resume on a frame after this one
  std::function<bool()> condition;  // Condition: resume when true
};

/// The clock a routine's waits are measured against (the World provides it).
struct RoutineClock {
  double scaledTime = 0.0;
  double realTime = 0.0;
  std::int64_t frame = 0;
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    const RoutineClock* clock = nullptr;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    std::suspend_always await_transform(WaitForSeconds w) {
      wait = {RoutineWait::Kind::ScaledUntil, clock->scaledTime + w.seconds, 0, {}};
      return {};
    }
    std::suspend_always await_transform(WaitForSecondsRealtime w) {
      wait = {RoutineWait::Kind::RealUntil, clock->realTime + w.seconds, 0, {}};
      return {};
    }
    std::suspend_always await_transform(NextFrame) {
      wait = {RoutineWait::Kind::Frame, 0.0, clock->frame, {}};
      return {};
    }
    std::suspend_always await_transform(WaitForEndOfFrame) {
      wait = {RoutineWait::Kind::EndOfFrame, 0.0, 0, {}};
      return {};
    }
    std::suspend_always await_transform(WaitUntil w) {
      std::unique_ptr<std::function<bool()>> owned(w.condition);
      wait = {RoutineWait::Kind::Condition, 0.0, 0, std::move(*owned)};
      return {};
    }
    std::suspend_always await_transform(WaitWhile w) {
      std::unique_ptr<std::function<bool()>> owned(w.condition);
      wait = {RoutineWait::Kind::Condition, 0.0, 0, [c = std::move(*owned)] { return !c(); }};
      return {};
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  /// Gives up ownership of the coroutine frame (the scheduler takes it).
  Handle release() { return std::exchange(handle_, {}); }
  bool valid() const { return static_cast<bool>(handle_); }

 private:
  Handle handle_;
};

}  // namespace ss
