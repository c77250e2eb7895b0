#pragma once
// Runs delayed routines and delayed calls by name for the World.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace ss {

class Component;
class Log;

class Scheduler {
 public:
  explicit Scheduler(Log& log) : log_(log) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  /// The clock waits are measured against; the World updates it every frame.
  RoutineClock& clock() { return clock_; }

  /// Takes a routine for `owner` and runs it at once until its first wait.
  RoutineId start(Component& owner, Routine routine);
  void stop(RoutineId id);
  /// Stops every routine of `owner` (disabled, deactivated or destroyed).
  void stopAll(const Component& owner);
  /// Routines still running for `owner`.
  int runningCount(const Component& owner) const;

  /// Resumes routines whose wait is over (all but end-of-frame waits).
  void runDue();
  /// Resumes routines waiting for the end of the frame.
  void runEndOfFrame();

  /// Calls `method` (registered, no argument) on `owner` after `delay` scaled seconds;
  /// `repeat` > 0 calls it again every `repeat` seconds.
  void invoke(Component& owner, const std::string& method, float delay, float repeat);
  void cancelInvoke(const Component& owner, const std::string* method);
  bool isInvoking(const Component& owner, const std::string& method) const;
  /// Runs delayed calls that are due (scaled time); dropped when their component is gone.
  void runDueInvokes();

  /// Drops everything (World shutdown).
  void clear();

 private:
  struct Entry {
    RoutineId id;
    const Component* owner;
    std::shared_ptr<bool> ownerAlive;
    Routine::Handle handle;
    bool stopped = false;
  };
  struct Pending {
    const Component* owner;
    Ref<Component> target;
    std::string method;
    double due;
    float repeat;
    bool cancelled = false;
  };
  /// Resumes one entry; returns false when it finished or failed.
  bool resume(Entry& e);
  bool isDue(const Entry& e) const;
  void sweep();

  Log& log_;
  RoutineClock clock_;
  std::vector<std::unique_ptr<Entry>> entries_;
  std::vector<Pending> invokes_;
  RoutineId nextId_ = 1;
  int running_ = 0;  // nesting depth of resume(): entries are only erased at depth 0
};

}  // namespace ss
