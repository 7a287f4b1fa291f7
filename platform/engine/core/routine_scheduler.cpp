#include "platform/engine/core/routine_scheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/engine/base/errors.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/object.h"

namespace oxu::engine {

struct Coroutine::Entry {
  std::weak_ptr<Object> owner;
  const Object* ownerKey = nullptr;
  Routine routine;
  bool scheduled = true;  // false once finished, failed or stopped
  int frame = 0;          // frame in which the current wait was asked for
  std::uint64_t pass = 0; // resume pass during which it was asked for
  double time = 0.0;
  double realtime = 0.0;
};

bool Coroutine::IsRunning() const {
  const auto entry = entry_.lock();
  return entry && entry->scheduled;
}

RoutineScheduler::~RoutineScheduler() {
  for (const auto& entry : entries_) entry->scheduled = false;
}

Coroutine RoutineScheduler::Start(const std::shared_ptr<Object>& owner, Routine routine) {
  Coroutine handle;
  if (!routine.valid()) throw ArgumentNullException("routine");
  auto entry = std::make_shared<Entry>();
  entry->owner = owner;
  entry->ownerKey = owner.get();
  entry->routine = std::move(routine);
  entries_.push_back(entry);
  handle.entry_ = entry;
  handle.started_ = true;
  Step(entry);
  return handle;
}

void RoutineScheduler::Stop(const Coroutine& routine) {
  if (auto entry = routine.entry_.lock()) Remove(entry);
}

void RoutineScheduler::StopAll(const Object* owner) {
  const auto snapshot = entries_;
  for (const auto& entry : snapshot) {
    if (entry->ownerKey == owner) Remove(entry);
  }
}

void RoutineScheduler::Remove(const std::shared_ptr<Entry>& entry) {
  entry->scheduled = false;
  // The frame itself is released by whoever still holds the entry; a routine that stops itself
  // keeps running to its next suspension, because the stepping call holds it.
  std::erase(entries_, entry);
}

void RoutineScheduler::Stamp(Entry& entry) const noexcept {
  entry.frame = time_.frameCount;
  entry.pass = pass_;
  entry.time = time_.time;
  entry.realtime = clock_.RealtimeSeconds();
}

void RoutineScheduler::Step(const std::shared_ptr<Entry>& entry) {
  const auto owner = entry->owner.lock();
  if (!owner) {
    Remove(entry);
    return;
  }
  bool suspended = false;
  try {
    suspended = entry->routine.MoveNext();
  } catch (const std::exception& error) {
    Log::Error(std::string(ErrorTypeName(error)) + ": " + error.what() + " (routine of '" + owner->name() + "')");
  } catch (...) {
    Log::Error("Exception: unknown error (routine of '" + owner->name() + "')");
  }
  if (!suspended) {
    Remove(entry);
    return;
  }
  Stamp(*entry);
}

bool RoutineScheduler::Ready(const Entry& entry, bool endOfFrame) const {
  const YieldInstruction& wait = entry.routine.Innermost();
  if (endOfFrame) return wait.kind == WaitKind::EndOfFrame && entry.pass < pass_;
  if (wait.kind == WaitKind::EndOfFrame || entry.frame >= time_.frameCount) return false;
  switch (wait.kind) {
    case WaitKind::Seconds: return time_.time >= entry.time + wait.seconds;
    case WaitKind::RealtimeSeconds: return clock_.RealtimeSeconds() >= entry.realtime + wait.seconds;
    case WaitKind::Until: return !wait.condition || wait.condition();
    default: return true;
  }
}

void RoutineScheduler::Resume(bool endOfFrame) {
  ++pass_;
  const auto snapshot = entries_;
  for (const auto& entry : snapshot) {
    if (!entry->scheduled) continue;
    bool ready = false;
    try {
      ready = Ready(*entry, endOfFrame);
    } catch (const std::exception& error) {
      Log::Error(std::string(ErrorTypeName(error)) + ": " + error.what() + " (routine wait condition)");
      Remove(entry);
      continue;
    }
    if (ready) Step(entry);
  }
}

void RoutineScheduler::ResumeFramePhase() { Resume(false); }
void RoutineScheduler::ResumeEndOfFrame() { Resume(true); }

}  // namespace oxu::engine
