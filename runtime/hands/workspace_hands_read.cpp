// Reading one hand per frame: flags from the tracked hand and skeleton, bone geometry from the
// layout's joint table, the wrist axes, then the pose verdicts.
#include <cmath>

#include "platform/engine/base/errors.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/math/quaternion.h"
#include "platform/isdk/hands/hand_visual.h"
#include "runtime/hands/workspace_hands.h"

namespace oxu {

namespace {

using engine::Vector3;

bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Keeps apart the kinds of non-finite scale, which handScaleRaw stores as 0 alike.
const char* ScaleState(float scale) {
  if (std::isnan(scale)) return "NaN";
  if (std::isinf(scale)) return scale > 0 ? "positive-infinity" : "negative-infinity";
  return "finite";
}

// Clears what a skipped or abandoned geometry read would otherwise leave from the previous frame.
// Tracking flags, scale and finger confidence are not cleared because Read assigns them each time.
void ResetGeometry(OxuWorkspaceHandSample& s) {
  s.geometryComplete = false;
  s.validBoneCount = 0;
  s.rawWristValid = false;
  s.rawWristOrientationValid = false;
  s.palm = Vector3::zero;
  s.indexTip = Vector3::zero;
  s.rawWrist = Vector3::zero;
  s.rawWristForward = Vector3::zero;
  s.rawWristUp = Vector3::zero;
  s.thumbIndexDistance = 0.0F;
  s.thumbPalmDistance = 0.0F;
  s.openFailure.clear();
  s.fistFailure.clear();
  s.thumbWrapGeometryValid = false;
  s.thumbClosed = false;
  s.thumbWrapDistance = 0.0F;
  s.thumbWrapThreshold = 0.0F;
  s.thumbInwardTravel = 0.0F;
  s.thumbInwardThreshold = 0.0F;
  s.rawThumbJoints.fill(Vector3::zero);
  s.rawIndexJoints.fill(Vector3::zero);
  s.rawMiddleJoints.fill(Vector3::zero);
  s.tips.fill(Vector3::zero);
  s.extension.fill(0.0F);
  s.fingerGeometryValid.fill(false);
  s.validFingerBoneCounts.fill(0);
}

void SetFailure(OxuWorkspaceHandSample& s, const char* code) {
  s.openFailure = code;
  s.fistFailure = code;
}

// The tolerance applies to the squared length: a length of 1.005 squares to about 1.010 and
// passes, 1.02 squares to about 1.040 and does not.
bool NearOne(float squaredLength) { return std::isfinite(squaredLength) && std::fabs(squaredLength - 1.0F) <= 0.02F; }

}  // namespace

OxuWorkspaceHands::Side& OxuWorkspaceHands::SideAt(int index) {
  if (index < 0 || index > 1) throw engine::ArgumentOutOfRangeException("index");
  return sides[static_cast<std::size_t>(index)];
}

const OxuWorkspaceHands::Side& OxuWorkspaceHands::SideAt(int index) const {
  if (index < 0 || index > 1) throw engine::ArgumentOutOfRangeException("index");
  return sides[static_cast<std::size_t>(index)];
}

engine::Ref<xr::TrackedHand> OxuWorkspaceHands::GetRawTracking(int index) const { return SideAt(index).tracking; }

engine::Ref<isdk::HandVisual> OxuWorkspaceHands::GetHandVisual(int index) const { return SideAt(index).visual; }

// Resets the side's sample, copies flags, scale and confidences, reads bones only when the hand is
// reliable, and finally updates what is shown. A missing hand or skeleton gives false flags rather
// than an error; only a bad index throws.
const OxuWorkspaceHands::Sample& OxuWorkspaceHands::Read(int index, bool available) {
  Side& side = SideAt(index);
  Sample& s = side.sample;
  ResetGeometry(s);
  // bonePositions keeps its old contents, so a position counts only where the bone pointer of the
  // same id is set.
  side.bones.fill(nullptr);

  const xr::TrackedHand* hand = side.tracking.get();
  const xr::HandSkeleton* skeleton = side.skeleton.get();
  s.systemGesture = hand != nullptr && hand->isSystemGestureInProgress();
  s.handTracked = hand != nullptr && hand->isTracked();
  s.handDataValid = hand != nullptr && hand->isDataValid();
  s.handHighConfidence = hand != nullptr && hand->isDataHighConfidence();
  s.skeletonDataValid = skeleton != nullptr && skeleton->isDataValid();
  s.skeletonHighConfidence = skeleton != nullptr && skeleton->isDataHighConfidence();
  s.skeletonType = xr::SkeletonTypeName(skeleton != nullptr ? skeleton->skeletonType() : xr::SkeletonType::None);
  s.skeletonBoneCount = skeleton != nullptr ? static_cast<std::int32_t>(skeleton->bones().size()) : 0;

  // Without a hand the scale is NaN, so it ends up invalid with the state "NaN".
  const float scale = hand != nullptr ? hand->handScale() : std::nanf("");
  s.handScaleValid = std::isfinite(scale) && scale > 0.0F;
  // A finite negative scale is kept here although handScaleValid is false.
  s.handScaleRaw = std::isfinite(scale) ? scale : 0.0F;
  s.handScaleRawState = ScaleState(scale);
  // A valid scale is raised to the minimum, an invalid one becomes 0: 0.3 gives 0.5, 1.1 stays
  // 1.1, -1 gives 0.
  s.handScaleUsed = s.handScaleValid ? std::max(MinimumHandScale, scale) : 0.0F;

  for (std::size_t f = 0; f < fingerIds.size(); ++f) {
    const auto confidence = hand != nullptr ? hand->GetFingerConfidence(fingerIds[f]) : xr::TrackingConfidence::Low;
    s.fingerConfidence[f] = xr::TrackingConfidenceName(confidence);
    s.fingerReliable[f] = confidence == xr::TrackingConfidence::High;
  }

  // Being true implies that both the hand and the skeleton exist, which ReadGeometry relies on
  // when it dereferences the skeleton.
  const bool reliable = available && s.handTracked && s.handDataValid && s.handHighConfidence && !s.systemGesture &&
                        s.skeletonDataValid && s.skeletonHighConfidence;
  // Cleared here because EvaluateHandPose, which also resets them, is not reached for an
  // unreliable hand or incomplete bones.
  s.open = false;
  s.fist = false;
  s.fingersReliable = false;
  s.indexReliable = false;
  // Must be set before ReadGeometry: the wrist and pose steps both test it.
  s.reliable = reliable;

  if (!reliable) {
    // A system gesture is named first, even when input is unavailable as well.
    SetFailure(s, s.systemGesture ? "SYSTEM_GESTURE" : available ? "HAND_OR_SKELETON_UNRELIABLE" : "APPLICATION_INPUT_UNAVAILABLE");
  } else {
    ReadGeometry(side);
  }
  // Comes last because ReadGeometry can still withdraw `reliable`.
  PresentSide(side);
  return s;
}

// Maps usable bones by id, measures each finger from its four joints, then fills wrist and palm
// and asks for the pose verdicts. Any missing piece marks the whole sample unreliable.
void OxuWorkspaceHands::ReadGeometry(Side& side) {
  Sample& s = side.sample;
  const xr::HandSkeleton& skeleton = *side.skeleton;
  for (const auto& bone : skeleton.bones()) {
    const engine::Transform* transform = bone.transform.get();
    // Ids outside the array are skipped, since they are used as indices below.
    if (transform == nullptr || bone.id < 0 || bone.id >= static_cast<int>(side.bones.size())) continue;
    const Vector3 position = transform->position();
    if (!IsFinite(position)) continue;
    side.bones[static_cast<std::size_t>(bone.id)] = transform;
    side.bonePositions[static_cast<std::size_t>(bone.id)] = position;
    // Counts accepted list entries; two bones with the same id would count twice while the later
    // one takes the slot.
    ++s.validBoneCount;
  }
  const bool openXr = xr::IsOpenXrLayout(skeleton.skeletonType());
  const auto& table = openXr ? xrFingers : ovrFingers;
  const auto boneAt = [&side](int id) -> const engine::Transform* { return side.bones[static_cast<std::size_t>(id)]; };
  const auto positionOf = [&side](int id) { return side.bonePositions[static_cast<std::size_t>(id)]; };

  bool fingersValid = true;
  for (std::size_t f = 0; f < 5; ++f) {
    std::array<Vector3, 4> joints{};
    std::int32_t present = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      if (boneAt(table[f][j]) != nullptr) {
        joints[j] = positionOf(table[f][j]);
        ++present;
      }
    }
    s.validFingerBoneCounts[f] = present;
    // The other fingers are still measured, so the sample shows which ones were incomplete.
    if (present < 4) {
      fingersValid = false;
      continue;
    }
    // Stored before the length check, so these joints can be filled for a finger that is then
    // found invalid.
    if (f == 0) s.rawThumbJoints = joints;
    if (f == 1) s.rawIndexJoints = joints;
    if (f == 2) s.rawMiddleJoints = joints;
    const float chain = Vector3::Distance(joints[0], joints[1]) + Vector3::Distance(joints[1], joints[2]) +
                        Vector3::Distance(joints[2], joints[3]);
    // A chain this short would make the ratio below meaningless, or divide by zero.
    if (!std::isfinite(chain) || chain < MinimumFingerChainMetres) {
      fingersValid = false;
      continue;
    }
    // Straightness of the finger: links of 0.04, 0.03 and 0.02 make a chain of 0.09, so a
    // base-to-tip distance of 0.09 gives 1 and one of 0.045 gives 0.5.
    const float ratio = Vector3::Distance(joints[0], joints[3]) / chain;
    s.tips[f] = joints[3];
    s.extension[f] = ratio;
    s.fingerGeometryValid[f] = std::isfinite(ratio);
    fingersValid = fingersValid && s.fingerGeometryValid[f];
  }

