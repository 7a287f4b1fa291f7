// Ray result handling: every result of the ray pinch recogniser, from a frame, its timer or an
// interruption, becomes view actions, counts and event rows here. Clicks, drops and slider commits
// act at most once per operation and never when stamped before a commit, recalibration or settings
// session change.
#include <cmath>

#include "platform/engine/core/transform.h"
#include "runtime/workspace/gesture_workspace_runtime.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {

namespace {

// Continuous results write an event row at most this often per hand (plus on every change of kind),
// so a carried card or a moving slider cannot push every other event out of the capped list.
constexpr double kRayMotionEventSeconds = 0.1;
// How far off the recentre button's plane an accepted recovery click may land.
constexpr float kRecoveryPlaneMetres = 0.025F;

std::string_view HandName(GestureHand hand) { return hand == GestureHand::Left ? "Left" : "Right"; }

// ScrollDelta is left out because HandleRay writes no event row for it at all, so there is nothing
// to throttle.
bool IsMotionKind(RayPinchEventKind kind) {
  return kind == RayPinchEventKind::ProxyMoved || kind == RayPinchEventKind::DropTargetChanged ||
         kind == RayPinchEventKind::SliderPreview;
}

// Kinds after which the attach progress has no more to show. HeldStarted is not among them:
// HandleRay marks the lease as granted then and keeps it. A new kind that ends or replaces a hold
// belongs in this list.
bool ClearsRing(RayPinchEventKind kind) {
  switch (kind) {
    case RayPinchEventKind::AwaitingSecondPinch:
    case RayPinchEventKind::ClickRequested:
    case RayPinchEventKind::ScrollStarted:
    case RayPinchEventKind::DropRequested:
    case RayPinchEventKind::RolledBack:
    case RayPinchEventKind::Frozen:
    case RayPinchEventKind::SliderStarted:
    case RayPinchEventKind::SliderCommitRequested:
    case RayPinchEventKind::SliderRolledBack:
    case RayPinchEventKind::Cancelled:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Lets the recogniser's timers run out when no new reading does it. One busy hand is enough to
// advance both.
void OxuGestureWorkspaceRuntime::HandleRayResults(double now) {
  if (rayPinches_.PhaseOf(GestureHand::Left) == RayPinchPhase::Idle &&
      rayPinches_.PhaseOf(GestureHand::Right) == RayPinchPhase::Idle) {
    return;  // no timer can run out
  }
  HandleRayList(rayPinches_.AdvanceTime(now));
}

// Results are taken by value: handling one can interrupt the recogniser again (an input reset),
// which must not disturb the list being walked.
void OxuGestureWorkspaceRuntime::HandleRayList(const std::vector<RayPinchResult>& results) {
  const std::vector<RayPinchResult> copy = results;
  for (const auto& result : copy) HandleRay(result);
}

// Interrupts both hands in the recogniser and handles the rollbacks or cancellations that come
// back, so the view is restored before this returns. The ray input itself is left alone;
// InterruptRayPointer is the counterpart for that.
void OxuGestureWorkspaceRuntime::InterruptRayPinch(std::string_view reason, double now) {
  const bool idle = rayPinches_.PhaseOf(GestureHand::Left) == RayPinchPhase::Idle &&
                    rayPinches_.PhaseOf(GestureHand::Right) == RayPinchPhase::Idle;
  if (!idle) HandleRayList(rayPinches_.Interrupt(std::string(reason), now));
}

// Stops one hand in the recogniser, then in the ray input, then blocks its settings touch.
// HandleRay calls this on a slider failure, so it can run inside HandleRayList and start a nested
// walk over new results.
void OxuGestureWorkspaceRuntime::InterruptRayHand(int index, std::string_view reason) {
  if (index < 0 || index > 1) return;
  HandleRayList(rayPinches_.Interrupt(std::string(reason), frameNow_, static_cast<GestureHand>(index)));
  if (rayInput_) rayInput_->InterruptHand(index, reason);
  BlockSettingsTouch(index);
}

void OxuGestureWorkspaceRuntime::InterruptRayPointer(std::string_view reason) {
  if (rayInput_) rayInput_->Interrupt(reason);
}

std::string OxuGestureWorkspaceRuntime::RaySliderAdjustment(std::string_view /*step*/, const std::string& /*key*/,
                                                            int /*side*/, const std::optional<double>& /*value*/) {
  // The settings panel's adjustments land with the settings feature; until then none can begin.
  return "SETTINGS_UNAVAILABLE";
}

// Decides whether a click on the recentre button may act while manual recovery locks everything
// else. Each test can only refuse: the click must belong to the owning hand and this recovery, and
// the hand's current reading must still lie on the same live button.
bool OxuGestureWorkspaceRuntime::CurrentNotificationRecoveryRayClick(const RayPinchResult& result) {
  const int hand = static_cast<int>(result.Hand());
  const auto slot = static_cast<std::size_t>(hand);
  if (result.Kind != RayPinchEventKind::ClickRequested || result.Source() != "button:recenter" ||
      notificationRecoveryOwner_ != hand) {
    return false;
  }
  // The operation must be the one recorded for this hand, and recorded under the present recovery
  // generation, so a pinch begun in an earlier recovery cannot finish in this one.
  if (notificationRecoveryRayOperation_[slot] != result.OperationId() ||
      notificationRecoveryRayGeneration_[slot] != notificationRecoveryInputGeneration_) {
    return false;
  }
  if (!CanUseCurrentHeadPose() || WorkspaceOutsideInteractionRange()) return false;
  // The modal context of a recovery pinch is the generation plus 100000: generation 7 must come
  // with 100007.
  if (result.Snapshot.SourceGeometryEpoch != epoch_ ||
      result.Snapshot.ModalContext != notificationRecoveryInputGeneration_ + 100000) {
    return false;
  }
  const RayObservation& reading = rayReadings_[slot];
  if (!rayFrameValid_[slot] || !reading.hasTarget || reading.systemGesture || reading.targetKey != "button:recenter") {
    return false;
  }
  // The button is fetched anew from the view rather than taken from the result, because it may
  // have been hidden or replaced since the pinch began.
  RaySurfaceInfoPtr button;
  if (!view_ || !view_->TryGetRaySurface("button:recenter", button) || !button->active || !button->surface) {
    return false;
  }
  // Result, current reading and live button must all name the same instance; a key alone would
  // also match a rebuilt button.
  if (!result.InstanceIdentity() || button->identity != *result.InstanceIdentity() ||
      button->identity != reading.targetIdentity) {
    return false;
  }
  if (reading.surfaceGeneration != view_->RaySurfaceRevision() || reading.workspaceRevision != revision_ ||
      reading.calibrationEpoch != epoch_) {
    return false;
  }
  const engine::Vector3 hit = reading.worldHit;
  // Needed before the plane test: a NaN distance compares false with the limit and would pass it.
  if (!Finite(hit)) return false;
  const auto transform = button->surface->transform();
  // The dot product is the distance from the button's plane, on either side: a hit 0.03 m in front
  // or behind is refused, one at 0.02 m goes on to the region test.
  if (std::fabs(engine::Vector3::Dot(hit - transform->position(), transform->forward())) > kRecoveryPlaneMetres) {
    return false;
  }
  const engine::Vector3 local = transform->InverseTransformPoint(hit);
  const auto& r = button->region;
  // The low edges are inside and the high edges outside. With xMin -0.1 and width 0.2, x = -0.1 is
  // accepted and x = 0.1 is not.
  return local.x >= r.xMin() && local.x < r.xMin() + r.width() && local.y >= r.yMin() && local.y < r.yMin() + r.height();
}

// Serves both the start of a scroll and its later deltas. The target is the source kept for the
// hand in rayScrollSources_, not the result's own source. Zero or non-finite deltas and scrolls
// the view refuses are not counted.
void OxuGestureWorkspaceRuntime::ApplyRayScroll(int hand, const RayPinchResult& result) {
  if (!view_) return;
  const auto slot = static_cast<std::size_t>(hand);
  const double delta = result.DeltaMetres;
  const std::string& source = rayScrollSources_[slot];
  // The background list takes this path only while this very operation owns it; ScrollStarted sets
  // that owner before calling here.
  if (source == "background:list" && BackgroundOwnedBy(hand, "ray", result.OperationId())) {
    if (!std::isfinite(delta) || delta == 0.0) return;
    if (!view_->ApplyBackgroundScrollDelta(static_cast<float>(delta), frameNow_)) return;
  } else {
    if (source.empty() || !std::isfinite(delta) || delta == 0.0) return;
    if (!view_->ApplyRayScrollDelta(source, static_cast<float>(delta))) return;
  }
  engine::SaturatingIncrement(report_.rayScrollFrames);
}

// Works in a fixed order: drop idle kinds, settle rejections, check the stamps of results that
// commit something, update the ring's lease, write the event row, then act on the view.
void OxuGestureWorkspaceRuntime::HandleRay(const RayPinchResult& result) {
  if (result.Kind == RayPinchEventKind::None || result.Kind == RayPinchEventKind::Rearmed) return;
  const int hand = static_cast<int>(result.Hand());
  if (hand < 0 || hand > 1) return;
  const auto slot = static_cast<std::size_t>(hand);
  const std::string_view handName = HandName(result.Hand());
  static const std::string kNone;
  const std::string& source = result.Source() ? *result.Source() : kNone;
  const std::string& target = result.Target() ? *result.Target() : kNone;
  // The view points into a member that a nested HandleRay call overwrites. It is used up by the
  // event row before the switch, where an interruption can cause such a call.
  rayEventKind_.assign("ray-").append(ToString(result.Kind));
  const std::string_view eventKind = rayEventKind_;

  if (result.Kind == RayPinchEventKind::Rejected) {
    if (result.OperationId() != 0) engine::SaturatingIncrement(report_.rayRejected);
    // A repeated rejection with the same operation and reason gets one row, though each one with a
    // nonzero operation is still counted.
    if (result.OperationId() != lastRayRejectedOperation_[slot] || result.Reason != lastRayRejectedReason_[slot]) {
      EntryEvent(eventKind, result.Reason, source, target, handName, result.OperationId());
    }
    lastRayRejectedReason_[slot] = result.Reason;
    lastRayRejectedOperation_[slot] = result.OperationId();
    return;
  }
  // Any other kind that gets this far ends the run of equal rejections, so the same reason is
  // written again if it comes back.
  lastRayRejectedReason_[slot].reset();

  const bool manual = originRecovery_.RequiresManualRecovery();
  const bool recoveryClick = manual && CurrentNotificationRecoveryRayClick(result);
  const bool settings = view_ && view_->settingsOpen;
  const bool business = result.Kind == RayPinchEventKind::ClickRequested ||
                        result.Kind == RayPinchEventKind::DropRequested ||
                        result.Kind == RayPinchEventKind::SliderCommitRequested;
  bool accepted = true;
  if (business) {
    // Matches the epoch that PrepareRayInput gave to SetContext. Operation ids must rise per hand:
    // after 12 was accepted, 12 and 11 are refused and 13 passes.
    const std::uint64_t expectedEpoch = settings && !manual ? settingsSession_ : epoch_;
    accepted = (!manual || recoveryClick) && result.Snapshot.WorkspaceRevision == revision_ &&
               result.Snapshot.CalibrationEpoch == expectedEpoch && result.OperationId() != 0 &&
               result.OperationId() > lastRayBusinessOperation_[slot];
    // Stored before the action runs, so an operation is spent even if the view then refuses it and
    // cannot be tried a second time.
    if (accepted) lastRayBusinessOperation_[slot] = result.OperationId();
  }

  // The attach-progress ring's lease of this hand's ray.
  if (result.Kind == RayPinchEventKind::CandidateStarted ||
      (result.Kind == RayPinchEventKind::HeldStarted &&
       (!rayAttachmentFeedback_[slot] || rayAttachmentFeedback_[slot]->operation != result.OperationId()))) {
    rayAttachmentFeedback_[slot] = NewAttachmentFeedback(
        "Ray", hand, source, result.InstanceIdentity().value_or(""), result.OperationId(),
        result.Snapshot.WorkspaceRevision, result.Snapshot.CalibrationEpoch, result.Snapshot.SourceGeometryEpoch,
        result.Snapshot.ModalContext);
  }
  if (result.Kind == RayPinchEventKind::HeldStarted && rayAttachmentFeedback_[slot]) {
    rayAttachmentFeedback_[slot]->holdingGranted = true;
  }
  if (ClearsRing(result.Kind)) ClearAttachmentFeedback(rayAttachmentFeedback_[slot], result.OperationId());

  // Event rows; continuous kinds only on a change of kind or every 0.1 s.
  bool row = result.Kind != RayPinchEventKind::ScrollDelta &&
             !(result.Kind == RayPinchEventKind::Cancelled && result.OperationId() == 0);
  if (row && IsMotionKind(result.Kind)) {
    // After a ProxyMoved row at 2.00, another at 2.04 is skipped, while a DropTargetChanged at
    // 2.04 is written and moves the limit to 2.14.
    row = result.Kind != lastRayMotionKind_[slot] || frameNow_ >= nextRayMotionEvent_[slot];
    if (row) nextRayMotionEvent_[slot] = frameNow_ + kRayMotionEventSeconds;
  }
  if (IsMotionKind(result.Kind) || result.Kind != RayPinchEventKind::ScrollDelta) lastRayMotionKind_[slot] = result.Kind;
  if (row) EntryEvent(eventKind, result.Reason, source, target, handName, result.OperationId());
  // Comes after the row on purpose: a refused click, drop or commit stays visible in the events
  // but changes nothing.
  if (business && !accepted) return;
  if (!view_) return;

  switch (result.Kind) {
    case RayPinchEventKind::ClickRequested:
      if (IsRayRecoveryButton(source)) {
        // Set before the button is activated and whatever that returns, so the frame counts as
        // used by the recovery click either way.
        if (recoveryClick) notificationRecoveryFrameConsumed_ = true;
        if (view_->ActivateRay(source)) {
          engine::SaturatingIncrement(report_.localClicks);
          engine::SaturatingIncrement(report_.rayClicks);
          if (recoveryClick) engine::SaturatingIncrement(notificationRecovery_.activated);
        }
      } else if (view_->picker.IsOpen()) {
        // The picker's own tap path: the page placed (a commit) or the picker closed.
        const PickerKeyOutcome outcome = ActivatePickerKey(hand, source, frameNow_);
        // A commit raises both counters, since it is also a click; a refused key raises neither.
        if (outcome == PickerKeyOutcome::Committed) engine::SaturatingIncrement(report_.rayCommitted);
        if (outcome != PickerKeyOutcome::Refused) engine::SaturatingIncrement(report_.rayClicks);
      } else if (view_->ActivateRay(source)) {
        engine::SaturatingIncrement(report_.localClicks);
        engine::SaturatingIncrement(report_.rayClicks);
      }
      break;
    case RayPinchEventKind::ScrollStarted:
      if (rayScrollSources_[slot] == "background:list") {
        // Must come before ApplyRayScroll below, which moves the background list only for its
        // recorded owner. The start result carries a delta of its own, and this order keeps it
        // from being lost.
        SetBackgroundOwner(hand, "ray", result.OperationId());
      }
      // The pinch has turned into a scroll, so the pending grab of this source is given up, unless
      // this hand owns the layout candidate.
      if (rayCanGrabSource_[slot] && !RayOwnsLayoutCandidate(hand)) view_->CancelDrag("捏取滚动 · 抓取候选已取消");
      engine::SaturatingIncrement(report_.rayScrollStarted);
      ApplyRayScroll(hand, result);
      break;
    case RayPinchEventKind::ScrollDelta:
      ApplyRayScroll(hand, result);
      break;
    case RayPinchEventKind::ScrollEnded:
      // The ownership test keeps a late end from an older operation from releasing a scroll that
      // another hand or operation now owns.
      if (BackgroundOwnedBy(hand, "ray", result.OperationId())) {
        view_->ReleaseBackgroundScroll(frameNow_);
        ClearBackgroundOwner();
      }
      break;
    case RayPinchEventKind::HeldStarted:
      CancelBackgroundMotion("ray-holding");
      engine::SaturatingIncrement(report_.rayHeld);
      break;
    case RayPinchEventKind::DropRequested: {
      engine::SaturatingIncrement(report_.rayDropRequested);
      const RayObservation& reading = rayReadings_[slot];
      const auto& identity = result.InstanceIdentity();
      std::optional<std::string>& resolvedTarget = rayDropTargets_[slot];
      // The recogniser's target is not enough: the current hit is resolved again and must give the
      // same target. resolvedTarget is read only after the resolver has succeeded, so an older
      // value in the slot is not used. The epoch is compared with epoch_ here even when settings
      // are open, which is stricter than the check above.
      const bool resolved = rayFrameValid_[slot] && reading.hasTarget &&
                            result.Snapshot.WorkspaceRevision == revision_ && result.Snapshot.CalibrationEpoch == epoch_ &&
                            view_->ResolveRayDropTarget(source, identity ? std::string_view(*identity) : "",
                                                        reading.targetKey, reading.worldHit, reading.surfaceGeneration,
                                                        resolvedTarget) &&
                            result.Target() && resolvedTarget == *result.Target();
      if (resolved) {
        if (!CommitLayoutIntent(source, target, handName, result.OperationId())) {
          engine::SaturatingIncrement(report_.rayRolledBack);
        } else if (!(source == "app:safari" && target.starts_with("slot:"))) {
          engine::SaturatingIncrement(report_.rayCommitted);
        }
      } else {
        engine::SaturatingIncrement(report_.rayRolledBack);
        engine::SaturatingIncrement(report_.rolledBack);
        view_->CancelDrag("没有当前有效射线落点 · 已回源");
      }
      break;
    }
    case RayPinchEventKind::RolledBack:
      engine::SaturatingIncrement(report_.rayRolledBack);
      engine::SaturatingIncrement(report_.rolledBack);
      view_->CancelDrag("射线已回源 · " + result.Reason);
      break;
    case RayPinchEventKind::Frozen:
      view_->SetDragTrackingAvailable(false);
      break;
    case RayPinchEventKind::Resumed:
      view_->SetDragTrackingAvailable(true);
      // Surfaces may have changed while tracking was frozen, so the next PrepareRayInput builds
      // the bindings afresh.
      ForgetRaySurfaceBinding();
      break;
    case RayPinchEventKind::SliderStarted: {
      std::string failure = RaySliderAdjustment("begin", source, hand, result.SliderValue());
      // An empty text means success. The preview is tried only after a successful begin, and a
      // failure of either one interrupts the hand with the step's reason.
      if (failure.empty()) failure = RaySliderAdjustment("preview", source, hand, result.SliderValue());
      if (!failure.empty()) InterruptRayHand(hand, "SLIDER_START_FAILED:" + failure);
      break;
    }
    case RayPinchEventKind::SliderPreview: {
      const std::string failure = RaySliderAdjustment("preview", source, hand, result.SliderValue());
      if (!failure.empty()) InterruptRayHand(hand, "SLIDER_PREVIEW_FAILED:" + failure);
      break;
    }
    case RayPinchEventKind::SliderCommitRequested:
      // The session is compared first, so a commit from an earlier opening of the settings does
      // not reach the adjustment and is handled as a failed save.
      if (settings && result.Snapshot.ControlSession == settingsSession_ &&
          RaySliderAdjustment("commit", source, hand, result.SliderValue()).empty()) {
        engine::SaturatingIncrement(report_.settingsCommitted);
        engine::SaturatingIncrement(report_.raySettingsCommitted);
      } else {
        engine::SaturatingIncrement(report_.settingsSaveFailed);
        CancelSettingsInput("捏取设置未保存 · 原值保留");
      }
      break;
    case RayPinchEventKind::SliderRolledBack:
      engine::SaturatingIncrement(report_.settingsCancelled);
      CancelSettingsInput("捏取中断 · 未提交值已回退");
      break;
    case RayPinchEventKind::Cancelled:
      if (BackgroundOwnedBy(hand, "ray", result.OperationId())) {
        CancelBackgroundMotion(result.Reason);
        ClearBackgroundOwner();
      }
      // Operation 0 had no grab to undo. The drag is also left alone when this hand owns the
      // layout candidate.
      if (result.OperationId() != 0 && rayCanGrabSource_[slot] && !RayOwnsLayoutCandidate(hand)) {
        view_->CancelDrag("捏取已取消 · 源内容保留");
      }
      break;
    default:
      break;
  }
}

}  // namespace oxu
