#pragma once
// What the movement controller reports after every step: whether the workspace may follow the
// head, the movement and residence state, the speeds it measured and its counters. The session
// report embeds a snapshot, in this field order.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/vector3.h"
#include "platform/json/engine_types.h"
#include "platform/json/field.h"

namespace oxu {

namespace movement_phase {
inline constexpr std::string_view kManualFixed = "manual-fixed";
inline constexpr std::string_view kReset = "reset";
inline constexpr std::string_view kSuspended = "suspended";
inline constexpr std::string_view kObserving = "observing";
inline constexpr std::string_view kFollowing = "following";
inline constexpr std::string_view kMoving = "moving";
inline constexpr std::string_view kResidence = "residence";
}  // namespace movement_phase

// Codes of the status' reason. Callers of Suspend and Reset may pass reasons of their own.
namespace movement_reason {
inline constexpr std::string_view kManualFixed = "MANUAL_FIXED";
inline constexpr std::string_view kExternalSuspension = "EXTERNAL_SUSPENSION";
inline constexpr std::string_view kExplicitReset = "EXPLICIT_RESET";
inline constexpr std::string_view kInvalidInterval = "INVALID_INTERVAL";
inline constexpr std::string_view kInvalidTime = "INVALID_TIME";
inline constexpr std::string_view kNonMonotonicTime = "NON_MONOTONIC_TIME";
inline constexpr std::string_view kStaleOrFuturePose = "STALE_OR_FUTURE_POSE";
inline constexpr std::string_view kFocusLost = "FOCUS_LOST";
inline constexpr std::string_view kAppPaused = "APP_PAUSED";
inline constexpr std::string_view kSystemBlocked = "SYSTEM_BLOCKED";
inline constexpr std::string_view kOriginRecoveryPending = "ORIGIN_RECOVERY_PENDING";
inline constexpr std::string_view kCurrentPoseUnavailable = "CURRENT_POSE_UNAVAILABLE";
inline constexpr std::string_view kNonFiniteOrInvalidPose = "NON_FINITE_OR_INVALID_POSE";
inline constexpr std::string_view kTrackingEpochChanged = "TRACKING_EPOCH_CHANGED";
inline constexpr std::string_view kDuplicateOrReversedPoseTime = "DUPLICATE_OR_REVERSED_POSE_TIME";
inline constexpr std::string_view kPoseSampleGap = "POSE_SAMPLE_GAP";
inline constexpr std::string_view kImplausiblePoseStep = "IMPLAUSIBLE_POSE_STEP";
inline constexpr std::string_view kWaitingForFreshMovement = "WAITING_FOR_FRESH_MOVEMENT";
inline constexpr std::string_view kVelocityWindowWarmup = "VELOCITY_WINDOW_WARMUP";
inline constexpr std::string_view kResidenceHeld = "RESIDENCE_HELD";
inline constexpr std::string_view kResidenceCaptured = "RESIDENCE_CAPTURED";
inline constexpr std::string_view kReliableTranslation = "RELIABLE_TRANSLATION";
inline constexpr std::string_view kObservingStop = "OBSERVING_STOP";
inline constexpr std::string_view kTranslationStartCandidate = "TRANSLATION_START_CANDIDATE";
}  // namespace movement_reason

struct OxuWorkspaceMovementStatus {
  static constexpr std::string_view kMeasurement = "horizontal headset translation proxy; not body or walking speed";

  bool followingSelected = false;
  bool inputValid = false;
  bool allowFollowing = false;
  bool moving = false;
  bool dwelling = false;
  bool suspended = false;
  bool captureResidence = false;
  bool resumedByMovement = false;
  bool hasResidencePose = false;
  engine::Vector3 residencePosition;
  engine::Quaternion residenceRotation = engine::Quaternion::identity;
  double observedSeconds = 0;
  double poseSeconds = 0;
  double candidateSeconds = 0;
  double stoppedSeconds = 0;
  float rawHorizontalSpeedMetresPerSecond = 0;
  float translationProxySpeedMetresPerSecond = 0;
  float candidateDisplacementMetres = 0;
  float rotationAllowanceMetres = 0;
  float anchoredTranslationMetres = 0;
  float anchoredTranslationSpeedMetresPerSecond = 0;
  float stoppedAnchorTranslationMetres = 0;
  double stoppedAnchorSeconds = 0;
  engine::Vector3 stoppedAnchorPosition;
  engine::Quaternion stoppedAnchorRotation = engine::Quaternion::identity;
  std::int32_t movementStarts = 0;
  std::int32_t movementStops = 0;
  std::int32_t residences = 0;
  std::int32_t invalidObservations = 0;
  std::uint64_t inputGeneration = 0;
  std::string phase{movement_phase::kManualFixed};
  std::string reason{movement_reason::kManualFixed};
  std::string measurement{kMeasurement};

  OXU_JSON_RECORD(OxuWorkspaceMovementStatus, followingSelected, inputValid, allowFollowing, moving, dwelling,
                  suspended, captureResidence, resumedByMovement, hasResidencePose, residencePosition,
                  residenceRotation, observedSeconds, poseSeconds, candidateSeconds, stoppedSeconds,
                  rawHorizontalSpeedMetresPerSecond, translationProxySpeedMetresPerSecond,
                  candidateDisplacementMetres, rotationAllowanceMetres, anchoredTranslationMetres,
                  anchoredTranslationSpeedMetresPerSecond, stoppedAnchorTranslationMetres, stoppedAnchorSeconds,
                  stoppedAnchorPosition, stoppedAnchorRotation, movementStarts, movementStops, residences,
                  invalidObservations, inputGeneration, phase, reason, measurement)
};

}  // namespace oxu
