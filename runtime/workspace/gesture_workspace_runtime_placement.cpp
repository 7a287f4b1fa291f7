// Two-hand calibration, placing the root while calibrating, calibration presentation, the
// headset's origin and recenter events with the sealing of input they cause, and the recovery
// frame of the notification area.
#include <cmath>
#include <string>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/math/mathf.h"
#include "platform/xr/camera_rig.h"
#include "platform/xr/headset_manager.h"
#include "runtime/workspace/gesture_workspace_runtime.h"
#include "platform/engine/base/saturating.h"
#include "view/surfaces/interaction_keys.h"
#include "runtime/runtime_math.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {
namespace {

using Calibration = OxuWorkspaceCalibrationController;
using runtime_math::PoseOf;

bool SlotsEmpty(const OxuMockWorkspaceView& view) { return !view.UpperInstance() && !view.LowerInstance(); }

}  // namespace

// ---- Calibration hand records -----------------------------------------------------------------------

std::string_view OxuGestureWorkspaceRuntime::CalibrationTrackingMessage(const Sample& sample) {
  // The first failing test decides the text, from the broadest cause to the narrowest.
  // CalibrationHand chooses trackingCode by the same order, so the two must change together or the
  // code and the text will disagree.
  if (sample.systemGesture) return "系统正在使用双手";
  if (!sample.handTracked) return "请将手自然放回视野";
  if (!sample.handDataValid || !sample.skeletonDataValid) return "等待当前手骨骼数据";
  if (!sample.handHighConfidence || !sample.skeletonHighConfidence) return "追踪不清楚 · 双手稍分开避免遮挡";
  if (!sample.geometryComplete) return "等待完整手骨骼 · 双手自然展开";
  return "等待可靠手追踪";
}

std::string_view OxuGestureWorkspaceRuntime::CalibrationOpenMessage(std::string_view openFailure) {
  if (openFailure == "FINGER_CONFIDENCE_LOW") return "手指暂未清楚识别 · 避免双手重叠";
  if (openFailure == "BONE_GEOMETRY_INCOMPLETE") return "等待完整手骨骼 · 双手自然展开";
  if (openFailure == "HAND_SCALE_INVALID") return "手数据暂不可靠 · 保持自然张手";
  if (openFailure == "THUMB_SPREAD_BELOW_THRESHOLD") return "拇指自然张开";
  if (openFailure == "FINGER_EXTENSION_BELOW_OPEN_THRESHOLD") return "自然伸展全部手指";
  // Also the answer for an empty or unknown code, so a hand that is already open gets this text
  // too; readers must look at the open flag first.
  return "自然张开全部手指";
}

// The target record is kept between steps, so each field is assigned on every call. The wrist
// values come from the raw sample fields.
void OxuGestureWorkspaceRuntime::CalibrationHand(const Sample& sample, Calibration::Hand& hand) {
  hand.reliable = sample.reliable;
  hand.open = sample.open;
  hand.palm = sample.palm;
  hand.wrist = sample.rawWrist;
  hand.wristForward = sample.rawWristForward;
  hand.wristUp = sample.rawWristUp;
  hand.wristOrientationValid = sample.rawWristOrientationValid;
  hand.openCode = sample.openFailure;
  if (sample.systemGesture) {
    hand.trackingCode = "SYSTEM_GESTURE";
  } else if (!sample.handTracked) {
    hand.trackingCode = "HAND_NOT_TRACKED";
  } else if (!sample.handDataValid || !sample.skeletonDataValid) {
    hand.trackingCode = "HAND_DATA_INVALID";
  } else if (!sample.handHighConfidence || !sample.skeletonHighConfidence) {
    hand.trackingCode = "HAND_CONFIDENCE_LOW";
  } else if (!sample.geometryComplete) {
    hand.trackingCode = "BONE_GEOMETRY_INCOMPLETE";
  } else {
    // Needed because the record is reused: without it a hand that recovers would keep the code of
    // its last failure. The reason text is still filled below, even for a reliable hand.
    hand.trackingCode.clear();
  }
  hand.trackingReason = CalibrationTrackingMessage(sample);
  hand.openReason = CalibrationOpenMessage(sample.openFailure);
}

