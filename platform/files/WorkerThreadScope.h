#pragma once

// Header-only so that modules loaded at run time (the web client's) can hold one without
// linking the file layer.

#include <SDL_thread.h>

namespace ss::files {

/// Held for the life of a worker thread that reads through this layer: when it goes, it
/// frees what SDL keeps for the thread (the text of its last error, set by a file that
/// could not be opened). SDL frees that itself only for the threads it started.
struct WorkerThreadScope {
  WorkerThreadScope() = default;
  WorkerThreadScope(const WorkerThreadScope&) = delete;
  WorkerThreadScope& operator=(const WorkerThreadScope&) = delete;
  ~WorkerThreadScope() { SDL_TLSCleanup(); }
};

}  // namespace ss::files
