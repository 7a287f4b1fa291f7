#include "platform/engine/services/utc_clock.h"

namespace oxu::engine {
namespace {

std::atomic<const UtcClock*>& CurrentSlot() {
  static std::atomic<const UtcClock*> slot{nullptr};
  return slot;
}

}  // namespace

const UtcClock& UtcClock::System() {
  static const SystemUtcClock clock;
  return clock;
}

const UtcClock& UtcClock::Current() {
  const UtcClock* clock = CurrentSlot().load(std::memory_order_acquire);
  return clock != nullptr ? *clock : System();
}

const UtcClock* UtcClock::SetCurrent(const UtcClock* clock) {
  return CurrentSlot().exchange(clock, std::memory_order_acq_rel);
}

UtcTime SystemUtcClock::Now() const { return UtcTime::FromTimePoint(std::chrono::system_clock::now()); }

}  // namespace oxu::engine