  // Bones in the map have finite positions already.
  const engine::Transform* wrist = boneAt(openXr ? 1 : 0);
  const engine::Transform* middleBase = boneAt(table[2][0]);
  // Only the OpenXR layout is read for a palm bone; for the other one the palm is estimated below.
  const engine::Transform* palm = openXr ? boneAt(0) : nullptr;
  if (!fingersValid || wrist == nullptr || middleBase == nullptr || (openXr && palm == nullptr)) {
    // Withdrawing reliability here also makes PresentSide hide the outline hand.
    s.reliable = false;
    SetFailure(s, "BONE_GEOMETRY_INCOMPLETE");
    return;
  }
  // Set before the pose step, which rejects a sample without it.
  s.geometryComplete = true;
  s.rawWrist = positionOf(openXr ? 1 : 0);
  s.rawWristValid = true;
  ReadWristOrientation(side, *wrist);
  // The estimate lies 65% of the way from the wrist to the middle finger's first joint read: 0.065
  // from the wrist when they are 0.1 apart.
  s.palm = palm != nullptr ? positionOf(0) : s.rawWrist + (positionOf(table[2][0]) - s.rawWrist) * 0.65F;
  s.indexTip = s.tips[1];
  // Runs last, as it needs the tips, extensions, joints and palm filled above.
  EvaluateHandPose(&s, poseOptions);
}

