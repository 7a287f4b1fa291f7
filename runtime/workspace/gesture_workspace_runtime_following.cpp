// The calibrated branch's placement: the movement controller step and the movement fold, head
// following with enter and exit thresholds per axis, the explicit recenter, and the interaction
// range beyond which running interactions are cancelled.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/math/mathf.h"
#include "platform/xr/camera_rig.h"
#include "runtime/workspace/gesture_workspace_runtime.h"

#include <charconv>
#include <iterator>
#include "runtime/following/movement_projection.h"
#include "runtime/runtime_math.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {
namespace {

using Calibration = OxuWorkspaceCalibrationController;
using MovementStatus = OxuWorkspaceMovementController::Status;

using runtime_math::PoseOf;

// Wrapping keeps a comparison across the half turn small: 179 and -179 differ by 358 as plain
// numbers, but by only 2 degrees in size here.
float WrappedDifference(float a, float b) { return runtime_math::WrapDegrees(a - b); }

}  // namespace

// Euler angles can report a slight tilt as nearly a full turn, so the angle is wrapped before it
// is clamped. With a limit of 30, a reading of 350 becomes -10 and one of 45 becomes 30. The limit
// must not be negative, since std::clamp needs ordered bounds.
float OxuGestureWorkspaceRuntime::HeadPitch(const engine::Quaternion& rotation) const {
  const float limit = followOptions_.maximumPitchDegrees;
  return std::clamp(runtime_math::WrapDegrees(rotation.eulerAngles().x), -limit, limit);
}

// Returns null when nothing holds the workspace still, otherwise the first reason found, so the
// order of the checks decides which one is reported. The pointer refers to stabilityLockReason_,
// which the next call that finds a reason overwrites; copy the text if it must last longer.
const std::string* OxuGestureWorkspaceRuntime::InteractionStabilityLockReason() {
  std::string& reason = stabilityLockReason_;
  const auto with = [&](std::string_view text, std::string_view detail = {}) {
    reason.assign(text).append(detail);
    return &reason;
  };
  if (notificationRecoveryOwner_ >= 0) {
    // Twelve characters hold any 32-bit integer with its sign. std::to_chars writes no terminator,
    // so the length comes from the end pointer it returns.
    char owner[12];
    const auto written = std::to_chars(std::begin(owner), std::end(owner), notificationRecoveryOwner_);
    return with("notification-recovery-owner:", std::string_view(owner, static_cast<std::size_t>(written.ptr - owner)));
  }
  if (!view_) return nullptr;
  if (view_->settingsOpen || view_->settings.IsAdjusting()) return with("settings-modal-or-adjusting");
  if (view_->picker.IsOpen()) return with("safari-picker");
  if (const auto ray = RayStabilityPhase(0)) return with("ray-left:", *ray);
  if (const auto ray = RayStabilityPhase(1)) return with("ray-right:", *ray);
  if (OwnsSafariOpen(0) || OwnsSafariOpen(1)) return with("safari-open-gesture");
  if (gestures_) {
    if (gestures_->Owner()) return with("palm-attachment:", PhaseName(gestures_->Phase()));
  }
  if (const auto scroll = NonBodyScrollPhase()) return with("non-body-scroll:", *scroll);
  if (view_->IsAnimating()) return with("layout-animation");
  for (int index = 0; index < 2; ++index) {
    const auto& held = touch_.at(static_cast<std::size_t>(index)).held;
    // A finger resting on ordinary body content does not lock the workspace, but any other held
    // target does.
    if (held && !OrdinaryBodyTap(*held)) return with(index == 0 ? "near-left:" : "near-right:", *held);
  }
  return nullptr;
}

// Counts as body content only when the key has a scroll viewport whose logical key begins with
// "content:". A key without a viewport gives false and therefore locks.
bool OxuGestureWorkspaceRuntime::OrdinaryBodyTap(const std::string& key) {
  if (!view_) return false;
  ScrollViewportInfo& info = bodyTapViewport_;
  return view_->TryGetScrollViewport(key, info) && info.logicalKey.rfind("content:", 0) == 0;
}

