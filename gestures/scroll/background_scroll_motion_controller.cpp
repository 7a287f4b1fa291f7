/*
 * Runs one scroll offset through three exclusive modes: drag, coast and spring return. A drag
 * begins with Brake or with the first ApplyDelta, Release chooses between coasting, springing back
 * and stopping, and Advance then animates the result in short substeps. Mode changes rely on
 * ClearMotion to drop the velocity, the mode flags and the last sample time together, so no part
 * of an old motion leaks into the next.
 */
#include "gestures/scroll/background_scroll_motion_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/base/errors.h"

namespace oxu {

namespace {
// Compares below any finite time, so a new drag may begin at a time earlier than the previous
// drag's last sample.
constexpr double kNoSample = -std::numeric_limits<double>::infinity();

// Zero matches neither sign, so a velocity of 0 is replaced by the next measurement instead of
// being blended with it.
bool SameSign(double a, double b) noexcept { return (a > 0.0 && b > 0.0) || (a < 0.0 && b < 0.0); }
}  // namespace

BackgroundScrollMotionController::BackgroundScrollMotionController(const BackgroundScrollMotionOptions& options)
    : options_(options), lastSample_(kNoSample) {}

std::string_view BackgroundScrollMotionController::Phase() const noexcept {
  if (manipulating_) return "direct";
  if (settling_) return "returning";
  if (inertia_) return "inertia";
  return "idle";
}

// Leaves the offset alone, possibly out of range; the caller decides whether to clamp it or let it
// spring back.
void BackgroundScrollMotionController::ClearMotion() noexcept {
  velocity_ = 0.0;
  hasVelocity_ = false;
  manipulating_ = false;
  inertia_ = false;
  settling_ = false;
  lastSample_ = kNoSample;
}

void BackgroundScrollMotionController::ClampIntoRange() noexcept { offset_ = std::clamp(offset_, minimum_, maximum_); }

double BackgroundScrollMotionController::ClampToOvershoot(double value) const noexcept {
  return std::clamp(value, minimum_ - options_.OvershootMetres(), maximum_ + options_.OvershootMetres());
}

void BackgroundScrollMotionController::Reset(double position, double minimumOffset, double maximumOffset) {
  // Checked before anything is assigned, so a refused call keeps the old range, offset and motion.
  if (!std::isfinite(position) || !std::isfinite(minimumOffset) || !std::isfinite(maximumOffset) ||
      maximumOffset < minimumOffset) {
    throw engine::ArgumentOutOfRangeException("position");
  }
  minimum_ = minimumOffset;
  maximum_ = maximumOffset;
  offset_ = position;
  ClampIntoRange();
  ClearMotion();
}

bool BackgroundScrollMotionController::ApplyDelta(double deltaMetres, double now) {
  if (!std::isfinite(deltaMetres) || !std::isfinite(now) || now < lastSample_) {
    ClearMotion();
    ClampIntoRange();
    return false;
  }
  // Brake stores now as the last sample, so the first delta of a drag sees dt = 0: it moves the
  // offset but yields no velocity.
  if (!manipulating_) Brake(now);

  const double a = offset_;
  const double resistance = options_.DragResistance();
  double b;
  const bool pushingBelow = deltaMetres < 0.0 && a < minimum_;
  const bool pushingAbove = deltaMetres > 0.0 && a > maximum_;
  if (pushingBelow || pushingAbove) {
    // The further out the offset already is, the less each delta moves it.
    const double overshoot = pushingBelow ? minimum_ - a : a - maximum_;
    // With the default options, an offset 0.012 outside turns an outward delta of 0.01 into 0.35 *
    // 0.01 / 1.5, about 0.0023.
    b = a + resistance * deltaMetres / (overshoot / options_.OvershootMetres() + 1.0);
  } else {
    b = a + deltaMetres;
    // Only the part beyond the edge is damped: with a maximum of 0.1, going from 0.095 by 0.015
    // gives 0.1 + 0.01 * 0.35 = 0.1035. An inward delta that starts outside keeps its full size.
    const bool startedInRange = a >= minimum_ && a <= maximum_;
    if (startedInRange && b < minimum_) b = minimum_ + (b - minimum_) * resistance;
    if (startedInRange && b > maximum_) b = maximum_ + (b - maximum_) * resistance;
  }
  offset_ = ClampToOvershoot(b);
  const bool moved = std::abs(offset_ - a) > MovedEpsilon;

  const double dt = now - lastSample_;
  if (deltaMetres != 0.0 && dt > 0.0 && dt <= options_.ReleaseSampleAgeSeconds()) {
    const double limit = options_.MaximumVelocity();
    // Uses the offset's real change after resistance and clamping, so a release continues at the
    // speed the list showed, not the speed of the hand.
    const double measured = std::clamp((offset_ - a) / dt, -limit, limit);
    if (hasVelocity_ && SameSign(velocity_, measured)) {
      // The blend depends on elapsed time rather than frame count: with the default 0.04 filter,
      // dt = 0.02 moves the velocity about 39% of the way to the measurement. A change of
      // direction skips the blend and takes effect at once.
      velocity_ += (measured - velocity_) * (1.0 - std::exp(-dt / options_.VelocityFilterSeconds()));
    } else {
      velocity_ = measured;
    }
    hasVelocity_ = moved;
  } else {
    velocity_ = 0.0;
    hasVelocity_ = false;
  }
  lastSample_ = now;
  return moved;
}

void BackgroundScrollMotionController::Release(double now) {
  if (!manipulating_) return;
  manipulating_ = false;
  // A hand that paused before letting go must not fling the list, so an old sample or a slow speed
  // drops the velocity.
  const bool keepsVelocity = std::isfinite(now) && now >= lastSample_ &&
                             now - lastSample_ <= options_.ReleaseSampleAgeSeconds() && hasVelocity_ &&
                             std::abs(velocity_) >= options_.MinimumReleaseVelocity();
  if (!keepsVelocity) velocity_ = 0.0;
  hasVelocity_ = false;
  lastSample_ = kNoSample;
  // Any velocity that was kept goes into the spring, so a list released while moving outward can
  // travel further before it returns.
  if (OutOfRange()) {
    settling_ = true;
    inertia_ = false;
  } else {
    inertia_ = velocity_ != 0.0;
  }
}

void BackgroundScrollMotionController::SettleStep(double h) noexcept {
  const double target = offset_ < minimum_ ? minimum_ : maximum_;
  const double x = offset_ - target;
  const double v = velocity_;
  const double w = options_.SpringFrequency();
  const double e = std::exp(-w * h);
  const double newVelocity = e * (v - h * w * (v + w * x));
  const double newX = e * (x + h * (v + w * x));
  offset_ = ClampToOvershoot(target + newX);
  // Crossing the edge ends the return there, so leftover speed does not carry the offset into the
  // range.
  const bool crossed = (x > 0.0 && newX < 0.0) || (x < 0.0 && newX > 0.0);
  if ((std::abs(newX) < SettledDistance && std::abs(newVelocity) < StoppedSpeed) || crossed) {
    offset_ = target;
    velocity_ = 0.0;
    settling_ = false;
  } else {
    velocity_ = newVelocity;
  }
}

void BackgroundScrollMotionController::CoastStep(double h) noexcept {
  const double k = options_.Deceleration();
  const double d = std::exp(-k * h);
  // The distance is the integral of the decaying velocity and needs the value from before the
  // decay on the next line.
  offset_ += (1.0 - d) * velocity_ / k;
  velocity_ *= d;
  // The velocity is kept on leaving the range, so the spring takes over without a sudden stop.
  if (OutOfRange()) {
    offset_ = ClampToOvershoot(offset_);
    inertia_ = false;
    settling_ = true;
  } else if (std::abs(velocity_) < StoppedSpeed) {
    inertia_ = false;
    velocity_ = 0.0;
  }
}

bool BackgroundScrollMotionController::Advance(double deltaSeconds) {
  if (manipulating_ || !(inertia_ || settling_) || !std::isfinite(deltaSeconds) || deltaSeconds <= 0.0) {
    return false;
  }
  const double start = offset_;
  double dt = deltaSeconds;
  if (dt > MaximumStepSeconds) {
    // After a stall there is no meaningful velocity left to coast with; only the range is restored.
    ClearMotion();
    // ClearMotion has just cleared this flag, so it is derived again; an offset within range then
    // skips the loop and the call returns false.
    settling_ = OutOfRange();
    dt = MaximumStepSeconds;
  }
  // For example, 0.016 s becomes two steps of 0.008 s.
  const int steps = std::clamp(static_cast<int>(std::ceil(dt / SubstepSeconds)), 1, MaximumSubsteps);
  const double h = dt / steps;
  // The mode is read again for each substep, so a coast that passes an edge starts settling within
  // the same frame.
  for (int i = 0; i < steps && (inertia_ || settling_); ++i) {
    if (settling_) {
      SettleStep(h);
    } else {
      CoastStep(h);
    }
  }
  return std::abs(offset_ - start) > MovedEpsilon;
}

// With a finite time the offset is not clamped, so catching a list during its return does not make
// it jump.
void BackgroundScrollMotionController::Brake(double now) {
  ClearMotion();
  if (std::isfinite(now)) {
    lastSample_ = now;
    manipulating_ = true;
  } else {
    ClampIntoRange();
  }
}

void BackgroundScrollMotionController::Cancel(bool settleImmediately) {
  ClearMotion();
  if (settleImmediately) {
    ClampIntoRange();
  } else {
    // An offset within range simply stops; one outside needs further Advance calls to come back.
    settling_ = OutOfRange();
  }
}

}  // namespace oxu
