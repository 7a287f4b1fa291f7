/*
 * Holds one checked set of eight numbers that the motion controller copies and reads through
 * getters. There are no setters, so a change means building a new object and passing the
 * constructor's checks again.
 */
#pragma once
// Tuning of the background list's one-dimensional scroll motion. Offsets and velocities are in
// metres and metres per second, times in seconds.

namespace oxu {

class BackgroundScrollMotionOptions {
 public:
  // A hard limit beyond each end, for dragging as well as for coasting and springing.
  static constexpr double DefaultOvershootMetres = 0.024;
  // The fraction of a delta that remains at the edge; the motion code shrinks it further as the
  // overshoot grows.
  static constexpr double DefaultDragResistance = 0.35;
  static constexpr double DefaultMaximumVelocity = 0.8;
  // An exponential decay rate per second. A coast covers about velocity / deceleration, so the
  // default top speed gives 0.8 / 8 = 0.1 m.
  static constexpr double DefaultDeceleration = 8.0;
  // An angular rate per second: the spring's decay factor falls to about 37% every 1 / 22 s,
  // roughly 0.045 s.
  static constexpr double DefaultSpringFrequency = 22.0;
  static constexpr double DefaultMinimumReleaseVelocity = 0.035;
  // A time constant: after this long, a steady new speed has replaced about 63% of the old one.
  static constexpr double DefaultVelocityFilterSeconds = 0.04;
  // Serves two checks: the longest spacing of drag samples that still yields a velocity, and the
  // longest pause before a release that still keeps it.
  static constexpr double DefaultReleaseSampleAgeSeconds = 0.08;

  // Every value must be finite and above 0 (ArgumentOutOfRangeException "value"); a drag resistance
  // above 1 would amplify overscroll instead of resisting it ("dragResistance").
  explicit BackgroundScrollMotionOptions(double overshootMetres = DefaultOvershootMetres,
                                         double dragResistance = DefaultDragResistance,
                                         double maximumVelocity = DefaultMaximumVelocity,
                                         double deceleration = DefaultDeceleration,
                                         double springFrequency = DefaultSpringFrequency,
                                         double minimumReleaseVelocity = DefaultMinimumReleaseVelocity,
                                         double velocityFilterSeconds = DefaultVelocityFilterSeconds,
                                         double releaseSampleAgeSeconds = DefaultReleaseSampleAgeSeconds);

  [[nodiscard]] double OvershootMetres() const noexcept { return overshootMetres_; }
  [[nodiscard]] double DragResistance() const noexcept { return dragResistance_; }
  [[nodiscard]] double MaximumVelocity() const noexcept { return maximumVelocity_; }
  [[nodiscard]] double Deceleration() const noexcept { return deceleration_; }
  [[nodiscard]] double SpringFrequency() const noexcept { return springFrequency_; }
  [[nodiscard]] double MinimumReleaseVelocity() const noexcept { return minimumReleaseVelocity_; }
  [[nodiscard]] double VelocityFilterSeconds() const noexcept { return velocityFilterSeconds_; }
  [[nodiscard]] double ReleaseSampleAgeSeconds() const noexcept { return releaseSampleAgeSeconds_; }

 private:
  double overshootMetres_;
  double dragResistance_;
  double maximumVelocity_;
  double deceleration_;
  double springFrequency_;
  double minimumReleaseVelocity_;
  double velocityFilterSeconds_;
  double releaseSampleAgeSeconds_;
};

}  // namespace oxu
