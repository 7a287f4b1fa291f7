#pragma once
// Routine: a C++20 coroutine in the style of the engine's iterator routines. The body does not
// run until it is first stepped; each `co_await <wait>` (or `co_yield nullptr` for one frame)
// suspends it and records what it waits for. The scheduler steps it when that wait is over;
// code may also step it by hand with MoveNext(), which ignores the wait, exactly as stepping an
// iterator does. Awaiting another Routine runs it to its end first (its first segment runs at
// once), and an error escaping the child is raised again at the parent's await.
#include <coroutine>
#include <cstddef>
#include <exception>
#include <utility>

#include "platform/engine/core/yield_instruction.h"

namespace oxu::engine {

class Routine {
 public:
  struct promise_type;
  struct NestedAwaiter;
  using Handle = std::coroutine_handle<promise_type>;

  struct InstructionAwaiter {
    YieldInstruction instruction;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle handle) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    YieldInstruction current;
    NestedAwaiter* nested = nullptr;
    std::exception_ptr error;

    Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    std::suspend_always final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    InstructionAwaiter await_transform(YieldInstruction instruction) noexcept { return {std::move(instruction)}; }
    NestedAwaiter await_transform(Routine&& child) noexcept;
    InstructionAwaiter yield_value(std::nullptr_t) noexcept { return {NextFrame()}; }
    InstructionAwaiter yield_value(YieldInstruction instruction) noexcept { return {std::move(instruction)}; }
  };

  Routine() noexcept = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // Runs the body to its next wait. Returns true while suspended, false once it has ended. An
  // error escaping the body is thrown from here, after which the routine counts as ended. A
  // routine waiting on a nested routine steps the nested one; when that ends, the body goes on
  // in the same call.
  bool MoveNext();

  [[nodiscard]] bool valid() const noexcept { return static_cast<bool>(handle_); }
  [[nodiscard]] bool done() const noexcept { return !handle_ || handle_.done(); }
  // The wait this routine's own body asked for last (Nested while it awaits a routine).
  [[nodiscard]] const YieldInstruction& Current() const noexcept;
  // The wait of the innermost routine this one is waiting through.
  [[nodiscard]] const YieldInstruction& Innermost() const noexcept;

 private:
  explicit Routine(Handle handle) noexcept : handle_(handle) {}

  Handle handle_;
  bool running_ = false;
};

struct Routine::NestedAwaiter {
  Routine child;
  std::exception_ptr error;

  bool await_ready() noexcept {
    try {
      return !child.MoveNext();
    } catch (...) {
      error = std::current_exception();
      return true;
    }
  }
  void await_suspend(Handle handle) noexcept {
    handle.promise().current = {WaitKind::Nested, 0.0, {}};
    handle.promise().nested = this;
  }
  void await_resume() const {
    if (error) std::rethrow_exception(error);
  }
};

inline Routine::NestedAwaiter Routine::promise_type::await_transform(Routine&& child) noexcept {
  return NestedAwaiter{std::move(child), nullptr};
}

inline void Routine::InstructionAwaiter::await_suspend(Handle handle) noexcept {
  handle.promise().current = std::move(instruction);
  if (handle.promise().current.kind == WaitKind::None) handle.promise().current.kind = WaitKind::NextFrame;
}

}  // namespace oxu::engine
