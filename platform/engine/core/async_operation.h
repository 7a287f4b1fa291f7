#pragma once
// An operation that finishes later (loading, requests); routines wait for it with
// `co_await WaitForOperation(op)`.
#include "platform/engine/base/event.h"

namespace oxu::engine {

class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;

  [[nodiscard]] bool isDone() const noexcept { return done_; }
  [[nodiscard]] float progress() const noexcept { return done_ ? 1.0f : progress_; }

  // Raised once, when the operation finishes.
  Event<AsyncOperation&> completed;

 protected:
  void set_progress(float value) noexcept { progress_ = value; }
  void Complete() {
    if (done_) return;
    done_ = true;
    completed.Raise(*this);
  }

 private:
  bool done_ = false;
  float progress_ = 0.0f;
};

}  // namespace oxu::engine
