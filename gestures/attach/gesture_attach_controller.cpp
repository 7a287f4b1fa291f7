/*
 * Turns per-hand tracking frames into a timed attach, a hold with target preview, and a commit or
 * rollback, each reported as an event with a snapshot. Update checks a frame, passes its tracking
 * to the arbiter, refreshes that hand's pose memory, and then starts a transaction or advances the
 * one behind lease_. The arbiter decides the transaction's phase, while this class keeps the
 * proxy, target, timers and rearm state. Commit and cancel both end in Release, which starts the
 * owner's cooldown. Calls with a time before clock_ are rejected, so the clock does not run
 * backwards.
 */
#include "gestures/attach/gesture_attach_controller.h"

#include <algorithm>

#include "gestures/common/gesture_validation.h"
#include "platform/engine/base/errors.h"

namespace oxu {

using Kind = GestureAttachEventKind;
using Cancel = GestureCancellationReason;

// The arbiter is built from options_, so options_ must stay declared before arbiter_ in the class:
// members initialise in declaration order, not in the order of this list.
GestureAttachController::GestureAttachController(std::optional<GestureAttachOptions> options)
    : options_(options.value_or(GestureAttachOptions())),
      arbiter_(GestureArbitrationOptions(options_.TrackingFreezeSeconds())) {}

std::optional<LayoutTransactionPhase> GestureAttachController::LayoutPhase() const {
  return arbiter_.CurrentLayoutPhase();
}

// A running transaction decides the phase. Without one, a single cooling hand is enough to report
// Cooldown, even if the other hand could start; EligibilityCode gives the answer per hand.
// Cooldown can also outlast its time limit while a hand still has to leave its release pose.
GestureAttachPhase GestureAttachController::Phase() const {
  if (const auto phase = LayoutPhase()) {
    switch (*phase) {
      case LayoutTransactionPhase::AttachTiming: return GestureAttachPhase::AttachTiming;
      case LayoutTransactionPhase::Holding: return GestureAttachPhase::Holding;
      case LayoutTransactionPhase::TargetPreview: return GestureAttachPhase::TargetPreview;
      case LayoutTransactionPhase::Frozen: return GestureAttachPhase::Frozen;
    }
  }
  const bool cooling = std::any_of(hands_.begin(), hands_.end(),
                                   [&](const HandMemory& h) { return h.MustExitPose || clock_ < h.CooldownUntil; });
  return cooling ? GestureAttachPhase::Cooldown : GestureAttachPhase::Idle;
}

std::optional<GestureHand> GestureAttachController::Owner() const noexcept {
  if (!lease_) return std::nullopt;
  return lease_->OwnerHand();
}

GestureAttachSnapshot GestureAttachController::Snapshot() const { return SnapshotWith(Phase()); }

void GestureAttachController::Snapshot(GestureAttachSnapshot& into) const { FillSnapshot(Phase(), into); }

GestureAttachSnapshot GestureAttachController::SnapshotWith(GestureAttachPhase phase) const {
  GestureAttachSnapshot s;
  FillSnapshot(phase, s);
  return s;
}

// The caller may reuse an old snapshot, so both branches write every lease-dependent field; one
// left out would keep a value from an earlier transaction. With a lease, revision and epoch come
// from the lease, otherwise from the current context.
void GestureAttachController::FillSnapshot(GestureAttachPhase phase, GestureAttachSnapshot& s) const {
  s.Phase = phase;
  s.Target = target_;
  s.Progress = timingProgress_;
  s.ProxyPosition = proxy_;
  if (lease_) {
    s.Owner = lease_->OwnerHand();
    s.Source = lease_->SourceKey();
    s.TransactionId = lease_->Id();
    s.WorkspaceRevision = lease_->WorkspaceRevision();
    s.CalibrationEpoch = lease_->CalibrationEpoch();
  } else {
    s.Owner.reset();
    s.Source.reset();
    s.TransactionId = 0;
    s.WorkspaceRevision = workspaceRevision_;
    s.CalibrationEpoch = calibrationEpoch_;
  }
}

GestureAttachEvent GestureAttachController::Make(Kind kind, std::string_view reason) const {
  return GestureAttachEvent{kind, std::string(reason), Cancel::None, Snapshot()};
}

GestureAttachEvent GestureAttachController::Update(const GestureAttachFrame& frame) {
  return Update(frame, std::max(clock_, frame.Time()));
}

GestureAttachEvent GestureAttachController::Update(const GestureAttachFrame* frame, double nowSeconds) {
  if (frame == nullptr) return Make(Kind::Rejected, "FRAME_MISSING");
  return Update(*frame, nowSeconds);
}

GestureAttachEvent GestureAttachController::Update(const GestureAttachFrame& frame, double now) {
  // Rejections by these two time checks happen before the arbiter or hand memory is touched, so a
  // stale or misordered frame changes no state.
  if (!IsValidTime(now) || now < clock_ || now < frame.Time()) return Make(Kind::Rejected, "INVALID_FRAME_TIME");
  if (now - frame.Time() > options_.MaximumSampleAgeSeconds()) return Make(Kind::Rejected, "EXPIRED_FRAME");

  const auto phase = LayoutPhase();
  if (!frame.ProxyPosition().IsFinite()) return RejectOwnerData(frame, now, "INVALID_PROXY_POSITION");
  // The contact position matters for starting and timing an attach. Once holding, it is not read,
  // so a non-finite value there must not disturb the transaction.
  if ((!phase || *phase == LayoutTransactionPhase::AttachTiming) && !frame.TimingContactPosition().IsFinite()) {
    return RejectOwnerData(frame, now, "INVALID_TIMING_CONTACT_POSITION");
  }
  if (frame.PoseObservationValid() && frame.OpenPalm() && frame.ClosedFist()) {
    return RejectOwnerData(frame, now, "CONFLICTING_HAND_POSE");
  }

  // Taken as a copy before the arbiter observes the new sample, because the gap and RememberPose
  // both need the state before this frame. A hand's first sample has a gap of 0.
  const HandTrackingSnapshot previous = arbiter_.TrackingFor(frame.Hand());
  const double gap = previous.HasSample() ? frame.Time() - previous.TimestampSeconds() : 0.0;
  GestureDirective directive;
  std::string reason;
  if (!arbiter_.TryObserveTracking(HandTrackingSample(frame.Hand(), frame.Sequence(), frame.Time(),
                                                      frame.Reliability()),
                                   directive, reason)) {
    return Make(Kind::Rejected, reason);
  }
  // The clock moves once the arbiter has accepted the sample. Pose memory is updated before any
  // directive is handled, because a cancel or commit on this frame reaches Release, which reads
  // the latest reliable pose.
  clock_ = now;
  RememberPose(frame, previous, gap);

  if (directive.Kind == GestureDirectiveKind::FreezeLayoutProxy) {
    ClearStableTimers();
    return Make(Kind::Frozen, "TRACKING_TEMPORARILY_LOST");
  }
  if (directive.Kind == GestureDirectiveKind::CancelLayout) return EndCancelled(directive, {});
  if (lease_) return UpdateWithLease(frame, directive, gap);
  return TryBegin(frame);
}

// Bad data from a hand that does not own the transaction is just rejected. For the owner, the
// sample is passed on as InvalidData so that the arbiter can freeze or cancel the layout as it
// sees fit. The pose memory is left alone, since the frame's pose cannot be relied on.
GestureAttachEvent GestureAttachController::RejectOwnerData(const GestureAttachFrame& frame, double now,
                                                            std::string_view dataReason) {
  if (!IsOwner(frame.Hand())) return Make(Kind::Rejected, dataReason);
  GestureDirective directive;
  std::string reason;
  if (!arbiter_.TryObserveTracking(HandTrackingSample(frame.Hand(), frame.Sequence(), frame.Time(),
                                                      HandTrackingReliability::InvalidData),
                                   directive, reason)) {
    return Make(Kind::Rejected, reason);
  }
  clock_ = now;
  if (directive.Kind == GestureDirectiveKind::FreezeLayoutProxy) {
    ClearStableTimers();
    return Make(Kind::Frozen, dataReason);
  }
  if (directive.Kind == GestureDirectiveKind::CancelLayout) return EndCancelled(directive, dataReason);
  return Make(Kind::Rejected, dataReason);
}

// Decides when a hand that has just released may start again. MustExitPose clears when the hand
// stops showing its release pose, or when a released open palm stays off every source long enough.
// An unreliable frame clears neither the pose nor the requirement, but it restarts the off-source
// count.
void GestureAttachController::RememberPose(const GestureAttachFrame& frame, const HandTrackingSnapshot& previous,
                                           double gap) {
  HandMemory& hand = hands_[HandIndex(frame.Hand())];
  if (frame.Reliability() != HandTrackingReliability::Reliable || !frame.PoseObservationValid()) {
    hand.SourceExitStarted.reset();
    return;
  }
  hand.LatestReliablePose = frame.ClosedFist() ? TriggerPose::ClosedFist
                            : frame.OpenPalm() ? TriggerPose::OpenPalm
                                               : TriggerPose::None;
  const bool stillShowsReleasePose = (hand.ReleasePose == TriggerPose::OpenPalm && frame.OpenPalm()) ||
                                     (hand.ReleasePose == TriggerPose::ClosedFist && frame.ClosedFist());
  if (!stillShowsReleasePose) hand.MustExitPose = false;

  const bool offEverySource = hand.ReleasePose == TriggerPose::OpenPalm && frame.OpenPalm() && hand.MustExitPose &&
                              frame.ContactObservationValid() && !frame.ContactSource();
  if (!offEverySource) {
    hand.SourceExitStarted.reset();
    return;
  }
  // The open palm must stay off every source under continuous reliable tracking.
  if (!hand.SourceExitStarted || !previous.AllowsApplicationInput() || gap > options_.MaximumSampleAgeSeconds()) {
    hand.SourceExitStarted = frame.Time();
  }
  // If the rearm time were 0.5 s and the palm left the source at 10.0, a frame at 10.4 would keep
  // the hand blocked and one at 10.6 would rearm it.
  if (frame.Time() - *hand.SourceExitStarted >= options_.SourceExitRearmSeconds()) {
    hand.MustExitPose = false;
    hand.SourceExitStarted.reset();
  }
}

GestureAttachEvent GestureAttachController::UpdateWithLease(const GestureAttachFrame& frame,
                                                            const GestureDirective& directive, double gap) {
  // Frames from the other hand stop here, so they cannot move the proxy or change the target.
  // Their tracking and pose have already been recorded by Update.
  if (!IsOwner(frame.Hand()) || frame.Reliability() != HandTrackingReliability::Reliable) {
    return Make(Kind::None, {});
  }
  if (directive.Kind == GestureDirectiveKind::ResumeLayoutProxy) {
    proxy_ = frame.ProxyPosition();
    // The timers are cleared before RefreshTarget, which records a new target start time.
    // Stability must be earned again after a freeze, even if the target is the same as before.
    ClearStableTimers();
    bool changed = false;
    const std::string failure = RefreshTarget(frame, changed);
    if (!failure.empty()) return CancelFor(Cancel::Explicit, failure, frame.Time());
    return Make(Kind::Resumed, {});
  }
  const auto phase = LayoutPhase();
  if (phase == LayoutTransactionPhase::Frozen) return Make(Kind::None, {});
  // A long gap means the pose in between was not seen. Timing is cancelled at once, while a hold
  // survives a shorter gap with its timers restarted. With a sample age limit of 0.1 s and a
  // freeze limit of 0.5 s, a hold carries on normally at a gap of 0.05, restarts its timers at 0.2
  // and is cancelled at 0.6.
  if (gap > options_.MaximumSampleAgeSeconds()) {
    if (phase == LayoutTransactionPhase::AttachTiming) {
      return CancelFor(Cancel::TrackingLost, "ATTACH_OBSERVATION_GAP", frame.Time());
    }
    if (gap >= options_.TrackingFreezeSeconds()) {
      return CancelFor(Cancel::TrackingLossTimeout, "HOLD_OBSERVATION_GAP", frame.Time());
    }
    ClearStableTimers();
  }
  if (phase == LayoutTransactionPhase::AttachTiming) return UpdateTiming(frame);
  return UpdateHolding(frame);
}

// Follows the hand, then commits when both the closed fist and the target have been stable long
// enough. A frame without a valid closed fist restarts the fist count, so brief closures do not
// add up.
GestureAttachEvent GestureAttachController::UpdateHolding(const GestureAttachFrame& frame) {
  proxy_ = frame.ProxyPosition();
  bool changed = false;
  const std::string failure = RefreshTarget(frame, changed);
  if (!failure.empty()) return CancelFor(Cancel::Explicit, failure, frame.Time());
  // Target changes are still reported on frames where the drop is not yet decided.
  const Kind quiet = changed ? Kind::TargetChanged : Kind::None;
  if (!frame.PoseObservationValid() || !frame.ClosedFist()) {
    fistStarted_.reset();
    return Make(quiet, {});
  }
  if (!fistStarted_) fistStarted_ = frame.Time();
  if (frame.Time() - *fistStarted_ < options_.FistStableSeconds()) return Make(quiet, {});
  // A steady fist with no target ends the hold as a cancellation, whereas a target that is merely
  // too recent makes the drop wait. With limits of 0.2 s for the fist and 0.3 s for the target, a
  // fist since 5.0 and a target since 5.1 wait at 5.25 and can commit at 5.45.
  if (!target_) return CancelFor(Cancel::Explicit, "DROP_TARGET_INVALID", frame.Time());
  if (!targetStarted_ || frame.Time() - *targetStarted_ < options_.TargetStableSeconds()) return Make(quiet, {});

  std::optional<LayoutTransactionSnapshot> committed;
  std::string reason;
  if (!arbiter_.TryCommitLayout(lease_, frame.Sequence(), target_, frame.Time(), committed, reason)) {
    return CancelFor(Cancel::Explicit, reason, frame.Time());
  }
  // The event must be built before Release, which drops the lease, target and progress that the
  // snapshot reports. Cooldown is passed in because the hand's cooldown fields are not set until
  // then.
  GestureAttachEvent event{Kind::Committed, {}, Cancel::None, SnapshotWith(GestureAttachPhase::Cooldown)};
  Release(frame.Time());
  return event;
}

// The first failed check names the reason. Validity is tested before contact and pose, so that
// invalid observations are not reported as the hand leaving the surface or losing its open palm.
GestureAttachEvent GestureAttachController::UpdateTiming(const GestureAttachFrame& frame) {
  const char* failure = nullptr;
  // Motion is measured from where timing began, so slow drift counts in full. Squares are
  // compared: with a limit of 0.02 m, a move of 0.03 m gives 0.0009 against 0.0004 and cancels.
  const double limit = options_.MaximumTimingMotionMetres();
  if (!frame.PoseObservationValid()) {
    failure = "HAND_POSE_UNRELIABLE";
  } else if (!frame.ContactObservationValid()) {
    failure = "CONTACT_NOT_OBSERVED";
  } else if (!frame.ContactSource()) {
    failure = "CONTACT_LEFT_SURFACE";
  } else if (frame.ContactSource() != lease_->SourceKey()) {
    failure = "CONTACT_SOURCE_CHANGED";
  } else if (!frame.OpenPalm()) {
    failure = "OPEN_PALM_LOST";
  } else if (frame.TimingContactPosition().DistanceSquared(timingOrigin_) > limit * limit) {
    failure = "ATTACH_TIMING_MOVED";
  }
  if (failure) return CancelFor(Cancel::Explicit, failure, frame.Time());

  proxy_ = frame.ProxyPosition();
  const double elapsed = frame.Time() - timingStarted_;
  // The clamp keeps a late frame from reporting more than 1.0. If AttachSeconds were 2, 0.5 s
  // would give 0.25 and 2.1 s would give 1.0. The value then stays until Release resets it.
  timingProgress_ = std::min(1.0, elapsed / GestureAttachOptions::AttachSeconds);
  if (elapsed < GestureAttachOptions::AttachSeconds) return Make(Kind::None, {});
  std::string reason;
  if (!arbiter_.TryPromoteLayoutToHolding(lease_, frame.Sequence(), frame.Time(), reason)) {
    return CancelFor(Cancel::Explicit, reason, frame.Time());
  }
  return Make(Kind::Attached, {});
}

// A hand that is not ready gives a quiet None, since that is the normal state between gestures;
// Rejected is kept for a refusal by the arbiter.
GestureAttachEvent GestureAttachController::TryBegin(const GestureAttachFrame& frame) {
  const HandMemory& hand = hands_[HandIndex(frame.Hand())];
  const bool ready = frame.Reliability() == HandTrackingReliability::Reliable && !hand.MustExitPose &&
                     frame.Time() >= hand.CooldownUntil && frame.PoseObservationValid() &&
                     frame.ContactObservationValid() && frame.OpenPalm() && frame.ContactSource();
  if (!ready) return Make(Kind::None, {});
  std::string reason;
  LayoutLeasePtr lease;
  if (!arbiter_.TryBeginLayoutAttach(frame.Hand(), frame.Sequence(), frame.ContactSource(), workspaceRevision_,
                                     calibrationEpoch_, frame.Time(), lease, reason)) {
    return Make(Kind::Rejected, reason);
  }
  // State is written after the arbiter has granted the lease, so a refused start leaves the
  // previous proxy and timers as they were.
  lease_ = std::move(lease);
  proxy_ = frame.ProxyPosition();
  timingOrigin_ = frame.TimingContactPosition();
  timingProgress_ = 0.0;
  ClearStableTimers();
  timingStarted_ = frame.Time();
  target_.reset();
  return Make(Kind::TimingStarted, {});
}

// Brings the arbiter and target_ in line with the frame's drop target, returning an empty string
// on success. An unchanged target keeps its start time so its stable time can build up: A at 3.0,
// A at 3.1 and B at 3.2 give starts of 3.0, 3.0 and 3.2. On failure target_ is not updated, and
// both callers cancel.
std::string GestureAttachController::RefreshTarget(const GestureAttachFrame& frame, bool& changed) {
  changed = frame.DropTarget() != target_;
  std::string reason;
  if (frame.DropTarget()) {
    if (changed || !targetStarted_) {
      if (!arbiter_.TryPreviewLayoutTarget(lease_, frame.Sequence(), frame.DropTarget(), frame.Time(), reason)) {
        return reason;
      }
      targetStarted_ = frame.Time();
    }
    target_ = frame.DropTarget();
    return {};
  }
  // The arbiter is asked to clear a target just while it is previewing one; in a plain hold there
  // is none to withdraw.
  if (LayoutPhase() == LayoutTransactionPhase::TargetPreview &&
      !arbiter_.TryClearLayoutTarget(lease_, frame.Sequence(), frame.Time(), reason)) {
    return reason;
  }
  target_.reset();
  targetStarted_.reset();
  return {};
}

GestureAttachEvent GestureAttachController::CancelFor(Cancel reason, std::string_view detail, double time) {
  GestureDirective directive;
  std::string failure;
  // If the arbiter refuses the cancel, the lease is kept and the refusal is reported, so the
  // controller does not drop a transaction by itself.
  if (!arbiter_.TryCancelLayout(lease_, reason, time, directive, failure)) return Make(Kind::Rejected, failure);
  return EndCancelled(directive, detail);
}

// Needs a directive that carries a Layout, and a lease that is still held. The phase in the
// directive tells an abandoned attach from a rolled-back hold, and an empty detail falls back to
// the name of the cancellation reason.
GestureAttachEvent GestureAttachController::EndCancelled(const GestureDirective& directive, std::string_view detail) {
  const bool timing = directive.Layout->Phase == LayoutTransactionPhase::AttachTiming;
  GestureAttachEvent event{timing ? Kind::TimingCancelled : Kind::RolledBack,
                           detail.empty() ? std::string(ToString(directive.CancellationReason)) : std::string(detail),
                           directive.CancellationReason, SnapshotWith(GestureAttachPhase::Cooldown)};
  // Cooldown counts from the transaction's last transition as given by the directive, which need
  // not equal clock_.
  Release(directive.Layout->LastTransitionSeconds);
  return event;
}

void GestureAttachController::Release(double time) {
  HandMemory& owner = hands_[HandIndex(lease_->OwnerHand())];
  owner.CooldownUntil = time + options_.CooldownSeconds();
  owner.ReleasePose = owner.LatestReliablePose;
  owner.MustExitPose = owner.ReleasePose != TriggerPose::None;
  owner.SourceExitStarted.reset();
  lease_.reset();
  target_.reset();
  timingProgress_ = 0.0;
  ClearStableTimers();
}

// Lets time limits in the arbiter take effect when no frames arrive. The clock is moved after the
// arbiter accepts the time.
GestureAttachEvent GestureAttachController::AdvanceTime(double now) {
  if (!IsValidTime(now) || now < clock_) return Make(Kind::Rejected, "INVALID_TIME");
  GestureDirective directive;
  std::string reason;
  if (!arbiter_.TryAdvanceTime(now, directive, reason)) return Make(Kind::Rejected, reason);
  clock_ = now;
  if (directive.Kind == GestureDirectiveKind::CancelLayout) return EndCancelled(directive, {});
  return Make(Kind::None, {});
}

GestureAttachEvent GestureAttachController::Interrupt(Cancel cancellation, double now) {
  if (!IsValidTime(now) || now < clock_) return Make(Kind::Rejected, "INVALID_TIME");
  GestureDirective directive;
  std::string reason;
  if (!arbiter_.TryInterruptLayout(cancellation, now, directive, reason)) return Make(Kind::Rejected, reason);
  // Applies to both the owner and the other hand: off-source time from before an interruption must
  // not count towards rearming.
  for (auto& hand : hands_) hand.SourceExitStarted.reset();
  clock_ = now;
  if (directive.Kind == GestureDirectiveKind::CancelLayout) return EndCancelled(directive, {});
  return Make(Kind::None, {});
}

GestureAttachEvent GestureAttachController::SetContext(std::uint64_t revision, std::uint64_t epoch, double now) {
  if (revision == 0 || epoch == 0) return Make(Kind::Rejected, "INVALID_CONTEXT");
  if (!IsValidTime(now) || now < clock_) return Make(Kind::Rejected, "INVALID_TIME");
  // Repeating the current context just advances time, so callers can set it often without
  // interrupting a gesture.
  if (revision == workspaceRevision_ && epoch == calibrationEpoch_) return AdvanceTime(now);
  // When both values change, the calibration change is the reason reported.
  const Cancel why = epoch != calibrationEpoch_ ? Cancel::CalibrationChanged : Cancel::Explicit;
  GestureAttachEvent event = Interrupt(why, now);
  // The new context is stored after the interruption succeeds, so a refusal keeps the old pair.
  // Without a lease, the returned event still shows the old values.
  if (event.Kind != Kind::Rejected) {
    workspaceRevision_ = revision;
    calibrationEpoch_ = epoch;
  }
  return event;
}

std::string GestureAttachController::EligibilityFor(GestureHand hand) const { return std::string(EligibilityCode(hand)); }

// Returns the first obstacle found, as a view of a string literal that stays valid. READY covers
// tracking, cooldown and rearming; TryBegin still needs a valid open palm touching a source.
std::string_view GestureAttachController::EligibilityCode(GestureHand hand) const {
  if (!IsDefined(hand)) throw engine::ArgumentOutOfRangeException("hand");
  if (lease_) return IsOwner(hand) ? "OWNER_ACTIVE" : "OWNER_BUSY";
  const HandTrackingSnapshot& tracking = arbiter_.TrackingFor(hand);
  if (!tracking.HasSample()) return "TRACKING_SAMPLE_MISSING";
  if (tracking.Reliability() != HandTrackingReliability::Reliable) return "TRACKING_UNRELIABLE";
  if (clock_ - tracking.TimestampSeconds() > options_.MaximumSampleAgeSeconds()) return "TRACKING_SAMPLE_EXPIRED";
  const HandMemory& memory = hands_[HandIndex(hand)];
  if (clock_ < memory.CooldownUntil) return "COOLDOWN";
  if (memory.MustExitPose) {
    // Matches RememberPose: an open palm can rearm by changing pose or by staying off every
    // source, a closed fist just by changing pose.
    return memory.ReleasePose == TriggerPose::OpenPalm ? "REARM_REQUIRES_POSE_OR_SOURCE_EXIT"
                                                       : "REARM_REQUIRES_POSE_EXIT";
  }
  return "READY";
}

}  // namespace oxu
