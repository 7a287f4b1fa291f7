#include "runtime/placement/workspace_calibration_controller.h"

#include <cmath>
#include <string>

#include "platform/engine/base/errors.h"
#include "platform/engine/math/mathf.h"
#include "runtime/placement/observation_time.h"
#include "runtime/placement/placement_geometry.h"
#include "platform/engine/base/saturating.h"

namespace oxu {

namespace {

using engine::Pose;
using engine::Quaternion;
using engine::Vector3;

using placement::Known;
using placement::kTimeSlack;

Quaternion HeadYawRotation(const Pose& head) {
  return Quaternion::Euler(0.0F, OxuWorkspaceCalibrationController::Yaw(head.rotation), 0.0F);
}

Vector3 HeadYawLocal(const Vector3& point, const Pose& head) {
  return Quaternion::Inverse(HeadYawRotation(head)) * (point - head.position);
}

float AngleDegrees(const Quaternion& a, const Quaternion& b) {
  return placement::RotationAngleRadians(a, b) * engine::Mathf::Rad2Deg;
}

std::string_view TextOr(const std::string& text, std::string_view fallback) {
  return text.empty() ? fallback : std::string_view(text);
}

}  // namespace

OxuWorkspaceCalibrationController::OxuWorkspaceCalibrationController(const std::optional<Options>& options)
    : options_(options.value_or(Options{})) {
  options_.Validate();
}

bool OxuWorkspaceCalibrationController::Valid(const Pose& pose) {
  return placement::IsFinite(pose) && placement::UnitNormError(pose.rotation) < 0.01F;
}

float OxuWorkspaceCalibrationController::Yaw(const Quaternion& rotation) { return placement::YawDegrees(rotation); }

bool OxuWorkspaceCalibrationController::Finite(const Vector3& value) { return placement::IsFinite(value); }

bool OxuWorkspaceCalibrationController::Finite(double value) { return std::isfinite(value); }

bool OxuWorkspaceCalibrationController::Eligible(const HandStatus& hand) {
  return hand.reliable && hand.open && hand.inChest;
}

Vector3 OxuWorkspaceCalibrationController::ComfortableRootPosition(const Pose& head, float forwardMetres,
                                                                   float downMetres, float pitchDegrees) {
  if (!Valid(head) || !std::isfinite(forwardMetres) || forwardMetres <= 0.0F || !std::isfinite(downMetres) ||
      downMetres < 0.0F || !std::isfinite(pitchDegrees)) {
    throw engine::ArgumentException("Application placement requires a finite current pose and finite placement options.");
  }
  const Vector3 direction = Quaternion::Euler(pitchDegrees, Yaw(head.rotation), 0.0F) * Vector3::forward;
  return head.position + direction * forwardMetres - Vector3::up * downMetres;
}

bool OxuWorkspaceCalibrationController::InChest(const Vector3& palm, const Pose& head) const {
  if (!Finite(palm) || !Valid(head)) {
    return false;
  }
  const Vector3 local = HeadYawLocal(palm, head);
  return std::fabs(local.x) < options_.chestHalfWidthMetres && local.y < -options_.chestBelowMinimumMetres &&
         local.y > -options_.chestBelowMaximumMetres && local.z > options_.chestForwardMinimumMetres &&
         local.z < options_.chestForwardMaximumMetres;
}

std::optional<std::string_view> OxuWorkspaceCalibrationController::InvalidReason(const Observation& o) const {
  namespace r = calibration_reason;
  if (const auto fault = placement::ObservationTimeFault(o.seconds, o.poseSeconds, lastWall_,
                                                        options_.maximumPoseAgeSeconds,
                                                        {r::kInvalidTime, r::kNonMonotonicTime, r::kStaleOrFutureHead})) {
    return fault;
  }
  if (Known(lastPose_) && o.poseSeconds <= lastPose_) return r::kReusedHeadSample;
  if (!o.focused) return r::kFocusLost;
  if (o.paused) return r::kAppPaused;
  if (o.systemBlocked) return r::kSystemBlocked;
  if (o.originPending) return r::kOriginPending;
  if (!o.currentHeadAvailable || !Valid(o.head) || !Valid(o.root)) return r::kHeadPoseUnavailable;
  return std::nullopt;
}

void OxuWorkspaceCalibrationController::Describe(const Hand& hand, const Pose& head, HandStatus& result) const {
  namespace r = calibration_hand_reason;
  // Fields this description does not decide start from their defaults.
  result.separationValid = false;
  result.stable = false;
  result.motionMetres = 0;
  const bool palmFinite = Finite(hand.palm);
  result.reliable = hand.reliable && palmFinite;
  result.open = hand.open;
  result.worldPalm = palmFinite ? hand.palm : Vector3::zero;
  result.rawTrackingCode = hand.trackingCode;
  result.rawOpenCode = hand.openCode;
  result.headYawLocalPalm = HeadYawLocal(result.worldPalm, head);
  result.inChest = InChest(hand.palm, head);

  if (!result.reliable) {
    result.reason = r::kHandTracking;
    result.detail = TextOr(hand.trackingReason, "等待可靠手追踪");
  } else if (!result.open) {
    result.reason = r::kHandNotOpen;
    result.detail = TextOr(hand.openReason, "自然张开全部手指");
  } else if (result.inChest) {
    result.reason = r::kReady;
    result.detail = "已识别 · 等待双手稳定";
  } else {
    const Vector3& local = result.headYawLocalPalm;
    result.reason = r::kHandPosition;
    if (local.y >= -options_.chestBelowMinimumMetres) {
      result.detail = "手放低一些至自然胸前";
    } else if (local.y <= -options_.chestBelowMaximumMetres) {
      result.detail = "手抬高一些至自然胸前";
    } else if (local.z <= options_.chestForwardMinimumMetres) {
      result.detail = "手向前一些";
    } else if (local.z >= options_.chestForwardMaximumMetres) {
      result.detail = "手收近一些";
    } else {
      result.detail = "双手放在视野中央";
    }
  }
}

void OxuWorkspaceCalibrationController::ClearCandidate() {
  candidateStarted_ = kNone;
  status_.candidate = false;
  status_.candidateStarted = 0;
  status_.stableSeconds = 0;
  status_.progress = 0;
}

const OxuWorkspaceCalibrationStatus& OxuWorkspaceCalibrationController::Step(const Observation& observation) {
  status_.completedThisStep = false;
  status_.referenceAccepted = false;
  if (status_.completed) {
    return status_;
  }
  if (const auto invalid = InvalidReason(observation)) {
    Suspend(*invalid);
    return status_;
  }

  const bool gap = Known(lastPose_) && observation.poseSeconds - lastPose_ >
                                           static_cast<double>(options_.maximumObservationGapSeconds) + kTimeSlack;
  const bool epochChanged = epochKnown_ && trackingEpoch_ != observation.trackingEpoch;
  lastWall_ = observation.seconds;
  lastPose_ = observation.poseSeconds;
  epochKnown_ = true;
  trackingEpoch_ = observation.trackingEpoch;
  status_.observedSeconds = observation.seconds;
  if (gap || epochChanged) {
    Suspend(gap ? calibration_reason::kObservationGap : calibration_reason::kTrackingEpochChanged);
    lastPose_ = observation.poseSeconds;
  }
  status_.inputValid = true;

  const Pose& head = observation.head;
  if (status_.prepared) {
    const bool moved = Vector3::Distance(head.position, status_.referenceHeadPosition) > options_.referenceChangeMetres;
    const bool turned =
        !moved && std::fabs(placement::YawDifferenceDegrees(Yaw(status_.referenceHeadRotation), Yaw(head.rotation))) >
                      options_.referenceChangeYawDegrees;
    if (moved || turned) {
      status_.prepared = false;
      status_.guideVisible = false;
      preparationStarted_ = kNone;
      ClearCandidate();
      status_.reason = calibration_reason::kReferenceChanged;
    }
  }

  if (!status_.prepared) {
    if (!Known(preparationStarted_) ||
        Vector3::Distance(preparationHead_.position, head.position) > options_.headStableMetres ||
        AngleDegrees(preparationHead_.rotation, head.rotation) > options_.headStableDegrees) {
      preparationStarted_ = observation.poseSeconds;
      preparationHead_ = head;
      ClearCandidate();
    }
    status_.preparationStarted = preparationStarted_;
    status_.phase = calibration_phase::kPreparing;
    status_.preparationElapsedSeconds = observation.poseSeconds - preparationStarted_;
    status_.preparation = "头显追踪准备中 · 自然坐稳或站稳";
    status_.guideVisible = false;
    if (status_.preparationElapsedSeconds + kTimeSlack < static_cast<double>(options_.preparationSeconds)) {
      return status_;
    }
    AcceptReference(head);
  }

  UpdateGuides(head);

  status_.rebuilding = Vector3::Distance(observation.root.position, status_.targetRootPosition) >
                           options_.rootSettledMetres ||
                       AngleDegrees(observation.root.rotation, status_.targetRootRotation) > options_.rootSettledDegrees;
  status_.guideVisible = !status_.rebuilding;
  if (status_.rebuilding) {
    ClearCandidate();
    status_.phase = calibration_phase::kRebuilding;
    status_.reason = calibration_reason::kGuideReferenceRebuilding;
    status_.preparation = "正在调整胸前引导 · 双手可自然放松";
    return status_;
  }

  if (!EvaluateHands(observation)) {
    return status_;
  }
  Hold(observation);
  if (status_.stableSeconds + kTimeSlack >= static_cast<double>(options_.calibrationSeconds)) {
    Complete(observation);
  }
  return status_;
}

void OxuWorkspaceCalibrationController::AcceptReference(const Pose& head) {
  status_.referenceAccepted = true;
  status_.prepared = true;
  status_.hasReference = true;
  status_.referenceHeadPosition = head.position;
  status_.referenceHeadRotation = head.rotation;
  status_.targetRootRotation = HeadYawRotation(head);
  status_.targetRootPosition =
      ComfortableRootPosition(head, options_.rootForwardMetres, options_.rootDownMetres, 0.0F);
  engine::SaturatingIncrement(status_.referenceUpdates);
  ClearCandidate();
}

void OxuWorkspaceCalibrationController::UpdateGuides(const Pose& head) {
  const Quaternion yaw = HeadYawRotation(head);
  const float cy = -(options_.chestBelowMinimumMetres + options_.chestBelowMaximumMetres) / 2.0F;
  const float cz = (options_.chestForwardMinimumMetres + options_.chestForwardMaximumMetres) / 2.0F;
  const float half = options_.guideHalfSeparationMetres;
  status_.leftGuidePosition = head.position + yaw * Vector3(-half, cy, cz);
  status_.rightGuidePosition = head.position + yaw * Vector3(half, cy, cz);
}

bool OxuWorkspaceCalibrationController::EvaluateHands(const Observation& observation) {
  status_.preparation = "双手自然放在胸前 · 不需要触碰面板";
  Describe(observation.left, observation.head, status_.left);
  Describe(observation.right, observation.head, status_.right);

  const Vector3& leftPalm = observation.left.palm;
  const Vector3& rightPalm = observation.right.palm;
  const float separation =
      Finite(leftPalm) && Finite(rightPalm) ? Vector3::Distance(leftPalm, rightPalm) : 0.0F;
  const bool separationValid =
      options_.separationMinimumMetres < separation && separation < options_.separationMaximumMetres;
  status_.separationMetres = separation;
  status_.left.separationValid = separationValid;
  status_.right.separationValid = separationValid;

  if (separationValid && Eligible(status_.left) && Eligible(status_.right)) {
    return true;
  }
  if (!separationValid) {
    const char* detail = separation <= options_.separationMinimumMetres ? "双手稍微分开" : "双手稍微靠近";
    for (HandStatus* hand : {&status_.left, &status_.right}) {
      if (Eligible(*hand)) {
        hand->reason = calibration_hand_reason::kHandSeparation;
        hand->detail = detail;
      }
    }
  }
  ClearCandidate();
  status_.phase = calibration_phase::kCalibrating;
  status_.reason = calibration_reason::kHandsNotReady;
  return false;
}

void OxuWorkspaceCalibrationController::Hold(const Observation& observation) {
  const Vector3& leftPalm = observation.left.palm;
  const Vector3& rightPalm = observation.right.palm;
  const bool started = Known(candidateStarted_);
  const float leftMotion = started ? Vector3::Distance(leftAnchor_, leftPalm) : 0.0F;
  const float rightMotion = started ? Vector3::Distance(rightAnchor_, rightPalm) : 0.0F;
  status_.left.motionMetres = leftMotion;
  status_.right.motionMetres = rightMotion;
  status_.left.stable = leftMotion <= options_.handStableMetres;
  status_.right.stable = rightMotion <= options_.handStableMetres;
  if (!started || !status_.left.stable || !status_.right.stable) {
    candidateStarted_ = observation.poseSeconds;
    leftAnchor_ = leftPalm;
    rightAnchor_ = rightPalm;
  }
  status_.left.reason = status_.left.stable ? calibration_hand_reason::kStableHold : calibration_hand_reason::kHandMoved;
  status_.left.detail = status_.left.stable ? "已识别 · 保持自然张手" : "左手移动较多 · 放松保持";
  status_.right.reason =
      status_.right.stable ? calibration_hand_reason::kStableHold : calibration_hand_reason::kHandMoved;
  status_.right.detail = status_.right.stable ? "已识别 · 保持自然张手" : "右手移动较多 · 放松保持";

  status_.candidate = true;
  status_.candidateStarted = candidateStarted_;
  status_.stableSeconds = observation.poseSeconds - candidateStarted_;
  status_.progress = engine::Mathf::Clamp01(
      static_cast<float>(status_.stableSeconds / static_cast<double>(options_.calibrationSeconds)));
  status_.phase = calibration_phase::kCalibrating;
  status_.reason = calibration_reason::kStableHandCandidate;
}

void OxuWorkspaceCalibrationController::Complete(const Observation& observation) {
  status_.phase = calibration_phase::kCompleted;
  status_.guideVisible = false;
  status_.candidate = false;
  status_.completed = true;
  status_.completedThisStep = true;
  status_.progress = 1.0F;
  status_.reason = calibration_reason::kCalibrationCompleted;
  status_.neutralLeftPalm = observation.left.palm;
  status_.neutralRightPalm = observation.right.palm;
  status_.neutralLeftHeadYawLocal = status_.left.headYawLocalPalm;
  status_.neutralRightHeadYawLocal = status_.right.headYawLocalPalm;
  status_.completionHeadPosition = observation.head.position;
  status_.completionHeadRotation = observation.head.rotation;
  status_.completionRootPosition = observation.root.position;
  status_.completionRootRotation = observation.root.rotation;
  status_.completionHeadYawRotation = HeadYawRotation(observation.head);

  const auto wristAxes = [](const Hand& hand, Vector3& wrist, Vector3& forward, Vector3& up, bool& valid) {
    wrist = Finite(hand.wrist) ? hand.wrist : Vector3::zero;
    valid = hand.wristOrientationValid && Finite(hand.wristForward) && Finite(hand.wristUp);
    forward = valid ? hand.wristForward : Vector3::zero;
    up = valid ? hand.wristUp : Vector3::zero;
  };
  wristAxes(observation.left, status_.neutralLeftWrist, status_.neutralLeftWristForward, status_.neutralLeftWristUp,
            status_.neutralLeftWristOrientationValid);
  wristAxes(observation.right, status_.neutralRightWrist, status_.neutralRightWristForward,
            status_.neutralRightWristUp, status_.neutralRightWristOrientationValid);
  engine::SaturatingIncrement(status_.completions);
}

void OxuWorkspaceCalibrationController::Suspend(std::string_view reason) {
  if (status_.completed) {
    return;
  }
  status_.inputValid = false;
  status_.prepared = false;
  status_.referenceAccepted = false;
  status_.rebuilding = false;
  status_.guideVisible = false;
  status_.candidate = false;
  lastPose_ = kNone;
  preparationStarted_ = kNone;
  candidateStarted_ = kNone;
  status_.candidateStarted = 0;
  status_.stableSeconds = 0;
  status_.progress = 0;
  status_.preparationStarted = 0;
  status_.preparationElapsedSeconds = 0;
  status_.phase = calibration_phase::kPreparing;
  status_.reason = std::string(reason);
  status_.preparation = reason == calibration_reason::kOriginPending ? "系统坐标待回正 · 校准进度已清除"
                                                                     : "追踪准备中 · 保持自然坐姿或站姿";
  status_.left = HandStatus{};
  status_.right = HandStatus{};
  engine::SaturatingIncrement(status_.interrupted);
}

void OxuWorkspaceCalibrationController::Reset(std::string_view reason) {
  status_.phase = calibration_phase::kPreparing;
  status_.completed = false;
  status_.completedThisStep = false;
  status_.prepared = false;
  status_.hasReference = false;
  status_.referenceAccepted = false;
  status_.rebuilding = false;
  status_.guideVisible = false;
  status_.inputValid = false;
  status_.candidate = false;
  status_.reason = std::string(reason);
  status_.preparationStarted = 0;
  status_.preparationElapsedSeconds = 0;
  status_.candidateStarted = 0;
  status_.stableSeconds = 0;
  status_.progress = 0;
  epochKnown_ = false;
  lastWall_ = kNone;
  lastPose_ = kNone;
  preparationStarted_ = kNone;
  candidateStarted_ = kNone;
}

}  // namespace oxu
