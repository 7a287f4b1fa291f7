#include "runtime/placement/workspace_movement_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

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

float HorizontalDistance(const Vector3& a, const Vector3& b) {
  const float dx = a.x - b.x;
  const float dz = a.z - b.z;
  return engine::Mathf::Sqrt(dx * dx + dz * dz);
}

std::string ReasonOr(std::string_view reason, std::string_view fallback) {
  return std::string(reason.empty() ? fallback : reason);
}

}  // namespace

OxuWorkspaceMovementController::OxuWorkspaceMovementController(const std::optional<Options>& options)
    : options_(options.value_or(Options{})) {
  options_.Validate();
}

bool OxuWorkspaceMovementController::Valid(const Pose& pose) {
  return placement::IsValidPose(pose);
}

float OxuWorkspaceMovementController::RotationAllowance(const Sample& current, const Sample& anchor) const {
  const float theta = placement::RotationAngleRadians(current.rotation, anchor.rotation);
  return 2.0F * options_.rotationTranslationRadiusMetres * engine::Mathf::Sin(theta / 2.0F);
}

float OxuWorkspaceMovementController::IndependentTranslation(const Sample& current, const Sample& anchor) const {
  return std::max(0.0F, HorizontalDistance(current.position, anchor.position) - RotationAllowance(current, anchor) -
                            options_.horizontalNoiseMetres);
}

void OxuWorkspaceMovementController::ClearCandidate() {
  candidateStarted_ = kNone;
  status_.candidateSeconds = 0;
  status_.candidateDisplacementMetres = 0;
}

void OxuWorkspaceMovementController::ClearEvidence() {
  samples_.clear();
  stopSamples_.clear();
  ClearCandidate();
  stoppedStarted_ = kNone;
  stopEvidenceStarted_ = kNone;
  stoppedAnchor_ = Sample{};
  status_.stoppedSeconds = 0;
  status_.rawHorizontalSpeedMetresPerSecond = 0;
  status_.translationProxySpeedMetresPerSecond = 0;
  status_.rotationAllowanceMetres = 0;
  status_.anchoredTranslationMetres = 0;
  status_.anchoredTranslationSpeedMetresPerSecond = 0;
  status_.stoppedAnchorTranslationMetres = 0;
  status_.stoppedAnchorSeconds = 0;
  status_.stoppedAnchorPosition = Vector3::zero;
  status_.stoppedAnchorRotation = Quaternion::identity;
}

void OxuWorkspaceMovementController::Invalidate(std::string_view reason) {
  // A run of invalid observations is one break in the stream, not one per frame.
  if (!(status_.suspended && !status_.inputValid)) {
    engine::SaturatingIncrement(status_.inputGeneration);
  }
  engine::SaturatingIncrement(status_.invalidObservations);
  ClearEvidence();
  resumeRequiresMovement_ = true;
  status_.phase = movement_phase::kSuspended;
  status_.moving = false;
  status_.inputValid = false;
  status_.allowFollowing = false;
  status_.captureResidence = false;
  status_.resumedByMovement = false;
  status_.suspended = true;
  status_.reason = ReasonOr(reason, movement_reason::kExternalSuspension);
}

void OxuWorkspaceMovementController::UpdatePermission() {
  status_.suspended = resumeRequiresMovement_;
  status_.allowFollowing = selected_ && status_.inputValid && !resumeRequiresMovement_ && !status_.dwelling;
}

std::optional<std::string_view> OxuWorkspaceMovementController::InvalidReason(const Observation& o) const {
  namespace r = movement_reason;
  if (const auto fault = placement::ObservationTimeFault(o.seconds, o.poseSeconds, lastWallSeconds_,
                                                        options_.maximumPoseAgeSeconds,
                                                        {r::kInvalidTime, r::kNonMonotonicTime, r::kStaleOrFuturePose})) {
    return fault;
  }
  if (!o.focused) return r::kFocusLost;
  if (o.paused) return r::kAppPaused;
  if (o.systemBlocked) return r::kSystemBlocked;
  if (o.originRecoveryPending) return r::kOriginRecoveryPending;
  if (!o.currentPoseAvailable) return r::kCurrentPoseUnavailable;
  if (!Valid(o.headPose) || !Valid(o.rootPose)) return r::kNonFiniteOrInvalidPose;
  return std::nullopt;
}

