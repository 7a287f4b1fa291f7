#pragma once
// Timing and distance limits of the ray pinch recogniser (seconds and metres).

namespace oxu {

class RayPinchOptions {
 public:
  static constexpr double DefaultHoldSeconds = 0.8;
  static constexpr double DefaultShortPinchSeconds = 0.25;
  static constexpr double DefaultDoublePinchGapSeconds = 0.35;
  static constexpr double DefaultMoveDistanceMetres = 0.025;
  static constexpr double DefaultScrollStartDistanceMetres = 0.012;
  static constexpr double DefaultTrackingFreezeSeconds = 0.3;
  static constexpr double DefaultCooldownSeconds = 0.25;
  static constexpr double DefaultTargetStableSeconds = 0.08;
  static constexpr double DefaultMaximumSampleAgeSeconds = 0.1;
  static constexpr double DefaultMaximumFrameGapSeconds = 0.1;
  static constexpr double DefaultMaximumFrameTravelMetres = 0.15;

  // Each value must be finite and above 0 (ArgumentOutOfRangeException naming the parameter, checked
  // in field order). Then the timings must fit together: a short pinch shorter than a hold, a drop
  // target settling no later than a hold completes, and a tolerated frame gap no longer than a grab
  // survives lost tracking; otherwise ArgumentException "Inconsistent pinch timing options".
  // The scroll start distance comes last although it is the fifth field.
  explicit RayPinchOptions(double holdSeconds = DefaultHoldSeconds,
                           double shortPinchSeconds = DefaultShortPinchSeconds,
                           double doublePinchGapSeconds = DefaultDoublePinchGapSeconds,
                           double moveDistanceMetres = DefaultMoveDistanceMetres,
                           double trackingFreezeSeconds = DefaultTrackingFreezeSeconds,
                           double cooldownSeconds = DefaultCooldownSeconds,
                           double targetStableSeconds = DefaultTargetStableSeconds,
                           double maximumSampleAgeSeconds = DefaultMaximumSampleAgeSeconds,
                           double maximumFrameGapSeconds = DefaultMaximumFrameGapSeconds,
                           double maximumFrameTravelMetres = DefaultMaximumFrameTravelMetres,
                           double scrollStartDistanceMetres = DefaultScrollStartDistanceMetres);

  [[nodiscard]] double HoldSeconds() const noexcept { return holdSeconds_; }
  [[nodiscard]] double ShortPinchSeconds() const noexcept { return shortPinchSeconds_; }
  [[nodiscard]] double DoublePinchGapSeconds() const noexcept { return doublePinchGapSeconds_; }
  [[nodiscard]] double MoveDistanceMetres() const noexcept { return moveDistanceMetres_; }
  [[nodiscard]] double ScrollStartDistanceMetres() const noexcept { return scrollStartDistanceMetres_; }
  [[nodiscard]] double TrackingFreezeSeconds() const noexcept { return trackingFreezeSeconds_; }
  [[nodiscard]] double CooldownSeconds() const noexcept { return cooldownSeconds_; }
  [[nodiscard]] double TargetStableSeconds() const noexcept { return targetStableSeconds_; }
  [[nodiscard]] double MaximumSampleAgeSeconds() const noexcept { return maximumSampleAgeSeconds_; }
  [[nodiscard]] double MaximumFrameGapSeconds() const noexcept { return maximumFrameGapSeconds_; }
  [[nodiscard]] double MaximumFrameTravelMetres() const noexcept { return maximumFrameTravelMetres_; }

 private:
  double holdSeconds_;
  double shortPinchSeconds_;
  double doublePinchGapSeconds_;
  double moveDistanceMetres_;
  double scrollStartDistanceMetres_;
  double trackingFreezeSeconds_;
  double cooldownSeconds_;
  double targetStableSeconds_;
  double maximumSampleAgeSeconds_;
  double maximumFrameGapSeconds_;
  double maximumFrameTravelMetres_;
};

}  // namespace oxu