// Wider than the stability lock: natural scrolling, any held touch including one on body content,
// and an active ray count too. CancelOutOfRangeInteractions relies on this wider test.
bool OxuGestureWorkspaceRuntime::HasAnyActiveInteraction() {
  if (InteractionStabilityLockReason() != nullptr || NaturalScrollActive()) return true;
  for (const Touch& tracker : touch_) {
    if (tracker.held) return true;
  }
  return RayActive(0) || RayActive(1);
}

// ---- Movement and following ---------------------------------------------------------------------------

void OxuGestureWorkspaceRuntime::StepMovementAndFollowing(double deltaSeconds, double now) {
  // A zero, negative or non-finite interval makes the whole observation count as not current, even
  // with a good head pose.
  const bool current = ready_ && calibrated_ && CanUseCurrentHeadPose() && std::isfinite(deltaSeconds) && deltaSeconds > 0;
  OxuWorkspaceMovementController::Observation observation;
  observation.seconds = observation.poseSeconds = now;
  observation.following = following_;
  observation.currentPoseAvailable = current;
  observation.focused = focused_;
  observation.paused = paused_;
  observation.systemBlocked = movementSystemBlocked_;
  observation.originRecoveryPending = originRecovery_.RequiresManualRecovery();
  observation.trackingEpoch = originRecovery_.Generation();
  observation.headPose = PoseOf(Head());
  observation.rootPose = PoseOf(workspace_);
  // The report's movement status and options are the controller's, copied by every save.
  // Bound, not copied: nothing below changes the controller before the last use.
  const MovementStatus& status = movementController_.Step(observation);

  PresentMovementPhase(status);
  // The residence pose is applied directly, without smoothing. Suspending afterwards zeroes the
  // follow velocity, so the workspace does not drift on from speed it had before the capture.
  if (status.captureResidence && workspace_) {
    workspace_->SetPositionAndRotation(status.residencePosition, status.residenceRotation);
    SuspendWorkspaceFollowing("follow residence after continuous stationary observations");
  }
  if (status.allowFollowing) {
    StepWorkspaceFollowing(deltaSeconds);
  } else {
    SuspendWorkspaceFollowing(status.dwelling ? std::string_view("follow residence") : std::string_view(status.reason));
  }
  // Set here for both branches, because the suspended branch never enters StepWorkspaceFollowing,
  // which sets the same fields.
  followStatus_.currentHeadValid = current;
  followStatus_.interactionLocked = InteractionStabilityLockReason() != nullptr;
  ObserveFollowing();

  // When the controller is neither moving nor dwelling and following is on, the previous wish
  // stands, so a brief suspension does not flip the layout.
  if (status.moving) {
    movementLayoutWanted_ = true;
  } else if (status.dwelling || !following_) {
    movementLayoutWanted_ = false;
  }
  StepMovementLayout(status, current, deltaSeconds);
  report_.movementLayoutAmount = view_ ? view_->MovementLayoutAmount() : 0.0F;
  RecordMovementObservation(status, current, now);
}

void OxuGestureWorkspaceRuntime::PresentMovementPhase(const MovementStatus& status) {
  // Status texts are sent only when the phase changes. The new phase is remembered even if none of
  // the texts below applies to it.
  if (!view_ || !following_ || status.phase == movementPresentedPhase_) return;
  movementPresentedPhase_ = status.phase;
  if (status.suspended) {
    view_->UpdateStatus("跟随暂不可用 · 等待可靠移动", "模式选择保留");
  } else if (status.dwelling) {
    view_->UpdateStatus("跟随 · 已驻留，再移动恢复", "正常布局 · 内容保留");
  } else if (status.resumedByMovement) {
    view_->UpdateStatus("跟随 · 检测到连续位移", "移动布局 · 可触碰正文");
  }
}

