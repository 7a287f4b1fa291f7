#pragma once
// One-dimensional motion of the background application list: hand-scroll deltas move an offset with
// rubber-band resistance past both ends, a release may coast with exponential deceleration, and an
// offset left out of range springs back with a critically damped spring. Engine-free: the view feeds
// it deltas with their times and steps it once per frame with the frame's duration.
#include <string_view>

#include "gestures/scroll/background_scroll_motion_options.h"

namespace oxu {

class BackgroundScrollMotionController {
 public:
  explicit BackgroundScrollMotionController(const BackgroundScrollMotionOptions& options = BackgroundScrollMotionOptions());

  [[nodiscard]] const BackgroundScrollMotionOptions& Options() const noexcept { return options_; }
  [[nodiscard]] double OffsetMetres() const noexcept { return offset_; }
  [[nodiscard]] double VelocityMetresPerSecond() const noexcept { return velocity_; }
  [[nodiscard]] double MinimumOffset() const noexcept { return minimum_; }
  [[nodiscard]] double MaximumOffset() const noexcept { return maximum_; }
  [[nodiscard]] bool IsManipulating() const noexcept { return manipulating_; }
  [[nodiscard]] bool IsMoving() const noexcept { return inertia_ || settling_; }
  // "direct", "returning", "inertia" or "idle".
  [[nodiscard]] std::string_view Phase() const noexcept;

  // Sets the range and places the offset at the clamped position with no motion. Non-finite values
  // or a maximum below the minimum raise ArgumentOutOfRangeException "position".
  void Reset(double position, double minimumOffset, double maximumOffset);
  // One drag step; true when the offset moved. Invalid input stops all motion instead of raising.
  bool ApplyDelta(double deltaMetres, double now);
  // Ends the drag: coasts, springs back or stops.
  void Release(double now);
  // One animation step of the given duration; true when the offset moved.
  bool Advance(double deltaSeconds);
  // Stops all motion; a finite time also begins a new drag at that time.
  void Brake(double now);
  void Cancel(bool settleImmediately);

 private:
  // Longest step that is animated; a longer frame (a stall) only settles.
  static constexpr double MaximumStepSeconds = 0.1;
  static constexpr double SubstepSeconds = 0.01;
  static constexpr int MaximumSubsteps = 10;
  static constexpr double MovedEpsilon = 1e-10;
  static constexpr double SettledDistance = 0.0001;
  static constexpr double StoppedSpeed = 0.005;

  void ClearMotion() noexcept;
  void ClampIntoRange() noexcept;
  [[nodiscard]] bool OutOfRange() const noexcept { return offset_ < minimum_ || offset_ > maximum_; }
  [[nodiscard]] double ClampToOvershoot(double value) const noexcept;
  void SettleStep(double h) noexcept;
  void CoastStep(double h) noexcept;

  BackgroundScrollMotionOptions options_;
  double minimum_ = 0.0;
  double maximum_ = 0.0;
  double offset_ = 0.0;
  double velocity_ = 0.0;
  double lastSample_;
  bool hasVelocity_ = false;
  bool manipulating_ = false;
  bool inertia_ = false;
  bool settling_ = false;
};

}  // namespace oxu
