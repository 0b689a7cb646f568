#pragma once
// Resumable routines as C++20 coroutines. The engine advances each running routine once per
// frame; inside one, `co_await NextFrame{}`, `co_await WaitForSeconds{s}`, `co_await op` (an
// AsyncOperation, polled each frame) and `co_await OtherRoutine()` (runs it and waits for its end).
#include <coroutine>
#include <exception>
#include <memory>
#include <utility>

#include "platform/engine/async_operation.hpp"

namespace lectio::engine {

class Component;
class Routine;

// What a suspended routine is waiting for; checked by the engine once per frame.
struct RoutineWait {
  enum class Kind { None, Frame, Seconds, Operation, Child } kind = Kind::None;
  double until = 0;                        // Seconds: engine time to reach
  AsyncOperation* op = nullptr;            // Operation: polled
  std::shared_ptr<AsyncOperation> heldOp;  // keeps a shared operation alive while waited on
  std::shared_ptr<bool> childDone;         // Child: set when the child routine ends
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    std::shared_ptr<bool> done = std::make_shared<bool>(false);
    std::exception_ptr error;
    Component* owner = nullptr;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept {
      *done = true;
      return {};
    }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Routine() {
    if (h_) h_.destroy();
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;

  Handle release() { return std::exchange(h_, {}); }
  explicit operator bool() const { return static_cast<bool>(h_); }

 private:
  Handle h_;
};

// Awaiting a routine starts it through the engine and waits until it has finished.
struct ChildAwaiter {
  Routine child;
  bool await_ready() const noexcept { return !child; }
  // Starts the child for the outer routine's owner; false (no wait) when it ended at once.
  bool await_suspend(Routine::Handle outer);
  void await_resume() const noexcept {}
};
inline ChildAwaiter operator co_await(Routine&& r) { return ChildAwaiter{std::move(r)}; }

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait.kind = RoutineWait::Kind::Frame; }
  void await_resume() const noexcept {}
};

struct WaitForSeconds {
  double seconds;
  bool await_ready() const noexcept { return seconds <= 0; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct OperationAwaiter {
  AsyncOperation* op;
  std::shared_ptr<AsyncOperation> held;
  bool await_ready() const { return op == nullptr || op->IsDone(); }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = RoutineWait{RoutineWait::Kind::Operation, 0, op, held, nullptr};
  }
  void await_resume() const noexcept {}
};
inline OperationAwaiter operator co_await(AsyncOperation& op) { return {&op, nullptr}; }
inline OperationAwaiter operator co_await(std::shared_ptr<AsyncOperation> op) {
  AsyncOperation* raw = op.get();
  return {raw, std::move(op)};
}
template <typename T>
requires std::is_base_of_v<AsyncOperation, T> OperationAwaiter operator co_await(std::shared_ptr<T> op) {
  return operator co_await(std::shared_ptr<AsyncOperation>(std::move(op)));
}

}  // namespace lectio::engine
