/*
 * Runs coroutines and delayed calls by name on behalf of components, measured against one shared
 * clock. start() runs a routine up to its first wait; runDue() and runEndOfFrame() then resume it
 * as each wait ends, and runDueInvokes() makes the delayed calls. Stopping or cancelling only sets
 * a mark, and sweep() later frees what is marked or has lost its owner. `running_` holds sweep()
 * back while a routine or an invoked method is on the stack, so such code may stop itself or start
 * more work.
 */
#include "platform/core/Scheduler.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace ss {

namespace {
// Clocks are sums of float frame times; a wait of 0.3 s over three 0.1 s frames must
// end on the third frame, not a frame later because of rounding.
constexpr double kClockTolerance = 1e-6;
}  // namespace

Scheduler::~Scheduler() { clear(); }

void Scheduler::clear() {
  for (auto& e : entries_)
    if (e->handle) e->handle.destroy();
  entries_.clear();
  invokes_.clear();
}

RoutineId Scheduler::start(Component& owner, Routine routine) {
  // Ids count up from 1, so 0 tells the caller that nothing was started.
  if (!routine.valid()) return 0;
  auto entry = std::make_unique<Entry>();
  entry->id = nextId_++;
  entry->owner = &owner;
  entry->ownerAlive = owner.lifetimeToken();
  // The entry owns the coroutine frame from here on; sweep() or clear() must destroy it.
  entry->handle = routine.release();
  entry->handle.promise().clock = &clock_;
  // The body may start further routines and make `entries_` reallocate; the Entry itself stays put
  // behind its unique_ptr.
  Entry* e = entry.get();
  entries_.push_back(std::move(entry));
  // Copied now because sweep() frees the entry if the routine has already finished.
  const RoutineId id = e->id;
  // Like a plain call: the body runs at once up to its first wait.
  if (!resume(*e)) e->stopped = true;
  sweep();
  return id;
}

bool Scheduler::resume(Entry& e) {
  ++running_;
  // The old wait is cleared first, so the next isDue() cannot test a condition or time that has
  // already been met.
  e.handle.promise().wait = {};
  e.handle.resume();
  --running_;
  auto& promise = e.handle.promise();
  if (promise.error) {
    try {
      std::rethrow_exception(promise.error);
    } catch (const std::exception& ex) {
      log_.error(std::string("routine failed: ") + ex.what());
    } catch (...) {
      log_.error("routine failed with an unknown error");
    }
    return false;
  }
  return !e.handle.done();
}

void Scheduler::stop(RoutineId id) {
  for (auto& e : entries_)
    if (e->id == id) e->stopped = true;
  sweep();
}

void Scheduler::stopAll(const Component& owner) {
  for (auto& e : entries_)
    if (e->owner == &owner) e->stopped = true;
  sweep();
}

int Scheduler::runningCount(const Component& owner) const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const auto& e) {
    return e->owner == &owner && !e->stopped && *e->ownerAlive;
  }));
}

bool Scheduler::isDue(const Entry& e) const {
  const auto& w = e.handle.promise().wait;
  switch (w.kind) {
    case RoutineWait::Kind::None:
      return true;
    case RoutineWait::Kind::ScaledUntil:
      return clock_.scaledTime + kClockTolerance >= w.until;
    case RoutineWait::Kind::RealUntil:
      return clock_.realTime + kClockTolerance >= w.until;
    case RoutineWait::Kind::Frame:
      return clock_.frame > w.afterFrame;
    case RoutineWait::Kind::EndOfFrame:
      return false;
    case RoutineWait::Kind::Condition:
      return w.condition && w.condition();
  }
  return false;
}

void Scheduler::runDue() {
  // Only routines that existed when the phase began; ones started now wait for the next frame.
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
    Entry* e = entries_[i].get();
    // The token is shared with the entry, so it can be read after the component is gone; `owner`
    // itself is only compared, not dereferenced.
    if (e->stopped || !*e->ownerAlive) {
      e->stopped = true;
      continue;
    }
    if (!isDue(*e)) continue;
    if (!resume(*e)) e->stopped = true;
  }
  sweep();
}

void Scheduler::runEndOfFrame() {
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
    Entry* e = entries_[i].get();
    if (e->stopped || !*e->ownerAlive) {
      e->stopped = true;
      continue;
    }
    if (e->handle.promise().wait.kind != RoutineWait::Kind::EndOfFrame) continue;
    if (!resume(*e)) e->stopped = true;
  }
  sweep();
}

void Scheduler::sweep() {
  // Destroying a coroutine that is not suspended is undefined, and the loops further up still
  // index these vectors. The outermost caller sweeps once the depth is back to 0.
  if (running_ > 0) return;  // a routine is mid-resume somewhere up the stack
  auto it = std::remove_if(entries_.begin(), entries_.end(), [](const std::unique_ptr<Entry>& e) {
    if (!e->stopped && *e->ownerAlive) return false;
    e->handle.destroy();
    return true;
  });
  entries_.erase(it, entries_.end());
  invokes_.erase(
      std::remove_if(invokes_.begin(), invokes_.end(), [](const Pending& p) { return p.cancelled || !p.target; }),
      invokes_.end());
}

void Scheduler::invoke(Component& owner, const std::string& method, float delay, float repeat) {
  // A negative delay counts as 0. The call is still not made here but in runDueInvokes(), and one
  // added during that loop waits for the next pass.
  invokes_.push_back({&owner, Ref<Component>(&owner), method, clock_.scaledTime + std::max(0.0f, delay), repeat});
}

// A null `method` cancels every delayed call of `owner`.
void Scheduler::cancelInvoke(const Component& owner, const std::string* method) {
  for (auto& p : invokes_)
    if (p.owner == &owner && (!method || p.method == *method)) p.cancelled = true;
}

bool Scheduler::isInvoking(const Component& owner, const std::string& method) const {
  return std::any_of(invokes_.begin(), invokes_.end(), [&](const Pending& p) {
    return p.owner == &owner && p.method == method && !p.cancelled && p.target;
  });
}

void Scheduler::runDueInvokes() {
  const std::size_t count = invokes_.size();
  for (std::size_t i = 0; i < count && i < invokes_.size(); ++i) {
    if (invokes_[i].cancelled || clock_.scaledTime + kClockTolerance < invokes_[i].due) continue;
    Component* target = invokes_[i].target.get();
    if (!target) {
      invokes_[i].cancelled = true;
      continue;
    }
    // Copied because the called method may add invokes and reallocate the vector, which is also
    // why entries are reached by index.
    const std::string method = invokes_[i].method;
    // Settled before the call, so a method that cancels itself is not overruled afterwards. The
    // next time counts from the last due time, not from the clock: due at 1.0 with repeat 0.5 and
    // run at 1.02, it is next due at 1.5, so lateness does not add up. A pass makes one call per
    // entry, however far behind it is.
    if (invokes_[i].repeat > 0.0f)
      invokes_[i].due += invokes_[i].repeat;
    else
      invokes_[i].cancelled = true;
    ++running_;
    const int called = TypeRegistry::invoke(*target, method, {});
    --running_;
    if (called == 0)
      log_.error("Trying to Invoke method: " + target->typeName() + "." + method + " couldn't be called.");
  }
  sweep();
}

}  // namespace ss