bool OxuWorkspaceMovementController::Append(const Sample& sample) {
  if (!samples_.empty()) {
    const Sample& newest = samples_.back();
    const double dt = sample.seconds - newest.seconds;
    if (dt <= 0.0) {
      Invalidate(movement_reason::kDuplicateOrReversedPoseTime);
      return false;
    }
    if (dt > static_cast<double>(options_.maximumSampleGapSeconds) + kTimeSlack) {
      Invalidate(movement_reason::kPoseSampleGap);
      return false;
    }
    const float step = Vector3::Distance(sample.position, newest.position);
    if (!std::isfinite(step) || step > options_.maximumSampleTranslationMetres ||
        static_cast<double>(step) / dt > static_cast<double>(options_.maximumHeadSpeedMetresPerSecond)) {
      Invalidate(movement_reason::kImplausiblePoseStep);
      return false;
    }
  }
  const auto push = [&](std::deque<Sample>& history, float window) {
    history.push_back(sample);
    while (history.size() > 2 && sample.seconds - history[1].seconds >= static_cast<double>(window)) {
      history.pop_front();
    }
    while (history.size() > static_cast<std::size_t>(options_.maximumObservationSamples)) {
      history.pop_front();
    }
  };
  push(stopSamples_, options_.residenceSeconds);
  push(samples_, options_.longTranslationWindowSeconds);
  status_.inputValid = true;
  return true;
}

const OxuWorkspaceMovementSample& OxuWorkspaceMovementController::VelocityBase(double now) const {
  // The stop history survives the restarts of the translation history at stops and residences,
  // so speeds stay measurable right after them.
  const Sample* base = &stopSamples_.front();
  for (std::size_t i = 0; i + 1 < stopSamples_.size(); ++i) {
    if (now - stopSamples_[i].seconds >= static_cast<double>(options_.velocityWindowSeconds)) {
      base = &stopSamples_[i];
    } else {
      break;
    }
  }
  return *base;
}