// Failing here leaves only the wrist axes zero and their flag false; the hand stays reliable and
// its pose is still judged.
void OxuWorkspaceHands::ReadWristOrientation(Side& side, const engine::Transform& wrist) {
  Sample& s = side.sample;
  s.rawWristForward = Vector3::zero;
  s.rawWristUp = Vector3::zero;
  s.rawWristOrientationValid = false;
  if (!s.reliable || !s.rawWristValid || s.systemGesture || !s.handTracked || !s.handDataValid ||
      !s.handHighConfidence || !s.skeletonDataValid || !s.skeletonHighConfidence) {
    return;
  }
  const engine::Quaternion q = wrist.rotation();
  if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w)) return;
  // Dot of a quaternion with itself is its squared length, so this rejects a zero or badly scaled
  // rotation before it turns the axes.
  if (!NearOne(engine::Quaternion::Dot(q, q))) return;
  const Vector3 forward = q * Vector3::forward;
  const Vector3 up = q * Vector3::up;
  if (!IsFinite(forward) || !IsFinite(up) || !NearOne(forward.sqrMagnitude()) || !NearOne(up.sqrMagnitude())) return;
  // The axes must be perpendicular as well as near unit length; the cross product of two such axes
  // has a squared length near 1.
  if (std::fabs(Vector3::Dot(forward, up)) > 0.001F || Vector3::Cross(forward, up).sqrMagnitude() < 0.98F) return;
  s.rawWristForward = forward;
  s.rawWristUp = up;
  s.rawWristOrientationValid = true;
}

// Both handles are checked because either object may be gone.
void OxuWorkspaceHands::PresentSide(Side& side) {
  const Sample& s = side.sample;
  if (auto* visual = side.visual.get()) visual->set_forceOffVisibility(!s.reliable);
  if (auto* marker = side.marker.get()) {
    const bool show = showRawContactDiagnostics_ && s.reliable && s.indexReliable;
    // Moved before it is activated, so it does not appear at an old position, and kept in place
    // even while diagnostics are off.
    if (s.reliable && s.indexReliable) marker->transform()->set_position(s.indexTip);
    // Switches the object only on a change, not every frame.
    if (marker->activeSelf() != show) marker->SetActive(show);
  }
}

}  // namespace oxu
