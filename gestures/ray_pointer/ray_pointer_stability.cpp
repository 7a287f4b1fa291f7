/*
 * Smooths a pointer pose with two One-Euro filters and limits how far the output may stray from
 * the raw pose. TryStep checks its input, answers a repeat of the same frame from the stored
 * result, decides whether the filters must start afresh, then steps both and keeps the raw and
 * stable poses with frame, version and time for the next call. Refusals go through Fail, which
 * clears that history, so the next usable call runs as a first one.
 */
#include "gestures/ray_pointer/ray_pointer_stability.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace oxu {

namespace {

using engine::Quaternion;
using engine::Vector3;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr float kRadiansToDegrees = 57.29577951308232F;

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Quaternion& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
// A unit quaternion has a squared length of 1, so the 0.5 limit allows for rounding but refuses a
// zero or badly shrunken rotation.
bool UsablePose(const engine::Pose& pose) {
  return Finite(pose.position) && Finite(pose.rotation) && Quaternion::Dot(pose.rotation, pose.rotation) > 0.5F;
}

// A value that must be finite and above 0, else the default.
float Positive(float value, float fallback) { return std::isfinite(value) && value > 0.0F ? value : fallback; }
// A value that must be finite and at least 0, else the default.
float NonNegative(float value, float fallback) { return std::isfinite(value) && value >= 0.0F ? value : fallback; }

// `from` turned towards `to` (both unit) by at most `maximumDegrees`.
Vector3 TurnTowards(const Vector3& from, const Vector3& to, float maximumDegrees) {
  const float angle = Vector3::Angle(from, to);
  if (angle <= maximumDegrees) return to;
  const Vector3 axis = Vector3::Cross(from, to);
  // Opposite vectors have a zero cross product and so no single axis to turn about; `from` is then
  // kept.
  if (axis.sqrMagnitude() <= 1e-12F) return from;
  return Quaternion::AngleAxis(maximumDegrees, axis.normalized()) * from;
}

}  // namespace

PointerStability::PointerStability() : time_(kNaN) {}

float PointerStability::AngleBetween(const Quaternion& a, const Quaternion& b) {
  // q and -q are the same rotation, hence the absolute value; the min keeps rounding from pushing
  // acos out of its domain.
  const float dot = std::min(std::abs(Quaternion::Dot(a, b)), 1.0F);
  // 2 acos(0.999999) is about 0.16 degrees, so smaller turns count as none.
  if (dot > 0.999999F) return 0.0F;
  return 2.0F * std::acos(dot) * kRadiansToDegrees;
}

// Leaves stable_ and raw_ alone: Stable() still gives the last good pose, and raw_ is not compared
// again until a step has stored a new one.
void PointerStability::Reset() {
  position_.Reset();
  direction_.Reset();
  reason_ = "reset-current-on-next-read";
  time_ = kNaN;
  frame_ = -1;
  version_ = -1;
  activeCapture_ = false;
}

bool PointerStability::Fail(const char* reason) {
  Reset();
  // Must follow Reset, which writes a reason of its own.
  reason_ = reason;
  return false;
}

bool PointerStability::TryStep(const engine::Pose& current, std::int32_t currentFrame, std::int32_t currentVersion,
                               double now, const StabilityOptions* options, engine::Pose& result, bool captured) {
  if (!UsablePose(current) || options == nullptr || !std::isfinite(now)) return Fail("invalid-pointer");

  // The filters must not advance twice in one frame, so a matching repeat gets the stored pose,
  // while a differing one clears the history.
  if (frame_ >= 0 && currentFrame == frame_) {
    const bool conflicting = captured != activeCapture_ || currentVersion != version_ ||
                             Vector3::Distance(current.position, raw_.position) > 1e-5F ||
                             AngleBetween(current.rotation, raw_.rotation) > 0.001F;
    if (conflicting) return Fail("same-frame-conflicting-pointer");
    result = stable_;
    reason_ = "cached-same-frame";
    return true;
  }

  const float minCutoff = Positive(options->minCutoff, 2.0F);
  const float derivativeCutoff = Positive(options->derivativeCutoff, 1.0F);
  const float resetGap = Positive(options->resetGapSeconds, 0.1F);
  const float resetJump = Positive(options->resetJumpMetres, 0.15F);
  const float resetTurn = Positive(options->resetJumpDegrees, 30.0F);
  const float beta = NonNegative(options->beta, 3.0F);
  // An option of 0.05 is cut to 0.03, 0 pins the position to the raw one, and a negative or NaN
  // value becomes 0.012.
  const float maximumOffset = std::clamp(NonNegative(options->maximumPositionOffsetMetres, 0.012F), 0.0F,
                                         kPositionOffsetCeilingMetres);
  const float maximumTurn = std::clamp(NonNegative(options->maximumDirectionOffsetDegrees, 1.5F), 0.0F,
                                       kDirectionOffsetCeilingDegrees);

  const bool started = std::isfinite(time_) && frame_ >= 0;
  const double dt = started ? now - time_ : 0.0;
  // !started comes first, so raw_ is read only after a step has filled it. Every captured step
  // resets, and so does the first one after release, so no smoothing carries over from scrolling.
  const bool reset = !started || currentFrame < frame_ || captured != activeCapture_ || !(dt > 0.0) ||
                     currentVersion < version_ || dt > resetGap ||
                     Vector3::Distance(current.position, raw_.position) > resetJump ||
                     AngleBetween(current.rotation, raw_.rotation) > resetTurn || captured;
  if (reset) {
    position_.Reset();
    direction_.Reset();
  }
  // After a reset the real interval is ignored: a gap of 0.5 s is stepped as 1/72 s.
  const float step = reset ? kResetStepSeconds : static_cast<float>(dt);
  const isdk::OneEuroFilterProperties properties{minCutoff, beta, derivativeCutoff};
  position_.SetProperties(properties);
  direction_.SetProperties(properties);
  const Vector3 rawDirection = (current.rotation * Vector3::forward).normalized();
  const Vector3 filteredPosition = position_.Step(current.position, step);
  const Vector3 filteredDirection = direction_.Step(rawDirection, step);
  // The filtered direction need not be unit length; below a length of 0.1 it is refused rather
  // than normalised.
  if (!Finite(filteredPosition) || !Finite(filteredDirection) || filteredDirection.sqrMagnitude() < 0.01F) {
    return Fail("invalid-filter-output");
  }

  if (captured) {
    result = current;
  } else {
    const Vector3 offset = Vector3::ClampMagnitude(filteredPosition - current.position, maximumOffset);
    const Vector3 bounded = TurnTowards(rawDirection, filteredDirection.normalized(), maximumTurn).normalized();
    // The raw up vector keeps the hand's roll, since only the forward direction is filtered.
    result = {current.position + offset, Quaternion::LookRotation(bounded, current.rotation * Vector3::up)};
  }
  stable_ = result;
  raw_ = current;
  frame_ = currentFrame;
  version_ = currentVersion;
  time_ = now;
  activeCapture_ = captured;
  // A captured step is also a reset, so capture has to be tested first.
  reason_ = captured ? "captured-current-system-pointer" : reset ? "current-pointer-reset" : "sdk-one-euro-bounded";
  return true;
}

}  // namespace oxu
