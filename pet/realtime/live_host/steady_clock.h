#pragma once
// The machine's monotonic clock for the session core, in seconds since the clock was made, optionally
// running faster than real time (a host may compress waits in rehearsals).
#include <chrono>

#include "pet/realtime/host/clock.h"

namespace oxu::realtime {

class SteadyRealtimeClock final : public IRealtimeClock {
 public:
  explicit SteadyRealtimeClock(double rate = 1.0) : start_(std::chrono::steady_clock::now()), rate_(rate) {}
  [[nodiscard]] double Seconds() override {
    return rate_ * std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  std::chrono::steady_clock::time_point start_;
  double rate_;
};

}  // namespace oxu::realtime