// ---- Calibration step -------------------------------------------------------------------------------

bool OxuGestureWorkspaceRuntime::CanCreateInitialReference() const {
  // Holds only before the first completed calibration and with both slots empty. Once content has
  // been placed there is something that a new reference could displace.
  return !calibrated_ && view_ && !view_->HasCompletedCalibration() && SlotsEmpty(*view_);
}

bool OxuGestureWorkspaceRuntime::TryCalibrateInitialOrigin(const Sample& left, const Sample& right, double now) {
  // False leaves the frame to the caller; true means calibration has used it.
  if (!CanCreateInitialReference()) return false;
  // Surface input is dropped before the step, so hands raised for calibrating do not also tap,
  // scroll or hold something.
  ClearSurfaceInput();
  UpdateCalibration(left, right, now);
  return true;
}

void OxuGestureWorkspaceRuntime::UpdateCalibration(const Sample& left, const Sample& right, double now) {
  if (calibrated_) return;
  const auto head = Head();
  const bool currentHead = CanUseCurrentHeadPose();
  const bool neverCompleted = CanCreateInitialReference();
  // Both values are taken before the step. ResolveInitialCalibration gets them as they stood at
  // the start, so an origin event arriving during the step is not passed off as known from the
  // beginning.
  const std::uint64_t generationAtStart = originRecovery_.Generation();

  // Every field is written, so the kept record reads as a fresh one.
  Calibration::Observation& observation = calibrationObservation_;
  observation.seconds = observation.poseSeconds = now;
  observation.currentHeadAvailable = currentHead;
  observation.focused = focused_;
  observation.paused = paused_;
  observation.systemBlocked = left.systemGesture || right.systemGesture;
  // A first calibration is what settles a pending origin, so the pending flag is hidden from the
  // controller in that case. Passing it on would report as an obstacle the very thing this
  // calibration resolves.
  observation.originPending = originRecovery_.RequiresManualRecovery() && !neverCompleted;
  observation.trackingEpoch = originRecovery_.Generation();
  observation.head = PoseOf(head);
  // The root is observed as it stood before this step; PlaceCalibrationRoot moves it further down.
  observation.root = PoseOf(workspace_);
  CalibrationHand(left, observation.left);
  CalibrationHand(right, observation.right);

  // A copy, so that whatever the presentation calls cannot change the status this step acts on.
  calibrationStatus_ = calibrationController_.Step(observation);
  const Calibration::Status& status = calibrationStatus_;
  calibrationObserved_ = now;
  calibrationCandidate_ = status.candidate;
  calibrationStarted_ = status.candidateStarted;
  calibrationLeft_ = left.palm;
  calibrationRight_ = right.palm;

  if (currentHead && status.inputValid && workspace_ && head) PlaceCalibrationRoot(status, observation.head, now);
  // Stored even when the root was not placed, so the next time difference covers one step and not
  // the whole stretch since the last movement.
  calibrationRootObserved_ = now;

  // Presentation and record come before the completion test, so the completing step is also shown
  // and recorded.
  PresentCalibration(status, currentHead);
  RecordStartupObservation(status, currentHead, now);
  if (!status.completedThisStep) return;

  if (originRecovery_.RequiresManualRecovery()) {
    const bool workspaceEmpty = view_ && SlotsEmpty(*view_);
    if (!originRecovery_.ResolveInitialCalibration(currentHead, neverCompleted, workspaceEmpty, generationAtStart)) {
      // The controller already counts itself as complete, so a refused reference has to reset it.
      // A new snapshot is presented because status still describes the completed step, and
      // calibrated_ stays false.
      calibrationController_.Reset("INITIAL_ORIGIN_REFERENCE_REJECTED");
      PresentCalibration(calibrationController_.Snapshot(), currentHead);
      return;
    }
  }
  CompleteCalibration(status, observation.head);
}