void OxuGestureWorkspaceRuntime::StepMovementLayout(const MovementStatus& status, bool current, double deltaSeconds) {
  const bool locked = InteractionStabilityLockReason() != nullptr;
  // In fixed mode the controller's input validity is not required, so the layout can still return
  // to normal after following is switched off.
  const bool advances = current && view_ && (!following_ || (status.inputValid && !status.suspended)) &&
                        !movementSystemBlocked_ && !originRecovery_.RequiresManualRecovery() && !locked &&
                        std::isfinite(deltaSeconds) && deltaSeconds > 0;
  if (!advances) {
    // The amount stays where it is during a pause. Zeroing the velocity makes the transition start
    // from rest when it continues.
    movementLayoutVectorVelocity_ = engine::Vector3::zero;
    movementLayoutTransition_ =
        locked ? "stable interaction defers side transition" : "unavailable observation pauses side transition";
    report_.movementLayoutTransition = movementLayoutTransition_;
    return;
  }
  const float goal = movementLayoutWanted_ ? 1.0F : 0.0F;
  // Caps the interval after a long frame: with a maximum of 0.05 s, a gap of 0.2 s advances the
  // layout by 0.05 s only.
  const float step = std::min(static_cast<float>(deltaSeconds), followOptions_.maximumStepSeconds);
  // Uses the vector smoothing for a single number: x carries the layout amount while y and z stay
  // at zero. The velocity member is updated by the call and must persist between frames.
  const engine::Vector3 next =
      engine::Vector3::SmoothDamp({view_->MovementLayoutAmount(), 0.0F, 0.0F}, {goal, 0.0F, 0.0F},
                                  movementLayoutVectorVelocity_, followOptions_.movementLayoutSmoothSeconds, 10.0F, step);
  float amount = next.x;
  // Smoothing closes in on its goal in ever smaller steps, so the last bit is snapped: 0.99995
  // becomes exactly 1.
  if (std::fabs(amount - goal) <= 1e-4F) amount = goal;
  view_->SetMovementLayout(std::clamp(amount, 0.0F, 1.0F));
  movementLayoutTransition_ = movementLayoutWanted_ ? "moving layout" : "restoring normal layout";
  report_.movementLayoutTransition = movementLayoutTransition_;
}

