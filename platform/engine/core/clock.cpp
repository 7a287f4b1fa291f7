#include "platform/engine/core/clock.h"

#include <cmath>

namespace oxu::engine {

double SystemClock::RealtimeSeconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

std::int64_t SystemClock::Timestamp() const {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::int64_t SystemClock::Frequency() const { return 1'000'000'000; }

void ManualClock::Advance(double seconds) noexcept {
  if (!std::isfinite(seconds) || seconds <= 0.0) return;
  ticks_.fetch_add(std::llround(seconds * static_cast<double>(TicksPerSecond)));
}

void ManualClock::Set(double seconds) noexcept {
  if (!std::isfinite(seconds)) return;
  const std::int64_t target = std::llround(seconds * static_cast<double>(TicksPerSecond));
  std::int64_t current = ticks_.load();
  while (target > current && !ticks_.compare_exchange_weak(current, target)) {
  }
}

}  // namespace oxu::engine
