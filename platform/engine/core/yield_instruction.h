#pragma once
// What a routine waits for when it suspends. Routines `co_await` one of these; the scheduler
// resumes them in the phase of the frame that the wait names.
#include <concepts>
#include <functional>
#include <memory>

namespace oxu::engine {

enum class WaitKind {
  None,             // not suspended on anything (not started, or finished)
  NextFrame,        // the engine's `yield null`: after the frame steps of the next frame
  Seconds,          // scaled frame time
  RealtimeSeconds,  // the live clock
  EndOfFrame,       // after the late steps of this frame
  Until,            // a condition checked once per frame after the frame steps
  Nested,           // another routine, run to its end
};

struct YieldInstruction {
  WaitKind kind = WaitKind::None;
  double seconds = 0.0;
  std::function<bool()> condition;  // Until: resume when true
};

[[nodiscard]] inline YieldInstruction NextFrame() { return {WaitKind::NextFrame, 0.0, {}}; }
[[nodiscard]] inline YieldInstruction WaitForSeconds(double seconds) { return {WaitKind::Seconds, seconds, {}}; }
[[nodiscard]] inline YieldInstruction WaitForSecondsRealtime(double seconds) {
  return {WaitKind::RealtimeSeconds, seconds, {}};
}
[[nodiscard]] inline YieldInstruction WaitForEndOfFrame() { return {WaitKind::EndOfFrame, 0.0, {}}; }
[[nodiscard]] inline YieldInstruction WaitUntil(std::function<bool()> predicate) {
  return {WaitKind::Until, 0.0, std::move(predicate)};
}
[[nodiscard]] inline YieldInstruction WaitWhile(std::function<bool()> predicate) {
  return {WaitKind::Until, 0.0, [p = std::move(predicate)] { return !p(); }};
}

template <typename T>
concept AsyncOperationLike = requires(const T& op) {
  { op.isDone() } -> std::convertible_to<bool>;
};

// Waits for anything that reports `isDone()`. The shared form keeps the operation alive.
template <AsyncOperationLike T>
[[nodiscard]] YieldInstruction WaitForOperation(std::shared_ptr<T> operation) {
  return WaitUntil([op = std::move(operation)] { return !op || static_cast<bool>(op->isDone()); });
}
// The caller keeps the operation alive while the routine waits.
template <AsyncOperationLike T>
[[nodiscard]] YieldInstruction WaitForOperation(const T& operation) {
  return WaitUntil([op = &operation] { return static_cast<bool>(op->isDone()); });
}

}  // namespace oxu::engine