void OxuGestureWorkspaceRuntime::PlaceCalibrationRoot(const Calibration::Status& status, const engine::Pose& head,
                                                      double now) {
  const auto options = calibrationController_.OptionsSnapshot();
  engine::Vector3 targetPosition;
  engine::Quaternion targetRotation;
  // Once prepared, the controller's target is used. Until then the root goes to a comfortable
  // place before the current head, turned by the head's yaw alone, so that nodding or tilting the
  // head does not tilt the workspace.
  if (status.prepared) {
    targetPosition = status.targetRootPosition;
    targetRotation = status.targetRootRotation;
  } else {
    targetRotation = engine::Quaternion::Euler(0.0F, Calibration::Yaw(head.rotation), 0.0F);
    targetPosition = Calibration::ComfortableRootPosition(head, options.rootForwardMetres, options.rootDownMetres, 0.0F);
  }
  // The root jumps while there is no reference and on the step that accepts the first one. With
  // one update and referenceAccepted false, as on a later step, it glides instead.
  if (status.referenceUpdates == 0 || (status.referenceUpdates == 1 && status.referenceAccepted)) {
    workspace_->SetPositionAndRotation(targetPosition, targetRotation);
    calibrationRootVelocity_ = engine::Vector3::zero;
    return;
  }
  // NaN marks the lack of an earlier step, as after SuspendCalibration. It becomes 0, which fails
  // the test below and leaves the root where it is for this step.
  const double dt = std::isnan(calibrationRootObserved_) ? 0.0 : now - calibrationRootObserved_;
  // The small allowance keeps a step of exactly the permitted gap from failing through rounding.
  // Longer gaps do not move the root, so a stall cannot turn into one large jump.
  if (std::isfinite(dt) && dt > 0.0 && dt <= static_cast<double>(options.maximumObservationGapSeconds) + 1e-6) {
    const float step = static_cast<float>(dt);
    workspace_->set_position(engine::Vector3::SmoothDamp(workspace_->position(), targetPosition,
                                                         calibrationRootVelocity_, options.rebuildSmoothSeconds,
                                                         options.rebuildSpeedMetresPerSecond, step));
    // The share of the remaining turn depends on elapsed time, not on frame count. A step as long
    // as the smoothing time covers 1 - 1/e, about 63 percent; two steps of half that length reach
    // the same angle for a fixed target.
    const float t = 1.0F - std::exp(-step / options.rebuildSmoothSeconds);
    workspace_->set_rotation(engine::Quaternion::Slerp(workspace_->rotation(), targetRotation, t));
  } else {
    // The old speed is dropped, so the next smoothed step starts from rest.
    calibrationRootVelocity_ = engine::Vector3::zero;
  }
}

void OxuGestureWorkspaceRuntime::CompleteCalibration(const Calibration::Status& status, const engine::Pose& head) {
  // Asked again here because the initial calibration may just have resolved the recovery.
  if (view_) view_->SetNotificationRecoveryPending(originRecovery_.RequiresManualRecovery());
  calibrated_ = true;
  report_.state = "running";
  report_.calibrated = true;
  // The head pose of this step becomes the zero point for later following: its position and yaw
  // are kept, while the pitch reference is set to level.
  referenceHeadPosition_ = head.position;
  referencePitch_ = 0;
  referenceYaw_ = Calibration::Yaw(head.rotation);
  followVelocity_ = engine::Vector3::zero;
  movementController_.Reset("application calibration completed");
  // Following starts from rest: leftover suspension, axis flags or speed from before the
  // calibration would act against the new reference.
  followSuspended_ = yawFollowing_ = pitchFollowing_ = positionFollowing_ = false;
  pendingRecenter_ = interactionRangeCancelled_ = rangePresentationInterrupted_ = false;
  if (view_) view_->SetCalibration(true, true, true, 1.0F);
  report_.calibration = report::EmbeddedRecord::Of(status);
  EntryEvent("calibration-completed", "");
  // Saved last, so that the running state, the calibration record and the event are all in place
  // by then.
  Save();
}

