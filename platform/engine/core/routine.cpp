#include "platform/engine/core/routine.h"

#include "platform/engine/base/errors.h"

namespace oxu::engine {
namespace {
const YieldInstruction kNoWait{};
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
    running_ = false;
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

bool Routine::MoveNext() {
  if (done()) return false;
  if (running_) throw InvalidOperationException("ROUTINE_ALREADY_RUNNING");
  running_ = true;
  struct Clear {
    bool& flag;
    ~Clear() { flag = false; }
  } clear{running_};

  promise_type& promise = handle_.promise();
  if (promise.nested != nullptr) {
    NestedAwaiter& awaiter = *promise.nested;
    try {
      if (awaiter.child.MoveNext()) return true;
    } catch (...) {
      awaiter.error = std::current_exception();
    }
    promise.nested = nullptr;
  }
  promise.current = {};
  handle_.resume();
  if (handle_.done() && promise.error) std::rethrow_exception(std::exchange(promise.error, nullptr));
  return !handle_.done();
}

const YieldInstruction& Routine::Current() const noexcept {
  if (done()) return kNoWait;
  return handle_.promise().current;
}

const YieldInstruction& Routine::Innermost() const noexcept {
  if (done()) return kNoWait;
  const promise_type& promise = handle_.promise();
  if (promise.nested != nullptr && !promise.nested->child.done()) return promise.nested->child.Innermost();
  return promise.current;
}

}  // namespace oxu::engine
