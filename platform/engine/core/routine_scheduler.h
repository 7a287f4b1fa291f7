#pragma once
// RoutineScheduler: the routines started by behaviours, resumed by the player loop. Each wait
// is stamped with the frame and pass in which it was asked for, so a routine never resumes in
// the pass that suspended it: one-frame, seconds and condition waits resume after the frame
// steps of a later frame; an end-of-frame wait resumes after this frame's late steps when it
// was asked for before them, else after the next frame's.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/core/clock.h"
#include "platform/engine/core/routine.h"
#include "platform/engine/core/time.h"

namespace oxu::engine {

class Object;

class Coroutine {
 public:
  Coroutine() = default;
  // The routine is still scheduled (not finished, failed or stopped).
  [[nodiscard]] bool IsRunning() const;
  [[nodiscard]] bool isDone() const { return !IsRunning(); }
  // False for the empty handle of a routine that could not be started.
  explicit operator bool() const { return started_; }

 private:
  friend class RoutineScheduler;
  struct Entry;
  std::weak_ptr<Entry> entry_;
  bool started_ = false;
};

class RoutineScheduler {
 public:
  RoutineScheduler(const FrameTime& time, const Clock& clock) noexcept : time_(time), clock_(clock) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the routine's first segment now and keeps it while it waits. The owner is held weakly:
  // a routine whose owner is gone is dropped.
  Coroutine Start(const std::shared_ptr<Object>& owner, Routine routine);
  void Stop(const Coroutine& routine);
  void StopAll(const Object* owner);

  // After the frame steps: one-frame, seconds, real-time and condition waits.
  void ResumeFramePhase();
  // After the late steps: end-of-frame waits.
  void ResumeEndOfFrame();

  [[nodiscard]] std::size_t Count() const noexcept { return entries_.size(); }

 private:
  using Entry = Coroutine::Entry;
  void Step(const std::shared_ptr<Entry>& entry);
  void Stamp(Entry& entry) const noexcept;
  [[nodiscard]] bool Ready(const Entry& entry, bool endOfFrame) const;
  void Remove(const std::shared_ptr<Entry>& entry);
  void Resume(bool endOfFrame);

  const FrameTime& time_;
  const Clock& clock_;
  std::vector<std::shared_ptr<Entry>> entries_;
  std::uint64_t pass_ = 0;
};

}  // namespace oxu::engine
