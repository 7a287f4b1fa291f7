#pragma once
// A small pool of worker threads that runs work as tasks, first come first served. The worker count
// is fixed at construction. Shutdown (also run by the destructor) takes no more work, cancels what
// has not started and waits for what is running; work must therefore end by itself.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/services/task.h"

namespace oxu::engine {

class TaskRunner {
 public:
  static constexpr std::size_t MaxWorkers = 64;

  // Throws ArgumentOutOfRangeException unless 1 ≤ workerCount ≤ MaxWorkers.
  explicit TaskRunner(std::size_t workerCount);
  ~TaskRunner();
  TaskRunner(const TaskRunner&) = delete;
  TaskRunner& operator=(const TaskRunner&) = delete;

  // The process-wide runner for thread-pool work: as many workers as hardware threads, at most 4.
  [[nodiscard]] static TaskRunner& Shared();

  // Queues `work` (callable with no arguments). Its value becomes the task's result; an
  // OperationCanceledException it throws cancels the task, any other error faults it. Throws
  // ObjectDisposedException after Shutdown.
  template <typename F>
  auto Run(F&& work) -> Task<std::invoke_result_t<std::decay_t<F>&>> {
    using T = std::invoke_result_t<std::decay_t<F>&>;
    static_assert(!std::is_reference_v<T>, "task work must return a value, not a reference");
    auto state = std::make_shared<detail::TaskState<T>>();
    Enqueue(std::make_unique<Job<std::decay_t<F>, T>>(std::forward<F>(work), state));
    return Task<T>(std::move(state));
  }

  // Idempotent. Throws InvalidOperationException when called from one of this runner's workers,
  // which would wait for itself.
  void Shutdown();

  [[nodiscard]] std::size_t WorkerCount() const noexcept { return workerCount_; }
  // Queued work that no worker has taken yet.
  [[nodiscard]] std::size_t PendingCount() const;

 private:
  struct JobBase {
    virtual ~JobBase() = default;
    virtual void Run() noexcept = 0;
    virtual void Cancel() noexcept = 0;
  };

  template <typename F, typename T>
  struct Job final : JobBase {
    Job(F&& f, std::shared_ptr<detail::TaskState<T>> s) : work(std::move(f)), state(std::move(s)) {}
    Job(const F& f, std::shared_ptr<detail::TaskState<T>> s) : work(f), state(std::move(s)) {}

    void Run() noexcept override {
      if (!state->TryStart()) return;
      try {
        if constexpr (std::is_void_v<T>) {
          work();
          state->Complete();
        } else {
          state->Complete(work());
        }
      } catch (const OperationCanceledException&) {
        state->Cancel();
      } catch (...) {
        state->Fault(std::current_exception());
      }
    }
    void Cancel() noexcept override { state->Cancel(); }

    F work;
    std::shared_ptr<detail::TaskState<T>> state;
  };

  void Enqueue(std::unique_ptr<JobBase> job);
  void WorkerLoop();

  const std::size_t workerCount_;
  std::mutex shutdownMutex_;  // serialises joining when several threads shut down at once
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::unique_ptr<JobBase>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace oxu::engine
