#pragma once
// Work that completes outside the frame loop (a decode thread, a download). Routines poll it
// once per frame through co_await; nothing blocks the main thread.
#include <atomic>

namespace lectio::engine {

class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;
  // Called on the main thread once per frame while a routine waits; may finish main-thread work.
  virtual bool IsDone() = 0;
  virtual float Progress() { return IsDone() ? 1.0f : 0.0f; }
};

// An operation that is done as soon as it exists (a lookup that found its answer at once).
class CompletedOperation : public AsyncOperation {
 public:
  bool IsDone() override { return true; }
};

}  // namespace lectio::engine