void OxuGestureWorkspaceRuntime::SuspendCalibration(std::string_view reason) {
  // A finished calibration is not undone here; callers may use this without checking.
  if (calibrated_) return;
  calibrationController_.Suspend(reason);
  calibrationCandidate_ = false;
  calibrationStarted_ = 0;
  // Makes the next placement treat itself as the first, so the time spent suspended is not taken
  // as movement time.
  calibrationRootObserved_ = kNaN;
  calibrationRootVelocity_ = engine::Vector3::zero;
  const Calibration::Status status = calibrationController_.Snapshot();
  const bool currentHead = CanUseCurrentHeadPose();
  PresentCalibration(status, currentHead);
  // There is no time argument, so the record uses frameNow_. A caller outside the normal frame has
  // to bring that up to date first, as SealOriginInputs does.
  RecordStartupObservation(status, currentHead, frameNow_);
}

void OxuGestureWorkspaceRuntime::PresentCalibration(const Calibration::Status& status, bool currentHead) {
  // The report's copies of the status and the options are taken by the next save.
  const auto options = calibrationController_.OptionsSnapshot();
  if (!view_) return;
  // A hand shows as ready only when it is both reliable and open; an open pose from doubtful
  // tracking does not light it.
  view_->SetCalibration(false, status.left.reliable && status.left.open, status.right.reliable && status.right.open,
                        status.progress);
  view_->SetCalibrationPreparation(true, currentHead);
  const auto head = HeadPose();
  // Without a current head pose the prompt gets no new place, so an outdated pose is not used to
  // move it.
  if (currentHead && rig_ && head) view_->SetCalibrationPromptPose(*head);
  view_->SetCalibrationDiagnostics(status.left.detail, status.right.detail, status.preparation, status.progress);
  if (status.guideVisible && currentHead && head) {
    // The box follows the head's position and yaw but not its pitch or roll. Depths below the head
    // are negated, which swaps them: limits of 0.1 and 0.5 give heights from -0.5 to -0.1, so the
    // maximum belongs to the lower corner.
    const engine::Pose reference{head->position, engine::Quaternion::Euler(0.0F, Calibration::Yaw(head->rotation), 0.0F)};
    view_->SetCalibrationGuide(
        reference, {-options.chestHalfWidthMetres, -options.chestBelowMaximumMetres, options.chestForwardMinimumMetres},
        {options.chestHalfWidthMetres, -options.chestBelowMinimumMetres, options.chestForwardMaximumMetres});
  } else {
    // Two equal corners make an empty box, which takes the place of the last guide.
    view_->SetCalibrationGuide(engine::Pose::identity, engine::Vector3::zero, engine::Vector3::zero);
  }
}

void OxuGestureWorkspaceRuntime::RecordStartupObservation(const Calibration::Status& status, bool currentHead,
                                                          double now) {
  const bool required = originRecovery_.RequiresManualRecovery();
  // Everything whose change deserves a row at once goes into this key. Progress is not part of it,
  // or nearly every frame would write one.
  runtime_math::ChangeKey(observationKey_, {status.phase, status.reason, std::to_string(status.referenceUpdates),
                                            status.left.reason, status.right.reason,
                                            std::to_string(originRecovery_.Generation()),
                                            runtime_math::BoolText(required)});
  // A changed state is written at once, an unchanged one every half second. After a row at 10.0
  // the same state at 10.3 is skipped, while a new state at 10.3 is written and moves the next due
  // time to 10.8.
  if (hasStartupObservation_ && observationKey_ == lastStartupObservationState_ && now < nextStartupObservation_) {
    return;
  }
  hasStartupObservation_ = true;
  lastStartupObservationState_ = observationKey_;
  nextStartupObservation_ = now + 0.5;

  report::StartupObservation row;
  row.seconds = now - started_;
  row.applicationObservedSeconds = now;
  row.currentHeadAvailable = currentHead;
  row.focused = focused_;
  row.paused = paused_;
  row.originPending = required;
  row.initialEmptyReference = CanCreateInitialReference();
  row.trackingGeneration = originRecovery_.Generation();
  row.phase = status.phase;
  row.reason = status.reason;
  row.guideVisible = status.guideVisible;
  engine::Ref<engine::Transform> prompt;
  if (view_) prompt = view_->transform()->Find("HandCalibration");
  // activeInHierarchy also takes the parents into account, so a prompt under a hidden parent
  // counts as not visible. A prompt that is not found counts the same.
  row.promptVisible = prompt && prompt->gameObject()->activeInHierarchy();
  row.head = ObserveTransform(Head());
  row.root = ObserveTransform(workspace_);
  row.rootParent = ObserveTransform(workspace_ ? workspace_->parent() : engine::Ref<engine::Transform>{});
  row.rig = ObserveTransform(rig_ ? rig_->transform() : engine::Ref<engine::Transform>{});
  row.trackingSpace = ObserveTransform(rig_ ? rig_->trackingSpace() : engine::Ref<engine::Transform>{});
  row.prompt = ObserveTransform(prompt);
  row.calibration = report::EmbeddedRecord::Of(status);
  report_.AddStartupObservation(std::move(row));
}

