#include "platform/engine/services/task_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/base/errors.h"

namespace oxu::engine {
namespace {

using namespace std::chrono_literals;

// Work that blocks until the test opens the gate.
class Gate {
 public:
  void Open() { promise_.set_value(); }
  void Pass() const { future_.wait(); }

 private:
  std::promise<void> promise_;
  std::shared_future<void> future_ = promise_.get_future().share();
};

TEST(TaskRunnerTest, TasksCarryTheirResultOrTheirError) {
  TaskRunner runner(2);

  const Task<int> value = runner.Run([] { return 42; });
  EXPECT_EQ(value.Result(), 42);
  EXPECT_TRUE(value.IsCompleted());
  EXPECT_TRUE(value.IsCompletedSuccessfully());
  EXPECT_FALSE(value.IsFaulted());
  EXPECT_EQ(value.Exception(), nullptr);

  auto owned = std::make_unique<std::string>("moved in");
  const Task<std::unique_ptr<std::string>> moveOnly =
      runner.Run([p = std::move(owned)]() mutable { return std::move(p); });
  EXPECT_EQ(*moveOnly.Result(), "moved in");

  const Task<void> faulted = runner.Run([] { throw IOException("input method crashed"); });
  faulted.Wait();
  EXPECT_TRUE(faulted.IsCompleted());
  EXPECT_TRUE(faulted.IsFaulted());
  EXPECT_FALSE(faulted.IsCanceled());
  ASSERT_NE(faulted.Exception(), nullptr);
  EXPECT_THROW(faulted.GetResult(), IOException);
  const ErrorDescription error = DescribeInnermostError(faulted.Exception());
  EXPECT_EQ(error.typeName, "IOException");
  EXPECT_EQ(error.message, "input method crashed");

  const Task<int> canceled = runner.Run([]() -> int { throw OperationCanceledException(); });
  canceled.Wait();
  EXPECT_TRUE(canceled.IsCanceled());
  EXPECT_TRUE(canceled.IsCompleted());
  EXPECT_EQ(canceled.Exception(), nullptr);
  EXPECT_THROW((void)canceled.Result(), OperationCanceledException);
}

TEST(TaskRunnerTest, TheInnermostOfNestedErrorsIsDescribed) {
  std::exception_ptr error;
  try {
    try {
      throw FormatException("bad candidate list");
    } catch (...) {
      std::throw_with_nested(InvalidOperationException("engine call failed"));
    }
  } catch (...) {
    error = std::current_exception();
  }
  const ErrorDescription innermost = DescribeInnermostError(error);
  EXPECT_EQ(innermost.typeName, "FormatException");
  EXPECT_EQ(innermost.message, "bad candidate list");
  EXPECT_EQ(DescribeInnermostError(std::make_exception_ptr(42)).typeName, "Exception");
  EXPECT_EQ(DescribeInnermostError(nullptr).message, "");
}

TEST(TaskRunnerTest, WaitTimesOutOnRunningWorkAndNeverThrowsTheTasksError) {
  TaskRunner runner(1);
  Gate gate;
  const Task<void> blocked = runner.Run([&] {
    gate.Pass();
    throw InvalidDataException("late failure");
  });
  EXPECT_FALSE(blocked.Wait(20ms));
  EXPECT_FALSE(blocked.IsCompleted());
  EXPECT_FALSE(blocked.Wait(-5ms));
  gate.Open();
  EXPECT_TRUE(blocked.Wait(10s));
  EXPECT_TRUE(blocked.IsFaulted());
}

TEST(TaskRunnerTest, NoMoreWorkRunsAtOnceThanThereAreWorkers) {
  TaskRunner runner(2);
  Gate gate;
  std::atomic<int> running{0};
  std::atomic<int> peak{0};
  std::vector<Task<void>> tasks;
  for (int i = 0; i < 6; ++i) {
    tasks.push_back(runner.Run([&] {
      const int now = ++running;
      int seen = peak.load();
      while (now > seen && !peak.compare_exchange_weak(seen, now)) {
      }
      gate.Pass();
      --running;
    }));
  }
  while (runner.PendingCount() > 4) std::this_thread::yield();
  std::this_thread::sleep_for(20ms);  // give a third worker, if there were one, time to start
  EXPECT_EQ(runner.PendingCount(), 4u);
  gate.Open();
  for (const auto& task : tasks) EXPECT_TRUE(task.Wait(10s));
  EXPECT_EQ(peak.load(), 2);
}

TEST(TaskRunnerTest, ShutdownCancelsQueuedWorkAndWaitsForRunningWork) {
  auto runner = std::make_unique<TaskRunner>(1);
  Gate gate;
  std::atomic<bool> queuedRan{false};
  const Task<int> running = runner->Run([&] {
    gate.Pass();
    return 7;
  });
  while (running.Status() != TaskStatus::Running) std::this_thread::yield();
  const Task<void> queued = runner->Run([&] { queuedRan = true; });

  std::thread stopper([&] { runner->Shutdown(); });
  EXPECT_TRUE(queued.Wait(10s));
  EXPECT_TRUE(queued.IsCanceled());
  EXPECT_FALSE(running.IsCompleted()) << "shutdown waits for running work";
  gate.Open();
  stopper.join();
  EXPECT_EQ(running.Result(), 7);
  EXPECT_FALSE(queuedRan);

  EXPECT_THROW((void)runner->Run([] {}), ObjectDisposedException);
  runner->Shutdown();  // again: nothing left to do
  runner.reset();
}

TEST(TaskRunnerTest, AWorkerCannotShutDownItsOwnRunner) {
  TaskRunner runner(1);
  const Task<void> task = runner.Run([&] { runner.Shutdown(); });
  task.Wait();
  EXPECT_THROW(task.GetResult(), InvalidOperationException);
  EXPECT_NO_THROW((void)runner.Run([] {}).Wait(10s)) << "the runner still works";
}

TEST(TaskRunnerTest, WorkerCountIsBounded) {
  EXPECT_THROW(TaskRunner(0), ArgumentOutOfRangeException);
  EXPECT_THROW(TaskRunner(TaskRunner::MaxWorkers + 1), ArgumentOutOfRangeException);
  EXPECT_GE(TaskRunner::Shared().WorkerCount(), 1u);
  EXPECT_LE(TaskRunner::Shared().WorkerCount(), 4u);
  EXPECT_EQ(TaskRunner::Shared().Run([] { return std::string("shared"); }).Result(), "shared");
}

TEST(TaskTest, ReadyMadeTasksAndEmptyHandles) {
  EXPECT_EQ(Task<int>::FromResult(5).Result(), 5);
  EXPECT_TRUE(Task<void>::CompletedTask().IsCompletedSuccessfully());
  const auto faulted = Task<int>::FromException(std::make_exception_ptr(TimeoutException("slow")));
  EXPECT_TRUE(faulted.IsFaulted());
  EXPECT_THROW((void)faulted.Result(), TimeoutException);
  EXPECT_THROW((void)Task<int>::FromException(nullptr), ArgumentNullException);
  EXPECT_TRUE(Task<void>::FromCanceled().IsCanceled());

  const Task<int> none;
  EXPECT_FALSE(none.Valid());
  EXPECT_THROW((void)none.IsCompleted(), InvalidOperationException);
  EXPECT_THROW((void)none.Wait(1ms), InvalidOperationException);
}

}  // namespace
}  // namespace oxu::engine
