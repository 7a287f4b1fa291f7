#pragma once
// HoldingObservationSchedule: paces one hand's holding rows. A holding session is sampled every
// 0.1 s during its first half second, once more at 0.5 s, and once a second after that.
#include <algorithm>

namespace oxu {

class OxuHoldingObservationSchedule {
 public:
  static constexpr double EarlyIntervalSeconds = 0.1;
  static constexpr double EarlySeconds = 0.5;
  static constexpr double LateIntervalSeconds = 1.0;

  [[nodiscard]] bool Active() const noexcept { return active_; }
  [[nodiscard]] double Started() const noexcept { return started_; }
  [[nodiscard]] double Next() const noexcept { return next_; }

  // True only when this call starts a session; false ends one.
  bool SetHolding(bool holding, double now) noexcept {
    if (!holding) {
      active_ = false;
      return false;
    }
    if (active_) return false;
    active_ = true;
    started_ = now;
    next_ = now;
    return true;
  }

  // A take is due: active, with a sample of this frame, at or after `next`.
  bool TryTake(double now, bool currentSample) noexcept {
    if (!active_ || !currentSample || now < next_) return false;
    next_ = now - started_ < EarlySeconds ? std::min(now + EarlyIntervalSeconds, started_ + EarlySeconds)
                                          : now + LateIntervalSeconds;
    return true;
  }

 private:
  bool active_ = false;
  double started_ = 0;
  double next_ = 0;
};

}  // namespace oxu