bool OxuGestureWorkspaceRuntime::InChest(const engine::Vector3& point) const {
  const auto head = HeadPose();
  // Without a rig or head there is no chest area to test against, and the answer is no.
  if (!rig_ || !head) return false;
  return calibrationController_.InChest(point, *head);
}

// ---- Origin events ----------------------------------------------------------------------------------

void OxuGestureWorkspaceRuntime::SubscribeOriginEvents() {
  const auto* engine = engine::Engine::TryCurrent();
  // Can be called repeatedly: an existing subscription, or a state that is not ready, ends it
  // here. The flag is set at the very end, so a call that found no manager can be repeated later.
  if (originEventsSubscribed_ || !ready_ || !isActiveAndEnabled() || engine == nullptr || !engine->isPlaying()) return;
  const auto manager = xr::HeadsetManager::instance();
  if (!manager) return;
  originManager_ = manager;
  // The handlers capture this, so UnsubscribeOriginEvents must run before the object goes away.
  originToken_ = manager->trackingOriginChangePending.Subscribe(
      [this](std::int32_t originType, std::optional<engine::Pose> pose) { OnOriginChangePending(originType, pose); });
  subscribedOriginDisplay_ = &manager->display();
  recenterToken_ = subscribedOriginDisplay_->recentered.Subscribe([this] { OnSystemRecentered(); });
  const std::int32_t count = manager->trackingSpaceRecenterCount();
  // Origin events during an unsubscribed stretch were not heard. On a later subscription with a
  // finished calibration, a change is therefore assumed and signalled with type -1 and no pose;
  // the first subscription has no such gap.
  if (originEverSubscribed_ && calibrated_) SignalOriginPending(-1, std::nullopt);
  subscribedRecenterCount_ = count;
  originEventsSubscribed_ = true;
  originEverSubscribed_ = true;
}

void OxuGestureWorkspaceRuntime::UnsubscribeOriginEvents() {
  if (!originEventsSubscribed_) return;
  // The display pointer was taken from the manager, so it is used only while the manager still
  // exists. The fields below are cleared in either case.
  if (originManager_) {
    originManager_->trackingOriginChangePending.Unsubscribe(originToken_);
    if (subscribedOriginDisplay_ != nullptr) subscribedOriginDisplay_->recentered.Unsubscribe(recenterToken_);
  }
  originManager_ = {};
  subscribedOriginDisplay_ = nullptr;
  originEventsSubscribed_ = false;
}

void OxuGestureWorkspaceRuntime::OnOriginChangePending(std::int32_t originType, const std::optional<engine::Pose>& pose) {
  if (!ready_ || ended_ || !isActiveAndEnabled()) return;
  SignalOriginPending(originType, pose);
}

void OxuGestureWorkspaceRuntime::OnSystemRecentered() {
  if (!ready_ || ended_ || !isActiveAndEnabled()) return;
  const std::int32_t count = originManager_ ? originManager_->trackingSpaceRecenterCount() : 0;
  // A positive count already seen is no new recenter: with 3 stored, an event at 3 is dropped and
  // one at 4 goes on. A count of 0 or less cannot be compared, so such events pass.
  if (count > 0 && count == subscribedRecenterCount_) return;
  if (count > 0) subscribedRecenterCount_ = count;
  SignalSystemRecenter(count);
}