// Moves the workspace one smoothed step towards a comfortable place before the head. Each axis
// starts chasing beyond its enter threshold and stops within its exit threshold. Any failed
// precondition suspends following with its own reason and still refreshes the observed status.
void OxuGestureWorkspaceRuntime::StepWorkspaceFollowing(double deltaSeconds) {
  const bool usable = CanUseCurrentHeadPose();
  followStatus_.currentHeadValid = usable;
  followStatus_.interactionLocked = InteractionStabilityLockReason() != nullptr;
  if (originRecovery_.RequiresManualRecovery()) {
    SuspendWorkspaceFollowing("waiting for explicit origin recovery");
    ObserveFollowing();
    return;
  }
  if (!ready_ || !calibrated_ || !following_ || !workspace_ || !usable) {
    SuspendWorkspaceFollowing(following_ ? "head or input unavailable" : "fixed");
    ObserveFollowing();
    return;
  }
  if (followStatus_.interactionLocked) {
    SuspendWorkspaceFollowing("interaction reference locked");
    ObserveFollowing();
    return;
  }
  if (!std::isfinite(deltaSeconds) || deltaSeconds <= 0) {
    SuspendWorkspaceFollowing("no valid follow interval");
    ObserveFollowing();
    return;
  }
  // The first usable frame after a suspension takes its references from the present head, not from
  // those held before the pause.
  if (followSuspended_) ResumeWorkspaceFollowing();

  const auto head = *HeadPose();
  const float headYaw = Calibration::Yaw(head.rotation);
  const float headPitch = HeadPitch(head.rotation);
  // These read the workspace's live rotation on each call, so the exit checks at the end see the
  // pose after this frame's move.
  const auto workspaceYaw = [this] { return Calibration::Yaw(workspace_->rotation()); };
  const auto workspacePitch = [this] { return runtime_math::WrapDegrees(workspace_->rotation().eulerAngles().x); };
  if (!yawFollowing_ && std::fabs(WrappedDifference(headYaw, workspaceYaw())) > followOptions_.yawEnterDegrees) {
    yawFollowing_ = true;
  }
  if (!pitchFollowing_ &&
      std::fabs(WrappedDifference(headPitch, workspacePitch())) > followOptions_.pitchEnterDegrees) {
    pitchFollowing_ = true;
  }
  // The reference follows the head only during a chase. With an enter threshold of 20 and a
  // reference and workspace yaw of 0, a head at 15 leaves the target at 0, while a head at 25
  // moves it to 25.
  if (yawFollowing_) referenceYaw_ = headYaw;
  if (pitchFollowing_) referencePitch_ = headPitch;
  const engine::Quaternion targetRotation = engine::Quaternion::Euler(referencePitch_, referenceYaw_, 0.0F);

  // Built from the reference yaw and pitch, so it must be used after those are updated. Only the
  // head position is passed in, which lets the same formula serve the live head and the stored
  // reference.
  const auto placement = [this](const engine::Vector3& headPosition) {
    return Calibration::ComfortableRootPosition({headPosition, engine::Quaternion::Euler(0.0F, referenceYaw_, 0.0F)},
                                                followOptions_.forwardMetres, followOptions_.downMetres,
                                                referencePitch_);
  };
  // The wanted place depends on the reference yaw, so turning the head far enough can start a
  // position chase without any walking.
  if (!positionFollowing_ &&
      engine::Vector3::Distance(placement(head.position), workspace_->position()) > followOptions_.positionEnterMetres) {
    positionFollowing_ = true;
  }
  if (positionFollowing_) referenceHeadPosition_ = head.position;
  const engine::Vector3 targetPosition = placement(referenceHeadPosition_);

  const float step = std::min(static_cast<float>(deltaSeconds), followOptions_.maximumStepSeconds);
  // followVelocity_ is carried from frame to frame by this call; resetting it in mid-chase would
  // make the motion stutter.
  workspace_->set_position(engine::Vector3::SmoothDamp(workspace_->position(), targetPosition, followVelocity_,
                                                       followOptions_.smoothSeconds,
                                                       followOptions_.maximumSpeedMetresPerSecond, step));
  // An exponential share makes the turn independent of frame rate. With a step of 0.02 s and
  // smoothing of 0.2 s, t is about 0.095, and two steps of 0.01 s leave the same remainder as one
  // of 0.02 s.
  const float t = 1.0F - std::exp(-step / followOptions_.smoothSeconds);
  workspace_->set_rotation(engine::Quaternion::Slerp(workspace_->rotation(), targetRotation, t));

  // Yaw and pitch are measured against the live head, position against the target used in this
  // frame. After a chase ends the reference stays, so the workspace goes on settling towards it.
  if (std::fabs(WrappedDifference(headYaw, workspaceYaw())) <= followOptions_.yawExitDegrees) yawFollowing_ = false;
  if (std::fabs(WrappedDifference(headPitch, workspacePitch())) <= followOptions_.pitchExitDegrees) {
    pitchFollowing_ = false;
  }
  if (engine::Vector3::Distance(workspace_->position(), targetPosition) <= followOptions_.positionExitMetres) {
    positionFollowing_ = false;
  }
  followStatus_.targetPosition = targetPosition;
  followStatus_.targetRotation = targetRotation;
  followStatus_.reason = "following";
  ObserveFollowing();
}

