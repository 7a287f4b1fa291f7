#pragma once
// Where "now" comes from. UtcTime::Now reads the process clock, which is the system clock unless a
// test installs its own for a scope.
#include <atomic>
#include <cstdint>

#include "platform/engine/services/utc_time.h"

namespace oxu::engine {

class UtcClock {
 public:
  virtual ~UtcClock() = default;
  [[nodiscard]] virtual UtcTime Now() const = 0;

  [[nodiscard]] static const UtcClock& System();
  // The clock UtcTime::Now reads. Thread-safe.
  [[nodiscard]] static const UtcClock& Current();
  // Installs a clock for the process (null restores the system clock); returns the previous one.
  // The clock must outlive its installation.
  static const UtcClock* SetCurrent(const UtcClock* clock);
};

class SystemUtcClock final : public UtcClock {
 public:
  [[nodiscard]] UtcTime Now() const override;
};

// A clock that stands still until it is set or advanced. Thread-safe.
class ManualUtcClock final : public UtcClock {
 public:
  explicit ManualUtcClock(UtcTime start = UtcTime()) : ticks_(start.UnixTicks()) {}

  [[nodiscard]] UtcTime Now() const override { return UtcTime::FromUnixTicks(ticks_.load()); }
  void Set(UtcTime now) { ticks_.store(now.UnixTicks()); }
  // Throws ArgumentOutOfRangeException when the result leaves UtcTime's range.
  void AdvanceTicks(std::int64_t ticks) { Set(Now().AddTicks(ticks)); }

 private:
  std::atomic<std::int64_t> ticks_;
};

// Installs a clock as the process clock for its lifetime.
class ScopedUtcClock {
 public:
  explicit ScopedUtcClock(const UtcClock& clock) : previous_(UtcClock::SetCurrent(&clock)) {}
  ~ScopedUtcClock() { UtcClock::SetCurrent(previous_); }
  ScopedUtcClock(const ScopedUtcClock&) = delete;
  ScopedUtcClock& operator=(const ScopedUtcClock&) = delete;

 private:
  const UtcClock* previous_;
};

}  // namespace oxu::engine