void OxuGestureWorkspaceRuntime::SignalOriginPending(std::int32_t originType, const std::optional<engine::Pose>& pose) {
  const bool newly = originRecovery_.NotifyPending(originType, pose);
  AfterOriginNotification(newly, "system origin pending");
}

void OxuGestureWorkspaceRuntime::SignalSystemRecenter(std::int32_t count) {
  // Read before the notification, which may replace it with the new count; afterwards a new
  // recenter could look like a repeat.
  const std::int32_t lastPositive = originRecovery_.Snapshot().lastPositiveRecenterCount;
  const bool newly = originRecovery_.NotifySystemRecenter(count);
  // The recovery has been told of the repeat, but input is not reset a second time for it.
  if (count > 0 && count == lastPositive) return;
  AfterOriginNotification(newly, "system recenter observed");
}

void OxuGestureWorkspaceRuntime::AfterOriginNotification(bool newly, std::string_view sealReason) {
  if (view_) view_->SetNotificationRecoveryPending(originRecovery_.RequiresManualRecovery());
  // Raised for every notification that gets here, new or not. A tap on the recenter button is
  // accepted only if the generation stored while it was held is still the current one.
  ++notificationRecoveryInputGeneration_;
  // The full sealing runs once per new pending state. Further notices just reset the touches and
  // hold back an unfinished calibration.
  if (newly) {
    SealOriginInputs(sealReason);
    return;
  }
  ResetTouches(true);
  if (!calibrated_) SuspendCalibration("ORIGIN_PENDING");
}

void OxuGestureWorkspaceRuntime::SealOriginInputs(std::string_view reason) {
  const auto* engine = engine::Engine::TryCurrent();
  // Origin events can arrive outside a frame. If the engine is not playing, the time of the last
  // frame is used.
  const double now = engine != nullptr && engine->isPlaying() ? Now() : frameNow_;
  // Stored before the calls below, because SuspendCalibration stamps its record with frameNow_.
  frameNow_ = now;
  InterruptPalmAttach(GestureCancellationReason::CalibrationChanged, now);
  AdvanceContext(false, now);
  ResetTouches(true);
  calibrationCandidate_ = false;
  pendingRecenter_ = false;
  ++settingsSession_;
  SuspendCalibration("ORIGIN_PENDING");
  if (view_) view_->CancelDrag("系统坐标改变 · 内容保留，轻触通知区回正按钮恢复");
  SuspendWorkspaceFollowing(reason);
  // The last argument, which carries a transaction id for palm-attach events, holds the recovery
  // generation here.
  EntryEvent("SystemOriginInterrupted", reason, {}, {}, {}, originRecovery_.Generation());
}

// ---- Recovery in the notification area ---------------------------------------------------------------

void OxuGestureWorkspaceRuntime::ProcessNotificationOriginRecoveryFrame(const Sample& left, const Sample& right,
                                                                        double now) {
  // Set before the first return, so the frame counts as consumed even if nothing can be recovered
  // in it.
  notificationRecoveryFrameConsumed_ = true;
  if (!originRecovery_.RequiresManualRecovery() || !CanUseCurrentHeadPose()) return;
  const bool out = WorkspaceOutsideInteractionRange();
  if (out && (notificationRecoveryRayOperation_[0] != 0 || notificationRecoveryRayOperation_[1] != 0)) {
    for (int side = 0; side < 2; ++side) {
      if (notificationRecoveryRayOperation_[static_cast<std::size_t>(side)] != 0) {
        // Must run before the cancel below, which clears the operation numbers this loop goes by.
        InterruptRayHand(side, "NOTIFICATION_RECOVERY_OUT_OF_RANGE");
      }
    }
    CancelNotificationRecoveryInput("notification recovery ray out of range");
    ForgetRaySurfaceBinding();
  }
  // Out of range the rays give up both hands, which opens the near-touch path further down.
  if (out) raySuppressesContact_ = {};
  if ((calibrated_ || (view_ && view_->HasCompletedCalibration())) && !out) {
    PrepareRayInput();
    ProcessRayHand(0, left, now);
    // The left hand may have completed the recovery just now, so the state is asked again before
    // the right hand, and again before each near touch. One press therefore cannot be followed by
    // a second one in the same frame.
    if (originRecovery_.RequiresManualRecovery()) ProcessRayHand(1, right, now);
  }
  if (originRecovery_.RequiresManualRecovery() && !raySuppressesContact_[0]) {
    ProcessNotificationOriginRecovery(0, left, now);
  }
  if (originRecovery_.RequiresManualRecovery() && !raySuppressesContact_[1]) {
    ProcessNotificationOriginRecovery(1, right, now);
  }
}