// Takes the present head as reference and decides afresh which axes to chase. The exit thresholds
// are used here, so with exit 3 and enter 20 an offset of 10 degrees is corrected on resuming,
// though it would not start a chase by itself. Without a head or workspace, following stays
// suspended.
void OxuGestureWorkspaceRuntime::ResumeWorkspaceFollowing() {
  const auto head = HeadPose();
  if (!head || !workspace_) return;
  referenceHeadPosition_ = head->position;
  referenceYaw_ = Calibration::Yaw(head->rotation);
  referencePitch_ = HeadPitch(head->rotation);
  const engine::Vector3 goal = Calibration::ComfortableRootPosition(
      {referenceHeadPosition_, engine::Quaternion::Euler(0.0F, referenceYaw_, 0.0F)}, followOptions_.forwardMetres,
      followOptions_.downMetres, referencePitch_);
  followVelocity_ = engine::Vector3::zero;
  const engine::Quaternion rotation = workspace_->rotation();
  yawFollowing_ = std::fabs(WrappedDifference(referenceYaw_, Calibration::Yaw(rotation))) > followOptions_.yawExitDegrees;
  pitchFollowing_ = std::fabs(WrappedDifference(referencePitch_, runtime_math::WrapDegrees(rotation.eulerAngles().x))) >
                    followOptions_.pitchExitDegrees;
  positionFollowing_ = engine::Vector3::Distance(workspace_->position(), goal) > followOptions_.positionExitMetres;
  followSuspended_ = false;
}

// Stops every chase and its velocity but leaves the references as they are;
// ResumeWorkspaceFollowing replaces them before they are used again.
void OxuGestureWorkspaceRuntime::SuspendWorkspaceFollowing(std::string_view reason) {
  followSuspended_ = true;
  yawFollowing_ = pitchFollowing_ = positionFollowing_ = false;
  followVelocity_ = engine::Vector3::zero;
  followStatus_.reason.assign(reason);
}

// Copies the working flags into the status, so it has to run after the step or suspension that
// changes them.
void OxuGestureWorkspaceRuntime::ObserveFollowing() {
  followStatus_.suspended = followSuspended_;
  followStatus_.yawChasing = yawFollowing_;
  followStatus_.pitchChasing = pitchFollowing_;
  followStatus_.positionChasing = positionFollowing_;
  followStatus_.recenterPending = pendingRecenter_;
}

// ---- Recenter and interaction range ----------------------------------------------------------------------

void OxuGestureWorkspaceRuntime::Recenter() {
  const auto head = HeadPose();
  // A recenter without a tracked head is remembered in pendingRecenter_ and moves nothing.
  if (!CanUseCurrentHeadPose() || !head) {
    pendingRecenter_ = true;
    SuspendWorkspaceFollowing("waiting for tracked head");
    return;
  }
  // An explicit recenter levels the workspace: the head's pitch is ignored and only its yaw and
  // position are used.
  referencePitch_ = 0;
  referenceYaw_ = Calibration::Yaw(head->rotation);
  referenceHeadPosition_ = head->position;
  if (workspace_) {
    workspace_->set_rotation(engine::Quaternion::Euler(0.0F, referenceYaw_, 0.0F));
    workspace_->set_position(
        Calibration::ComfortableRootPosition(*head, followOptions_.forwardMetres, followOptions_.downMetres, 0.0F));
  }
  followVelocity_ = engine::Vector3::zero;
  movementController_.Reset("explicit application recenter");
  // Clearing the range flag lets a later excursion cancel interactions again.
  positionFollowing_ = pendingRecenter_ = interactionRangeCancelled_ = rangePresentationInterrupted_ = false;
  // Following is left unsuspended because the references were just set here, so the next step has
  // no need to resume.
  followSuspended_ = yawFollowing_ = pitchFollowing_ = false;
}

// An unknown distance counts as within range, so losing the head pose does not cancel anything by
// this route.
bool OxuGestureWorkspaceRuntime::WorkspaceOutsideInteractionRange() const {
  const auto head = HeadPose();
  if (!CanUseCurrentHeadPose() || !workspace_ || !head) return false;
  return engine::Vector3::Distance(workspace_->position(), head->position) >
         followOptions_.maximumInteractionDistanceMetres;
}

