#include "platform/engine/services/task_runner.h"

#include <algorithm>

#include "platform/engine/base/errors.h"

namespace oxu::engine {
namespace {

thread_local const TaskRunner* currentRunner = nullptr;

}  // namespace

TaskRunner::TaskRunner(std::size_t workerCount) : workerCount_(workerCount) {
  if (workerCount < 1 || workerCount > MaxWorkers) {
    throw ArgumentOutOfRangeException("A task runner needs 1 to 64 workers (workerCount).");
  }
  workers_.reserve(workerCount);
  for (std::size_t i = 0; i < workerCount; ++i) workers_.emplace_back([this] { WorkerLoop(); });
}

TaskRunner::~TaskRunner() {
  // A worker destroying its own runner cannot wait for itself; that misuse ends the process, as a
  // destructor must not throw.
  Shutdown();
}

TaskRunner& TaskRunner::Shared() {
  static TaskRunner runner(std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4));
  return runner;
}

void TaskRunner::Enqueue(std::unique_ptr<JobBase> job) {
  {
    const std::lock_guard lock(mutex_);
    if (stopping_) throw ObjectDisposedException("The task runner has shut down.");
    queue_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void TaskRunner::WorkerLoop() {
  currentRunner = this;
  for (;;) {
    std::unique_ptr<JobBase> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;  // Shutdown cancels whatever is still queued
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    job->Run();
  }
}

void TaskRunner::Shutdown() {
  if (currentRunner == this) throw InvalidOperationException("A task runner cannot be shut down from its own worker.");
  const std::lock_guard shutdownLock(shutdownMutex_);
  std::deque<std::unique_ptr<JobBase>> abandoned;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    abandoned.swap(queue_);
  }
  wake_.notify_all();
  for (auto& job : abandoned) job->Cancel();
  for (auto& worker : workers_) {
    if (worker.joinable()) worker.join();
  }
}

std::size_t TaskRunner::PendingCount() const {
  const std::lock_guard lock(mutex_);
  return queue_.size();
}

}  // namespace oxu::engine
