#pragma once
// A handle to work that runs on a TaskRunner: its status, its result or error, and waiting for it.
// Handles are cheap to copy; all copies see the same task. Every operation is thread-safe.
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/engine/base/errors.h"

namespace oxu::engine {

// Thrown by work to end its task as canceled rather than faulted; also what Result throws for a
// canceled task.
class OperationCanceledException : public EngineError {
 public:
  OperationCanceledException() : EngineError("The operation was canceled.") {}
  using EngineError::EngineError;
  [[nodiscard]] std::string_view TypeName() const noexcept override { return "OperationCanceledException"; }
};

enum class TaskStatus { WaitingToRun, Running, RanToCompletion, Faulted, Canceled };

// The innermost error of a chain of nested exceptions (std::throw_with_nested), as reports write it.
struct ErrorDescription {
  std::string typeName;  // ErrorTypeName, "Exception" for a non-std exception
  std::string message;
};
[[nodiscard]] ErrorDescription DescribeInnermostError(const std::exception_ptr& error);

class TaskRunner;

namespace detail {

class TaskStateBase {
 public:
  [[nodiscard]] TaskStatus Status() const;
  [[nodiscard]] std::exception_ptr Exception() const;
  [[nodiscard]] bool WaitFor(std::chrono::nanoseconds timeout) const;
  void Wait() const;

  // WaitingToRun → Running; false when the task was canceled before it could start.
  [[nodiscard]] bool TryStart();
  void Fault(std::exception_ptr error);
  void Cancel();

 protected:
  void Finish(std::unique_lock<std::mutex>& lock, TaskStatus status);
  [[nodiscard]] static bool IsDone(TaskStatus status) noexcept { return status >= TaskStatus::RanToCompletion; }

  mutable std::mutex mutex_;
  mutable std::condition_variable done_;
  TaskStatus status_ = TaskStatus::WaitingToRun;
  std::exception_ptr error_;
};

template <typename T>
class TaskState : public TaskStateBase {
 public:
  void Complete(T value) {
    std::unique_lock lock(mutex_);
    if (IsDone(status_)) return;
    result_.emplace(std::move(value));
    Finish(lock, TaskStatus::RanToCompletion);
  }
  // Valid once RanToCompletion, which never changes afterwards.
  [[nodiscard]] const T& Value() const { return *result_; }

 private:
  std::optional<T> result_;
};

template <>
class TaskState<void> : public TaskStateBase {
 public:
  void Complete() {
    std::unique_lock lock(mutex_);
    if (IsDone(status_)) return;
    Finish(lock, TaskStatus::RanToCompletion);
  }
};

}  // namespace detail

template <typename T = void>
class Task {
 public:
  using ResultType = T;

  // A handle to no task; every query on it throws InvalidOperationException.
  Task() = default;

  [[nodiscard]] bool Valid() const noexcept { return state_ != nullptr; }
  [[nodiscard]] TaskStatus Status() const { return State().Status(); }
  // True once the task has ended, whether it ran to completion, faulted or was canceled.
  [[nodiscard]] bool IsCompleted() const { return Status() >= TaskStatus::RanToCompletion; }
  [[nodiscard]] bool IsCompletedSuccessfully() const { return Status() == TaskStatus::RanToCompletion; }
  [[nodiscard]] bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
  [[nodiscard]] bool IsCanceled() const { return Status() == TaskStatus::Canceled; }
  // The error the work threw; null unless faulted.
  [[nodiscard]] std::exception_ptr Exception() const { return State().Exception(); }

  // Whether the task ended within the timeout. Never throws the task's own error.
  template <typename Rep, typename Period>
  [[nodiscard]] bool Wait(std::chrono::duration<Rep, Period> timeout) const {
    return State().WaitFor(std::chrono::duration_cast<std::chrono::nanoseconds>(timeout));
  }
  void Wait() const { State().Wait(); }

  // Waits for the end, then rethrows the task's error when faulted or throws
  // OperationCanceledException when canceled.
  void GetResult() const {
    const auto& state = State();
    state.Wait();
    switch (state.Status()) {
      case TaskStatus::Faulted:
        std::rethrow_exception(state.Exception());
      case TaskStatus::Canceled:
        throw OperationCanceledException("The task was canceled.");
      default:
        break;
    }
  }
  // The work's value, after GetResult's waiting and errors.
  template <typename U = T, typename = std::enable_if_t<!std::is_void_v<U>>>
  [[nodiscard]] const U& Result() const {
    GetResult();
    return state_->Value();
  }

  template <typename U = T, typename = std::enable_if_t<!std::is_void_v<U>>>
  [[nodiscard]] static Task FromResult(U value) {
    Task task(std::make_shared<detail::TaskState<T>>());
    task.state_->Complete(std::move(value));
    return task;
  }
  template <typename U = T, typename = std::enable_if_t<std::is_void_v<U>>>
  [[nodiscard]] static Task CompletedTask() {
    Task task(std::make_shared<detail::TaskState<T>>());
    task.state_->Complete();
    return task;
  }
  // Throws ArgumentNullException for a null error.
  [[nodiscard]] static Task FromException(std::exception_ptr error) {
    if (!error) throw ArgumentNullException("A task error is required (error).");
    Task task(std::make_shared<detail::TaskState<T>>());
    task.state_->Fault(std::move(error));
    return task;
  }
  [[nodiscard]] static Task FromCanceled() {
    Task task(std::make_shared<detail::TaskState<T>>());
    task.state_->Cancel();
    return task;
  }

 private:
  friend class TaskRunner;
  explicit Task(std::shared_ptr<detail::TaskState<T>> state) : state_(std::move(state)) {}

  [[nodiscard]] const detail::TaskState<T>& State() const {
    if (!state_) throw InvalidOperationException("The task handle refers to no task.");
    return *state_;
  }

  std::shared_ptr<detail::TaskState<T>> state_;
};

}  // namespace oxu::engine
