#pragma once
// Slack shared by every recogniser. Limits are compared with a little slack so that values produced
// by accumulating frame times (0.1 + 0.2 …) do not fall just outside a boundary they sit on.
namespace oxu {

struct GestureTolerances {
  // A value stays within an upper limit while value <= limit + LimitSlack and reaches a lower
  // threshold once limit <= value + LimitSlack.
  static constexpr double LimitSlack = 1e-9;
  // Per-frame deltas and axis lengths below this count as no movement.
  static constexpr double DeltaEpsilon = 1e-10;
  // A direction vector is usable only when its squared length exceeds this.
  static constexpr double DirectionSquaredEpsilon = 1e-12;

  [[nodiscard]] static constexpr bool WithinUpper(double value, double limit) noexcept {
    return value <= limit + LimitSlack;
  }
  [[nodiscard]] static constexpr bool ReachesLower(double value, double threshold) noexcept {
    return threshold <= value + LimitSlack;
  }
};

}  // namespace oxu
