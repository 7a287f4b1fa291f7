#include "platform/engine/services/task.h"

#include <typeinfo>

namespace oxu::engine {

ErrorDescription DescribeInnermostError(const std::exception_ptr& error) {
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    if (const auto* nested = dynamic_cast<const std::nested_exception*>(&e); nested && nested->nested_ptr()) {
      return DescribeInnermostError(nested->nested_ptr());
    }
    return {std::string(ErrorTypeName(e)), e.what()};
  } catch (...) {
    return {"Exception", "A non-standard exception was thrown."};
  }
}

namespace detail {

TaskStatus TaskStateBase::Status() const {
  const std::lock_guard lock(mutex_);
  return status_;
}

std::exception_ptr TaskStateBase::Exception() const {
  const std::lock_guard lock(mutex_);
  return error_;
}

bool TaskStateBase::WaitFor(std::chrono::nanoseconds timeout) const {
  std::unique_lock lock(mutex_);
  if (timeout < std::chrono::nanoseconds::zero()) timeout = std::chrono::nanoseconds::zero();
  return done_.wait_for(lock, timeout, [this] { return IsDone(status_); });
}

void TaskStateBase::Wait() const {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return IsDone(status_); });
}

bool TaskStateBase::TryStart() {
  const std::lock_guard lock(mutex_);
  if (status_ != TaskStatus::WaitingToRun) return false;
  status_ = TaskStatus::Running;
  return true;
}

void TaskStateBase::Fault(std::exception_ptr error) {
  std::unique_lock lock(mutex_);
  if (IsDone(status_)) return;
  error_ = std::move(error);
  Finish(lock, TaskStatus::Faulted);
}

void TaskStateBase::Cancel() {
  std::unique_lock lock(mutex_);
  if (IsDone(status_)) return;
  Finish(lock, TaskStatus::Canceled);
}

void TaskStateBase::Finish(std::unique_lock<std::mutex>& lock, TaskStatus status) {
  status_ = status;
  lock.unlock();
  done_.notify_all();
}

}  // namespace detail
}  // namespace oxu::engine