// The result tells whether this hand was at the recenter button, the frame of release included. It
// does not tell whether the recovery was activated.
bool OxuGestureWorkspaceRuntime::ProcessNotificationOriginRecovery(int side, const Sample& sample, double now) {
  if (!originRecovery_.RequiresManualRecovery() || !CanUseCurrentHeadPose() || !view_) return false;
  const auto slot = static_cast<std::size_t>(side);
  Touch& touch = recoveryTouch_.at(slot);
  std::optional<std::string> contact;
  if (sample.reliable && sample.indexReliable && !sample.systemGesture) {
    contact = view_->RecoveryContactSource(sample.indexTip, ContactDepth);
    // Other surfaces count as no contact here, so while recovery is pending this path can press
    // nothing but the recenter button.
    if (contact && *contact != InteractionKeys::Recenter) contact.reset();
  }
  // Taken before ReleasedTap changes the touch, so the frame in which the finger leaves still
  // returns true.
  const bool wasHeld = touch.held && *touch.held == InteractionKeys::Recenter;
  // One hand at a time owns the button, with -1 for none. If hand 0 owns it, hand 1 is blocked
  // until hand 0 lets go, so two fingers cannot trigger it twice.
  if (notificationRecoveryOwner_ >= 0 && notificationRecoveryOwner_ != side) {
    touch.ResetBlocked();
    return contact.has_value();
  }
  if (notificationRecoveryRayOperation_.at(slot) != 0) return contact.has_value();
  const auto released = ReleasedTap(touch, sample, contact, sample.open || sample.fist, now);
  if (touch.held && *touch.held == InteractionKeys::Recenter) {
    notificationRecoveryOwner_ = side;
    // Renewed while the touch is held, so the comparison at release shows whether an origin notice
    // has come in since the last held frame.
    notificationRecoveryNearGeneration_.at(slot) = notificationRecoveryInputGeneration_;
  }
  if (released && *released == InteractionKeys::Recenter &&
      notificationRecoveryNearGeneration_.at(slot) == notificationRecoveryInputGeneration_) {
    notificationRecoveryFrameConsumed_ = true;
    // The counters move only if the view accepts the activation; a refused press still leaves the
    // frame marked as consumed.
    if (view_->Activate(std::string(InteractionKeys::Recenter))) {
      engine::SaturatingIncrement(notificationRecovery_.activated);
      engine::SaturatingIncrement(report_.localClicks);
    }
  }
  // Ownership ends after the release has been judged. Clearing the stored generation sooner would
  // make the comparison above fail.
  if (!touch.held && notificationRecoveryOwner_ == side) {
    notificationRecoveryOwner_ = -1;
    notificationRecoveryNearGeneration_.at(slot) = 0;
  }
  return contact.has_value() || released.has_value() || wasHeld;
}

void OxuGestureWorkspaceRuntime::CancelNotificationRecoveryInput(std::string_view reason) {
  // Counted only if a near touch owned the button; a cancel with no owner, such as the repeated
  // ones from ClearSurfaceInput, adds nothing.
  if (notificationRecoveryOwner_ >= 0) ++notificationRecovery_.cancelled;
  notificationRecoveryOwner_ = -1;
  notificationRecoveryRayOperation_ = {};
  notificationRecoveryRayGeneration_ = {};
  notificationRecoveryNearGeneration_ = {};
  for (Touch& tracker : recoveryTouch_) {
    tracker.Reset();
    // Set after Reset, so that the reset cannot undo the block.
    tracker.blocked = true;
  }
  notificationRecovery_.reason.assign(reason);
}

}  // namespace oxu