const OxuWorkspaceMovementStatus& OxuWorkspaceMovementController::Step(const Observation& observation) {
  BeginObservation();
  status_.followingSelected = observation.following;
  if (!selectedKnown_ || observation.following != selected_) {
    ClearEvidence();
    resumeRequiresMovement_ = false;
    epochKnown_ = false;
    status_.suspended = false;
    status_.moving = false;
    status_.dwelling = false;
    status_.hasResidencePose = false;
    engine::SaturatingIncrement(status_.inputGeneration);
    selected_ = observation.following;
    selectedKnown_ = true;
  }
  if (!observation.following) {
    ClearEvidence();
    status_.phase = movement_phase::kManualFixed;
    status_.inputValid = false;
    status_.allowFollowing = false;
    status_.reason = movement_reason::kManualFixed;
    return status_;
  }
  if (const auto invalid = InvalidReason(observation)) {
    Invalidate(*invalid);
    return status_;
  }
  lastWallSeconds_ = observation.seconds;
  status_.observedSeconds = observation.seconds;
  status_.poseSeconds = observation.poseSeconds;
  if (epochKnown_ && trackingEpoch_ != observation.trackingEpoch) {
    trackingEpoch_ = observation.trackingEpoch;
    Invalidate(movement_reason::kTrackingEpochChanged);
    return status_;
  }
  epochKnown_ = true;
  trackingEpoch_ = observation.trackingEpoch;

  const Sample current{observation.poseSeconds, observation.headPose.position, observation.headPose.rotation};
  if (!Append(current)) {
    return status_;
  }

  const Sample& base = VelocityBase(current.seconds);
  const double window = current.seconds - base.seconds;
  if (window + kTimeSlack < static_cast<double>(options_.minimumVelocityWindowSeconds)) {
    UpdatePermission();
    status_.phase = status_.suspended ? movement_phase::kSuspended : movement_phase::kObserving;
    status_.reason =
        resumeRequiresMovement_ ? movement_reason::kWaitingForFreshMovement : movement_reason::kVelocityWindowWarmup;
    return status_;
  }

  const float independent = IndependentTranslation(current, base);
  status_.rawHorizontalSpeedMetresPerSecond =
      static_cast<float>(static_cast<double>(HorizontalDistance(current.position, base.position)) / window);
  status_.rotationAllowanceMetres = RotationAllowance(current, base);
  status_.translationProxySpeedMetresPerSecond = static_cast<float>(static_cast<double>(independent) / window);
  const Sample& oldest = samples_.front();
  const float anchored = IndependentTranslation(current, oldest);
  const double anchoredSpan = current.seconds - oldest.seconds;
  status_.anchoredTranslationMetres = anchored;
  status_.anchoredTranslationSpeedMetresPerSecond =
      anchoredSpan > 0.0 ? static_cast<float>(static_cast<double>(anchored) / anchoredSpan) : 0.0F;

  const bool strongStart = status_.rawHorizontalSpeedMetresPerSecond >= options_.startSpeedMetresPerSecond &&
                           status_.anchoredTranslationSpeedMetresPerSecond >= options_.startSpeedMetresPerSecond &&
                           anchored >= options_.startDisplacementMetres;
  if (!status_.moving) {
    ConsiderStart(current, strongStart, status_.translationProxySpeedMetresPerSecond, anchored);
  }

  if (status_.dwelling) {
    status_.stoppedSeconds = resumeRequiresMovement_ ? 0.0 : static_cast<double>(options_.residenceSeconds);
    UpdatePermission();
    status_.phase = movement_phase::kResidence;
    status_.reason = movement_reason::kResidenceHeld;
  } else if (resumeRequiresMovement_) {
    stoppedStarted_ = kNone;
    status_.stoppedSeconds = 0;
    UpdatePermission();
    status_.phase = movement_phase::kSuspended;
    status_.reason = movement_reason::kWaitingForFreshMovement;
  } else {
    ObserveStop(current, strongStart, observation.rootPose);
    UpdatePermission();
    status_.phase = status_.dwelling ? movement_phase::kResidence
                    : status_.moving ? movement_phase::kMoving
                                     : movement_phase::kFollowing;
    status_.reason = status_.captureResidence ? movement_reason::kResidenceCaptured
                     : status_.moving         ? movement_reason::kReliableTranslation
                     : !Known(candidateStarted_) ? movement_reason::kObservingStop
                                                 : movement_reason::kTranslationStartCandidate;
  }
  return status_;
}

void OxuWorkspaceMovementController::ConsiderStart(const Sample& current, bool strongStart, float independentSpeed,
                                                   float anchoredTranslation) {
  if (!strongStart && independentSpeed < options_.startSpeedMetresPerSecond) {
    ClearCandidate();
    return;
  }
  if (!Known(candidateStarted_)) {
    candidateStarted_ = current.seconds;
    candidateAnchor_ = current;
  }
  status_.candidateSeconds = current.seconds - candidateStarted_;
  status_.candidateDisplacementMetres =
      strongStart ? anchoredTranslation : IndependentTranslation(current, candidateAnchor_);
  if (status_.candidateSeconds + kTimeSlack >= static_cast<double>(options_.startContinuousSeconds) &&
      static_cast<double>(status_.candidateDisplacementMetres) + kTimeSlack >=
          static_cast<double>(options_.startDisplacementMetres)) {
    status_.suspended = false;
    status_.moving = true;
    status_.resumedByMovement = status_.dwelling || resumeRequiresMovement_;
    status_.dwelling = false;
    resumeRequiresMovement_ = false;
    engine::SaturatingIncrement(status_.movementStarts);
    ClearCandidate();
  }
}