bool OxuGestureWorkspaceRuntime::CancelOutOfRangeInteractions(double now) {
  if (!WorkspaceOutsideInteractionRange()) {
    interactionRangeCancelled_ = false;
    return false;
  }
  // Cancels once per excursion. The flag is set only when there was something to cancel, so an
  // interaction begun later while still out of range is caught, and coming back within range arms
  // the check again.
  if (interactionRangeCancelled_ || !HasAnyActiveInteraction()) return false;
  interactionRangeCancelled_ = true;
  // The attachment is cancelled before the epoch advances and the touches are blocked, the same
  // order as in the recenter command.
  InterruptPalmAttach(GestureCancellationReason::Explicit, now);
  AdvanceContext(false, now);
  ResetTouches(true);
  if (view_) {
    view_->CancelDrag("交互距离已超出 · 源内容保留");
    if (view_->settingsOpen) view_->CloseSettingsPanel();
  }
  SuspendWorkspaceFollowing("interaction out of range");
  ++followStatus_.outOfRangeCancellations;
  EntryEvent("InteractionRangeCancelled", "workspace exceeded prototype interaction distance");
  return true;
}

void OxuGestureWorkspaceRuntime::RecordMovementObservation(const MovementStatus& status, bool currentHead, double now) {
  const std::string* lock = InteractionStabilityLockReason();
  // Joins the phase, reasons, layout wish and tracking generation into one text, so a change in
  // any of them shows up as a different key.
  runtime_math::ChangeKey(observationKey_, {status.phase, status.reason, lock ? std::string_view(*lock) : "",
                                            runtime_math::BoolText(movementLayoutWanted_),
                                            std::to_string(originRecovery_.Generation())});
  const float amount = view_ ? view_->MovementLayoutAmount() : 0.0F;
  // A row is skipped only if the key is unchanged, less than 0.5 s has passed and the layout has
  // moved by less than 0.1. After a row at 10.0 with amount 0.30, a frame at 10.2 with 0.35 is
  // skipped, but one with 0.42 is recorded.
  if (hasMovementObservation_ && observationKey_ == lastMovementObservationState_ && now < nextMovementObservation_ &&
      std::fabs(amount - lastMovementObservedAmount_) < 0.1F) {
    return;
  }
  hasMovementObservation_ = true;
  lastMovementObservationState_ = observationKey_;
  // Holds the amount of the last recorded row, not of the last frame, so slow changes add up until
  // they reach the limit.
  lastMovementObservedAmount_ = amount;
  nextMovementObservation_ = now + 0.5;

  report::MovementObservation row;
  // Counted from started_, while the next field keeps the same moment on the runtime's own clock.
  row.seconds = now - started_;
  row.applicationObservedSeconds = now;
  row.currentHeadAvailable = currentHead;
  row.following = following_;
  row.wantedMoving = movementLayoutWanted_;
  row.systemBlocked = movementSystemBlocked_;
  row.originPending = originRecovery_.RequiresManualRecovery();
  row.trackingGeneration = originRecovery_.Generation();
  row.phase = status.phase;
  row.reason = status.reason;
  // Copied, because the lock text lives in a buffer that later calls reuse.
  row.lockReason = lock ? *lock : std::string();
  row.actualAmount = amount;
  row.head = ObserveTransform(Head());
  row.root = ObserveTransform(workspace_);
  // The projection needs only a usable head, also in a frame whose own observation is refused.
  const auto head = HeadPose();
  if (view_ && CanUseCurrentHeadPose() && head) {
    // The panels' geometry is derived on the writer thread, from what the frame read.
    row.projection = report::EmbeddedRecord::Completed(OxuMovementProjection::Read(*view_, *head));
  }
  report_.AddMovementObservation(std::move(row));
}

}  // namespace oxu
