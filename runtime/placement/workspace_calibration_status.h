#pragma once
// What the calibration controller reports after every step: phase, reason code, the user's hint
// texts, per-hand verdicts, and the reference and completion poses. The session report embeds a
// snapshot, in this field order.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/vector3.h"
#include "platform/json/engine_types.h"
#include "platform/json/field.h"

namespace oxu {

namespace calibration_phase {
inline constexpr std::string_view kPreparing = "preparing";
inline constexpr std::string_view kRebuilding = "rebuilding";
inline constexpr std::string_view kCalibrating = "calibrating";
inline constexpr std::string_view kCompleted = "completed";
}  // namespace calibration_phase

// Codes of the status' reason. Callers of Suspend and Reset may pass codes of their own.
namespace calibration_reason {
inline constexpr std::string_view kWaitingForHead = "WAITING_FOR_HEAD";
inline constexpr std::string_view kInvalidTime = "INVALID_TIME";
inline constexpr std::string_view kNonMonotonicTime = "NON_MONOTONIC_TIME";
inline constexpr std::string_view kStaleOrFutureHead = "STALE_OR_FUTURE_HEAD";
inline constexpr std::string_view kReusedHeadSample = "REUSED_HEAD_SAMPLE";
inline constexpr std::string_view kFocusLost = "FOCUS_LOST";
inline constexpr std::string_view kAppPaused = "APP_PAUSED";
inline constexpr std::string_view kSystemBlocked = "SYSTEM_BLOCKED";
inline constexpr std::string_view kOriginPending = "ORIGIN_PENDING";
inline constexpr std::string_view kHeadPoseUnavailable = "HEAD_POSE_UNAVAILABLE";
inline constexpr std::string_view kObservationGap = "OBSERVATION_GAP";
inline constexpr std::string_view kTrackingEpochChanged = "TRACKING_EPOCH_CHANGED";
inline constexpr std::string_view kReferenceChanged = "REFERENCE_CHANGED";
inline constexpr std::string_view kGuideReferenceRebuilding = "GUIDE_REFERENCE_REBUILDING";
inline constexpr std::string_view kHandsNotReady = "HANDS_NOT_READY";
inline constexpr std::string_view kStableHandCandidate = "STABLE_HAND_CANDIDATE";
inline constexpr std::string_view kCalibrationCompleted = "CALIBRATION_COMPLETED";
// Passed in by the runtime.
inline constexpr std::string_view kColdStart = "COLD_START";
inline constexpr std::string_view kUserRecalibration = "USER_RECALIBRATION";
inline constexpr std::string_view kUserRecenterBeforeCalibration = "USER_RECENTER_BEFORE_CALIBRATION";
inline constexpr std::string_view kInitialOriginReferenceRejected = "INITIAL_ORIGIN_REFERENCE_REJECTED";
}  // namespace calibration_reason

namespace calibration_hand_reason {
inline constexpr std::string_view kWaitingForTracking = "WAITING_FOR_TRACKING";
inline constexpr std::string_view kHandTracking = "HAND_TRACKING";
inline constexpr std::string_view kHandNotOpen = "HAND_NOT_OPEN";
inline constexpr std::string_view kReady = "READY";
inline constexpr std::string_view kHandPosition = "HAND_POSITION";
inline constexpr std::string_view kHandSeparation = "HAND_SEPARATION";
inline constexpr std::string_view kStableHold = "STABLE_HOLD";
inline constexpr std::string_view kHandMoved = "HAND_MOVED";
}  // namespace calibration_hand_reason

struct OxuWorkspaceCalibrationHandStatus {
  bool reliable = false;
  bool open = false;
  bool inChest = false;
  bool separationValid = false;
  bool stable = false;
  engine::Vector3 worldPalm;
  engine::Vector3 headYawLocalPalm;
  float motionMetres = 0;
  std::string reason{calibration_hand_reason::kWaitingForTracking};
  std::string detail = "等待可靠手追踪";
  std::string rawTrackingCode;
  std::string rawOpenCode;

