#pragma once
// Time rules shared by the placement state machines: how optional times are held, the slack on
// every time comparison, and the checks that come first for each observation.
#include <cmath>
#include <optional>
#include <string_view>

namespace oxu::placement {

// Allowed error of every time comparison, so that a sample exactly at a limit counts as within it.
inline constexpr double kTimeSlack = 1e-6;

// Optional times are NaN while unset.
[[nodiscard]] inline bool Known(double time) { return !std::isnan(time); }

// The reason codes each state machine reports for the three time faults.
struct ObservationTimeReasons {
  std::string_view notFinite;
  std::string_view notMonotonic;
  std::string_view staleOrFuture;
};

// In this order: both times finite; the wall time later than the last valid one (when known); the
// pose sample neither ahead of the wall time nor older than `maximumPoseAgeSeconds`. Returns the
// matching reason, or none when the times are usable.
[[nodiscard]] inline std::optional<std::string_view> ObservationTimeFault(double seconds, double poseSeconds,
                                                                          double lastWallSeconds,
                                                                          float maximumPoseAgeSeconds,
                                                                          const ObservationTimeReasons& reasons) {
  if (!std::isfinite(seconds) || !std::isfinite(poseSeconds)) return reasons.notFinite;
  if (Known(lastWallSeconds) && seconds <= lastWallSeconds) return reasons.notMonotonic;
  if (poseSeconds > seconds + kTimeSlack ||
      seconds - poseSeconds > static_cast<double>(maximumPoseAgeSeconds) + kTimeSlack) {
    return reasons.staleOrFuture;
  }
  return std::nullopt;
}

}  // namespace oxu::placement
