// The open-palm and fist verdicts of a sample, and the thumb-wrap measure the fist test uses.
#include <algorithm>
#include <cmath>

#include "platform/engine/base/errors.h"
#include "runtime/hands/workspace_hands.h"

namespace oxu {

namespace {

using engine::Vector3;

bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Distance from `point` to the segment a-b; a segment too short to have a direction is its start.
float SegmentDistance(const Vector3& point, const Vector3& a, const Vector3& b) {
  const Vector3 ab = b - a;
  const float lengthSquared = ab.sqrMagnitude();
  // The limit is on the squared length, so segments up to 0.0001 long count as a point, which also
  // avoids dividing by zero.
  if (lengthSquared <= 1e-8F) return Vector3::Distance(point, a);
  // Clamping keeps the nearest point on the segment. For a segment from x = 0 to 0.04 and a point
  // at x = 0.05, t is 1.25 and becomes 1, so the distance is taken to b.
  const float t = std::clamp(Vector3::Dot(point - a, ab) / lengthSquared, 0.0F, 1.0F);
  return Vector3::Distance(point, a + ab * t);
}

// A vector too short to have a direction gives zero, so a projection on it is 0 instead of NaN.
Vector3 UnitOrZero(const Vector3& v) {
  const float length = v.magnitude();
  return length > 1e-5F ? v / length : Vector3::zero;
}

// Sums the first `segments` links; with four joints it may be at most 3.
float ChainLength(const std::array<Vector3, 4>& joints, int segments) {
  float length = 0.0F;
  for (int i = 0; i < segments; ++i) {
    length += Vector3::Distance(joints[static_cast<std::size_t>(i)], joints[static_cast<std::size_t>(i + 1)]);
  }
  return length;
}

// Run before each evaluation, so an early return in MeasureThumbWrap leaves no values from an
// earlier one.
void ClearThumbWrap(OxuWorkspaceHandSample& sample) {
  sample.thumbWrapGeometryValid = false;
  sample.thumbClosed = false;
  sample.thumbWrapDistance = 0.0F;
  sample.thumbWrapThreshold = 0.0F;
  sample.thumbInwardTravel = 0.0F;
  sample.thumbInwardThreshold = 0.0F;
}

// How closely the thumb tip lies over the curled index finger and how far it crossed the palm
// towards the middle finger. Leaves the wrap values cleared when any joint or span is unusable.
void MeasureThumbWrap(OxuWorkspaceHandSample& sample, const HandPoseOptions& options) {
  // Positive and finite here, because EvaluateHandPose calls this only with a usable scale.
  const float s = sample.handScaleUsed;
  const auto& t = sample.rawThumbJoints;
  const auto& i = sample.rawIndexJoints;
  const auto& m = sample.rawMiddleJoints;
  for (std::size_t j = 0; j < 4; ++j) {
    if (!IsFinite(t[j]) || !IsFinite(i[j]) || !IsFinite(m[j])) return;
  }

  const Vector3 knuckleCentre = (i[0] + m[0]) * 0.5F;
  const Vector3 palmToKnuckles = knuckleCentre - sample.palm;
  const float palmDistance = palmToKnuckles.magnitude();
  // Written as a negated comparison, here and below, so that NaN is rejected as well.
  if (!(palmDistance >= s * 0.01F)) return;
  const Vector3 n = palmDistance > 1e-5F ? palmToKnuckles / palmDistance : Vector3::zero;

  // The whole thumb must have length, but only the two index links that the wrap distance is
  // measured against.
  if (!(ChainLength(t, 3) >= 0.01F) || !(ChainLength(i, 2) >= 0.01F)) return;

  Vector3 knuckleAxis = m[0] - i[0];
  // Removes the part along the palm-to-knuckles direction, so that inward travel counts only
  // movement across the hand and not reach towards the fingers.
  knuckleAxis = knuckleAxis - n * Vector3::Dot(knuckleAxis, n);
  if (!(knuckleAxis.magnitude() >= s * options.MinimumKnuckleSpanMetres())) return;

  // The joint chains must end at the sample's own tips, within 0.001 at scale 1. Joints and tips
  // that disagree would give a measure of two different poses.
  const float tipSlack = s * 0.001F;
  if (!(Vector3::Distance(t[3], sample.tips[0]) <= tipSlack) || !(Vector3::Distance(i[3], sample.tips[1]) <= tipSlack) ||
      !(Vector3::Distance(m[3], sample.tips[2]) <= tipSlack)) {
    return;
  }

  const float wrapDistance = std::min(SegmentDistance(t[3], i[0], i[1]), SegmentDistance(t[3], i[1], i[2]));
  // Positive when the tip lies further from the index side towards the middle finger than the
  // thumb's second joint does.
  const float inwardTravel = Vector3::Dot(t[3] - t[1], UnitOrZero(knuckleAxis));
  if (!std::isfinite(wrapDistance) || !std::isfinite(inwardTravel)) return;
  // Values are stored only after the last check, so the measure is either complete or still
  // cleared.
  sample.thumbWrapDistance = wrapDistance;
  sample.thumbInwardTravel = inwardTravel;
  sample.thumbWrapThreshold = s * options.MaximumThumbWrapDistanceMetres();
  sample.thumbInwardThreshold = s * options.MinimumThumbInwardTravelMetres();
  sample.thumbWrapGeometryValid = true;
}

bool PoseGeometryComplete(const OxuWorkspaceHandSample& sample) {
  if (!sample.geometryComplete || !IsFinite(sample.palm)) return false;
  for (std::size_t f = 0; f < 5; ++f) {
    const float extension = sample.extension[f];
    // A base-to-tip distance cannot exceed the chain's length; the small excess over 1 allows for
    // rounding.
    if (!sample.fingerGeometryValid[f] || !IsFinite(sample.tips[f]) || !std::isfinite(extension) || extension < 0.0F ||
        extension > 1.00001F) {
      return false;
    }
  }
  return true;
}

}  // namespace

// These constants pass the constructor's range check during static initialisation, where a value
// out of range would throw with no caller to catch it.
const HandPoseOptions OxuWorkspaceHands::DefaultPoseOptions{ThumbWrapMetres, ThumbInwardMetres, KnuckleSpanMetres};

// Resets the verdicts, requires complete geometry, then tests palm and fist separately. Apart from
// the verdicts it rewrites the thumb measures and both failure texts.
void OxuWorkspaceHands::EvaluateHandPose(Sample* sample, const std::optional<HandPoseOptions>& options) {
  if (sample == nullptr) throw engine::ArgumentNullException("sample");
  Sample& s = *sample;
  const HandPoseOptions& thresholds = options ? *options : DefaultPoseOptions;
  s.indexReliable = false;
  s.open = false;
  s.fist = false;
  s.fingersReliable = false;
  ClearThumbWrap(s);

  if (!PoseGeometryComplete(s) || !s.reliable) {
    // An unreliable sample is reported as such even when its geometry is incomplete too.
    const char* failure = s.reliable ? "BONE_GEOMETRY_INCOMPLETE" : "HAND_OR_SKELETON_UNRELIABLE";
    s.openFailure = failure;
    s.fistFailure = failure;
    return;
  }

  s.indexReliable = s.fingerReliable[1];
  s.fingersReliable = std::all_of(s.fingerReliable.begin(), s.fingerReliable.end(), [](bool high) { return high; });
  const bool scaleOk = s.handScaleValid && std::isfinite(s.handScaleUsed) && s.handScaleUsed > 0.0F;

  // The thumb takes no part in `curled`; the wrap measure judges it. Ratios between the two limits
  // satisfy neither pose: a finger at 0.75 is above 0.64 and below 0.88.
  bool curled = true;
  bool extended = s.extension[0] > ThumbOpenExtensionRatio;
  for (std::size_t f = 1; f < 5; ++f) {
    curled = curled && s.extension[f] <= ClosedExtensionRatio;
    extended = extended && s.extension[f] >= OpenExtensionRatio;
  }

  s.thumbIndexDistance = Vector3::Distance(s.tips[0], s.tips[1]);
  s.thumbPalmDistance = Vector3::Distance(s.tips[0], s.palm);

  if (scaleOk) MeasureThumbWrap(s, thresholds);
  // Thresholds grow with the hand: at scale 1.1 the defaults allow a wrap distance of 0.033 and
  // ask for 0.011 of inward travel.
  const bool wrapped = s.thumbWrapGeometryValid && s.thumbWrapDistance <= s.thumbWrapThreshold &&
                       s.thumbInwardTravel >= s.thumbInwardThreshold;
  // With a scale of 0 this would hold at any distance, which is why `open` also requires scaleOk.
  const bool spread = s.thumbIndexDistance >= s.handScaleUsed * ThumbSpreadMetres;

  s.thumbClosed = scaleOk && s.fingersReliable && wrapped;
  s.open = scaleOk && extended && s.fingersReliable && spread;
  s.fist = scaleOk && curled && wrapped && s.fingersReliable;

  // Names the first failing condition in this order. The text is empty exactly when `open` is
  // true, so a condition added to the verdict needs a branch here.
  if (!s.fingersReliable) {
    s.openFailure = "FINGER_CONFIDENCE_LOW";
  } else if (!scaleOk) {
    s.openFailure = "HAND_SCALE_INVALID";
  } else if (!extended) {
    s.openFailure = "FINGER_EXTENSION_BELOW_OPEN_THRESHOLD";
  } else if (!spread) {
    s.openFailure = "THUMB_SPREAD_BELOW_THRESHOLD";
  } else {
    s.openFailure.clear();
  }

  // The same rule for `fist`, with `wrapped` split into its three parts so the text tells which
  // one failed.
  if (!s.fingersReliable) {
    s.fistFailure = "FINGER_CONFIDENCE_LOW";
  } else if (!scaleOk) {
    s.fistFailure = "HAND_SCALE_INVALID";
  } else if (!curled) {
    s.fistFailure = "FINGER_EXTENSION_ABOVE_FIST_THRESHOLD";
  } else if (!s.thumbWrapGeometryValid) {
    s.fistFailure = "THUMB_WRAP_GEOMETRY_INVALID";
  } else if (s.thumbWrapDistance > s.thumbWrapThreshold) {
    s.fistFailure = "THUMB_AWAY_FROM_CURLED_INDEX";
  } else if (s.thumbInwardTravel < s.thumbInwardThreshold) {
    s.fistFailure = "THUMB_NOT_WRAPPED_INWARD";
  } else {
    s.fistFailure.clear();
  }
}

}  // namespace oxu