void OxuWorkspaceMovementController::ObserveStop(const Sample& current, bool strongStart, const Pose& rootPose) {
  if (status_.translationProxySpeedMetresPerSecond > options_.stopSpeedMetresPerSecond) {
    stoppedStarted_ = kNone;
    stopEvidenceStarted_ = kNone;
    status_.stoppedSeconds = 0;
    status_.stoppedAnchorTranslationMetres = 0;
    status_.stoppedAnchorSeconds = 0;
    return;
  }
  if (!Known(stopEvidenceStarted_)) {
    stopEvidenceStarted_ = current.seconds;
  }
  double stopStart = std::max(stopEvidenceStarted_, stopSamples_.front().seconds);
  const Sample* anchor = &stopSamples_.front();
  // The newest sample that the head has since moved away from marks where the stillness began.
  for (std::size_t i = stopSamples_.size() - 1; i-- > 0;) {
    const Sample& sample = stopSamples_[i];
    if (sample.seconds < stopStart) {
      break;
    }
    if (IndependentTranslation(current, sample) > options_.stoppedAnchorTranslationMetres) {
      anchor = &sample;
      stopStart = sample.seconds;
      break;
    }
  }
  stoppedAnchor_ = *anchor;
  stoppedStarted_ = stopStart;
  status_.stoppedAnchorTranslationMetres = IndependentTranslation(current, *anchor);
  status_.stoppedAnchorSeconds = stopStart;
  status_.stoppedSeconds = current.seconds - stopStart;
  status_.stoppedAnchorPosition = anchor->position;
  status_.stoppedAnchorRotation = anchor->rotation;

  const auto restartTranslationHistory = [&] {
    samples_.clear();
    samples_.push_back(current);
  };
  if (!strongStart && status_.moving &&
      status_.stoppedSeconds + kTimeSlack >= static_cast<double>(options_.stopConfirmationSeconds)) {
    status_.moving = false;
    engine::SaturatingIncrement(status_.movementStops);
    ClearCandidate();
    restartTranslationHistory();
    status_.anchoredTranslationMetres = 0;
    status_.anchoredTranslationSpeedMetresPerSecond = 0;
  }
  if (status_.stoppedSeconds + kTimeSlack >= static_cast<double>(options_.residenceSeconds)) {
    status_.moving = false;
    status_.dwelling = true;
    status_.captureResidence = true;
    status_.hasResidencePose = true;
    status_.residencePosition = rootPose.position;
    status_.residenceRotation = rootPose.rotation;
    engine::SaturatingIncrement(status_.residences);
    restartTranslationHistory();
  }
}

const OxuWorkspaceMovementStatus& OxuWorkspaceMovementController::Step(
    bool following, bool currentPoseAvailable, const Pose& rootPose, bool focused, bool paused, bool systemBlocked,
    bool originRecoveryPending, double deltaSeconds, const Vector3& headPosition, const Quaternion& headRotation,
    std::uint64_t trackingEpoch) {
  if (!std::isfinite(deltaSeconds) || deltaSeconds <= 0.0) {
    BeginObservation();
    Invalidate(movement_reason::kInvalidInterval);
    return status_;
  }
  convenienceSeconds_ += deltaSeconds;
  Observation observation;
  observation.seconds = convenienceSeconds_;
  observation.poseSeconds = convenienceSeconds_;
  observation.following = following;
  observation.currentPoseAvailable = currentPoseAvailable;
  observation.focused = focused;
  observation.paused = paused;
  observation.systemBlocked = systemBlocked;
  observation.originRecoveryPending = originRecoveryPending;
  observation.trackingEpoch = trackingEpoch;
  observation.headPose = {headPosition, headRotation};
  observation.rootPose = rootPose;
  return Step(observation);
}

void OxuWorkspaceMovementController::Suspend(std::string_view reason) { Invalidate(reason); }

void OxuWorkspaceMovementController::Reset(std::string_view reason) {
  ClearEvidence();
  selectedKnown_ = false;
  resumeRequiresMovement_ = false;
  epochKnown_ = false;
  lastWallSeconds_ = kNone;
  status_.hasResidencePose = false;
  status_.followingSelected = false;
  status_.inputValid = false;
  status_.allowFollowing = false;
  status_.moving = false;
  status_.dwelling = false;
  status_.suspended = false;
  status_.captureResidence = false;
  status_.resumedByMovement = false;
  status_.residencePosition = Vector3::zero;
  status_.residenceRotation = Quaternion::identity;
  status_.phase = movement_phase::kReset;
  status_.reason = ReasonOr(reason, movement_reason::kExplicitReset);
  engine::SaturatingIncrement(status_.inputGeneration);
}

void OxuWorkspaceMovementController::AdvanceGeneration() { engine::SaturatingIncrement(status_.inputGeneration); }

void OxuWorkspaceMovementController::BeginObservation() {
  status_.captureResidence = false;
  status_.resumedByMovement = false;
}

}  // namespace oxu
