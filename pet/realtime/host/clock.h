#pragma once
// Host-supplied monotonic time for the session core.

namespace oxu::realtime {

class IRealtimeClock {
 public:
  virtual ~IRealtimeClock() = default;
  // Monotonic seconds. The core requires a finite value, not negative when a session opens and
  // never going backwards while a session is started.
  [[nodiscard]] virtual double Seconds() = 0;
};

}  // namespace oxu::realtime