  OXU_JSON_RECORD(OxuWorkspaceCalibrationHandStatus, reliable, open, inChest, separationValid, stable, worldPalm,
                  headYawLocalPalm, motionMetres, reason, detail, rawTrackingCode, rawOpenCode)
};

struct OxuWorkspaceCalibrationStatus {
  static constexpr std::string_view kStabilityReference =
      "raw world palms, 35mm anchor displacement; current head-yaw chest bounds";

  bool inputValid = false;
  bool prepared = false;
  bool hasReference = false;
  bool referenceAccepted = false;
  bool rebuilding = false;
  bool guideVisible = false;
  bool candidate = false;
  bool completed = false;
  bool completedThisStep = false;
  std::int32_t referenceUpdates = 0;
  std::int32_t interrupted = 0;
  std::int32_t completions = 0;
  double observedSeconds = 0;
  double preparationStarted = 0;
  double preparationElapsedSeconds = 0;
  double candidateStarted = 0;
  double stableSeconds = 0;
  float progress = 0;
  float separationMetres = 0;
  std::string phase{calibration_phase::kPreparing};
  std::string reason{calibration_reason::kWaitingForHead};
  std::string preparation = "等待可靠头显追踪";
  std::string stabilityReference{kStabilityReference};
  OxuWorkspaceCalibrationHandStatus left;
  OxuWorkspaceCalibrationHandStatus right;
  engine::Vector3 referenceHeadPosition;
  engine::Vector3 targetRootPosition;
  engine::Vector3 leftGuidePosition;
  engine::Vector3 rightGuidePosition;
  engine::Quaternion referenceHeadRotation = engine::Quaternion::identity;
  engine::Quaternion targetRootRotation = engine::Quaternion::identity;
  engine::Vector3 neutralLeftPalm;
  engine::Vector3 neutralRightPalm;
  engine::Vector3 completionHeadPosition;
  engine::Vector3 completionRootPosition;
  engine::Vector3 neutralLeftHeadYawLocal;
  engine::Vector3 neutralRightHeadYawLocal;
  engine::Quaternion completionHeadRotation = engine::Quaternion::identity;
  engine::Quaternion completionRootRotation = engine::Quaternion::identity;
  engine::Quaternion completionHeadYawRotation = engine::Quaternion::identity;
  engine::Vector3 neutralLeftWrist;
  engine::Vector3 neutralRightWrist;
  engine::Vector3 neutralLeftWristForward;
  engine::Vector3 neutralRightWristForward;
  engine::Vector3 neutralLeftWristUp;
  engine::Vector3 neutralRightWristUp;
  bool neutralLeftWristOrientationValid = false;
  bool neutralRightWristOrientationValid = false;

  OXU_JSON_RECORD(OxuWorkspaceCalibrationStatus, inputValid, prepared, hasReference, referenceAccepted, rebuilding,
                  guideVisible, candidate, completed, completedThisStep, referenceUpdates, interrupted, completions,
                  observedSeconds, preparationStarted, preparationElapsedSeconds, candidateStarted, stableSeconds,
                  progress, separationMetres, phase, reason, preparation, stabilityReference, left, right,
                  referenceHeadPosition, targetRootPosition, leftGuidePosition, rightGuidePosition,
                  referenceHeadRotation, targetRootRotation, neutralLeftPalm, neutralRightPalm, completionHeadPosition,
                  completionRootPosition, neutralLeftHeadYawLocal, neutralRightHeadYawLocal, completionHeadRotation,
                  completionRootRotation, completionHeadYawRotation, neutralLeftWrist, neutralRightWrist,
                  neutralLeftWristForward, neutralRightWristForward, neutralLeftWristUp, neutralRightWristUp,
                  neutralLeftWristOrientationValid, neutralRightWristOrientationValid)
};

}  // namespace oxu
