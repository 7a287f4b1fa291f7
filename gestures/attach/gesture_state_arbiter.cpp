/*
 * Runs at most one layout transaction, from palm timing through holding and target preview to
 * commit or cancellation. Tracking samples go in first through TryObserveTracking; the calls that
 * move the transaction forward then name the latest stored sequence and, once it has begun,
 * present its lease. A refused Try call returns false with a reason code and leaves the
 * transaction as it was. Commit and cancellation both empty layout_, which makes the old lease
 * stale. Losing tracking while holding or previewing freezes the transaction until a reliable
 * sample resumes it or the deadline passes.
 */
#include "gestures/attach/gesture_state_arbiter.h"

#include <limits>

#include "gestures/common/gesture_validation.h"
#include "platform/engine/base/errors.h"

namespace oxu {

namespace {

// None is a defined member but names no cause, so it is refused along with undefined numbers.
bool IsCancellation(GestureCancellationReason reason) {
  return IsDefined(reason) && reason != GestureCancellationReason::None;
}

bool Fail(std::string& reason, const char* code) {
  reason = code;
  return false;
}

// Clearing matters when the caller reuses one string: otherwise the code of an earlier refusal
// would survive a success.
bool Succeed(std::string& reason) {
  reason.clear();
  return true;
}

}  // namespace

GestureArbitrationOptions::GestureArbitrationOptions(double layoutTrackingFreezeSeconds)
    : layoutTrackingFreezeSeconds_(layoutTrackingFreezeSeconds) {
  RequirePositiveOption(layoutTrackingFreezeSeconds, "layoutTrackingFreezeSeconds");
}

// The entries stand in the order left, right, and lookups go through HandIndex, so the two must
// agree.
GestureStateArbiter::GestureStateArbiter(std::optional<GestureArbitrationOptions> options)
    : options_(options.value_or(GestureArbitrationOptions())),
      tracking_{HandTrackingSnapshot(GestureHand::Left), HandTrackingSnapshot(GestureHand::Right)} {}

const HandTrackingSnapshot& GestureStateArbiter::TrackingFor(GestureHand hand) const {
  // Checked before indexing, since an undefined hand has no entry in the array.
  if (!IsDefined(hand)) throw engine::ArgumentOutOfRangeException("hand");
  return tracking_[HandIndex(hand)];
}

std::optional<LayoutTransactionSnapshot> GestureStateArbiter::CurrentLayout() const {
  if (!layout_) return std::nullopt;
  return Snap();
}

std::optional<LayoutTransactionPhase> GestureStateArbiter::CurrentLayoutPhase() const noexcept {
  if (!layout_) return std::nullopt;
  return layout_->Phase;
}

// Needs a running transaction. The result is a copy, so Cancel and TryCommitLayout can empty
// layout_ and still hand it out.
LayoutTransactionSnapshot GestureStateArbiter::Snap() const {
  return LayoutTransactionSnapshot{layout_->Lease,     layout_->Phase, layout_->FrozenFromPhase, layout_->TargetKey,
                                   layout_->LastTransitionSeconds, layout_->FreezeDeadlineSeconds};
}

// Compares the lease object itself, not its contents: another lease with equal values is still
// stale. It must run before the other checks in the lease calls, because they dereference layout_
// and the lease.
const char* GestureStateArbiter::LeaseGuard(const LayoutLeasePtr& lease) const {
  if (!lease || !layout_ || layout_->Lease.get() != lease.get()) return "LAYOUT_TRANSACTION_STALE";
  return nullptr;
}

// Ties an action to the sample it was decided on. With sequence 7 stored, a caller passing 6 gets
// TRACKING_SAMPLE_CHANGED; one passing 7 also needs that sample to be reliable and no later than
// now.
const char* GestureStateArbiter::TrackingGuard(GestureHand hand, std::uint64_t expectedSequence, double now) const {
  const auto& stored = tracking_[HandIndex(hand)];
  if (!stored.HasSample()) return "TRACKING_SAMPLE_MISSING";
  if (expectedSequence == 0 || expectedSequence != stored.Sequence()) return "TRACKING_SAMPLE_CHANGED";
  if (stored.Reliability() != HandTrackingReliability::Reliable) return "TRACKING_UNRELIABLE";
  if (now < stored.TimestampSeconds()) return "TIME_PRECEDES_TRACKING_SAMPLE";
  return nullptr;
}

const char* GestureStateArbiter::TimeGuard(double now) const {
  // An equal time passes, so several transitions may happen at the same instant.
  if (layout_ && now < layout_->LastTransitionSeconds) return "TIME_REGRESSION";
  return nullptr;
}

// Needs a running transaction. The snapshot is taken after the time is stamped and before layout_
// is emptied, so it shows the cancellation time together with the phase that was interrupted.
GestureDirective GestureStateArbiter::Cancel(GestureCancellationReason reason, double now) {
  layout_->LastTransitionSeconds = now;
  GestureDirective directive;
  directive.Kind = GestureDirectiveKind::CancelLayout;
  directive.Layout = Snap();
  directive.CancellationReason = reason;
  layout_.reset();
  return directive;
}

bool GestureStateArbiter::TryObserveTracking(const HandTrackingSample& sample, GestureDirective& directive,
                                             std::string& reason) {
  directive = GestureDirective::None();
  const auto& stored = tracking_[HandIndex(sample.Hand())];
  if (stored.HasSample()) {
    // Sequences must rise but may skip: after 41, another 41 is refused and 45 is accepted. Equal
    // timestamps are allowed.
    if (sample.Sequence() <= stored.Sequence()) return Fail(reason, "STALE_TRACKING_SAMPLE");
    if (sample.TimestampSeconds() < stored.TimestampSeconds()) return Fail(reason, "TRACKING_TIME_REGRESSION");
  }
  // Samples of the other hand are only stored; they neither freeze nor cancel the transaction.
  const bool owned = layout_ && layout_->Lease->OwnerHand() == sample.Hand();
  if (owned && sample.TimestampSeconds() < layout_->LastTransitionSeconds) {
    return Fail(reason, "TRACKING_SAMPLE_PRECEDES_LAYOUT_STATE");
  }
  // Stored before the transaction reacts and even when unreliable, so later calls are refused with
  // TRACKING_UNRELIABLE until a reliable sample replaces it.
  tracking_[HandIndex(sample.Hand())] = HandTrackingSnapshot(sample);
  if (owned) ApplyOwnerSample(sample, directive);
  return Succeed(reason);
}

// Called only when the sample's hand owns the running transaction. It may empty layout_, so the
// caller must not read the transaction afterwards without checking.
void GestureStateArbiter::ApplyOwnerSample(const HandTrackingSample& sample, GestureDirective& directive) {
  const double t = sample.TimestampSeconds();
  const bool frozen = layout_->Phase == LayoutTransactionPhase::Frozen;
  // The deadline is set together with the Frozen phase and cleared on resuming, so it has a value
  // whenever frozen is true.
  const bool pastDeadline = frozen && t >= *layout_->FreezeDeadlineSeconds;
  switch (sample.Reliability()) {
    case HandTrackingReliability::Reliable:
      // Reliable tracking that returns at or after the deadline comes too late and cancels instead
      // of resuming.
      if (pastDeadline) {
        directive = Cancel(GestureCancellationReason::TrackingLossTimeout, t);
      } else if (frozen) {
        // Returns to the phase held before the freeze. TargetKey was left alone meanwhile, so a
        // resumed preview keeps its target.
        layout_->Phase = *layout_->FrozenFromPhase;
        layout_->FrozenFromPhase.reset();
        layout_->FreezeDeadlineSeconds.reset();
        layout_->LastTransitionSeconds = t;
        directive = GestureDirective{GestureDirectiveKind::ResumeLayoutProxy, Snap(), GestureCancellationReason::None,
                                     std::nullopt};
      }
      return;
    case HandTrackingReliability::SystemGesture:
      // Cancels in whichever phase the transaction is, with no freeze period.
      directive = Cancel(GestureCancellationReason::SystemGesture, t);
      return;
    default:
      break;
  }
  switch (layout_->Phase) {
    case LayoutTransactionPhase::AttachTiming:
      // Timing gets no grace period: nothing is held yet, so one unreliable sample ends the
      // attempt.
      directive = Cancel(GestureCancellationReason::TrackingLost, t);
      return;
    case LayoutTransactionPhase::Holding:
    case LayoutTransactionPhase::TargetPreview: {
      // The deadline counts from the sample's time. With a limit of 0.5 s, a loss at 10.0 gives
      // 10.5: a reliable sample at 10.4 resumes, one at 10.5 cancels.
      const double deadline = t + options_.LayoutTrackingFreezeSeconds();
      layout_->FrozenFromPhase = layout_->Phase;
      layout_->Phase = LayoutTransactionPhase::Frozen;
      layout_->LastTransitionSeconds = t;
      layout_->FreezeDeadlineSeconds = deadline;
      directive =
          GestureDirective{GestureDirectiveKind::FreezeLayoutProxy, Snap(), GestureCancellationReason::None, deadline};
      return;
    }
    case LayoutTransactionPhase::Frozen:
      // Further unreliable samples before the deadline change nothing, so they cannot extend the
      // freeze.
      if (pastDeadline) directive = Cancel(GestureCancellationReason::TrackingLossTimeout, t);
      return;
  }
}

bool GestureStateArbiter::TryBeginLayoutAttach(GestureHand ownerHand, std::uint64_t trackingSequence,
                                               const std::optional<std::string>& sourceKey,
                                               std::uint64_t workspaceRevision, std::uint64_t calibrationEpoch,
                                               double nowSeconds, LayoutLeasePtr& lease, std::string& reason) {
  // Dropped first, so a refused attempt leaves the caller without a lease.
  lease.reset();
  if (!IsDefined(ownerHand)) return Fail(reason, "INVALID_HAND");
  if (IsBlankKey(sourceKey)) return Fail(reason, "LAYOUT_SOURCE_INVALID");
  if (workspaceRevision == 0) return Fail(reason, "INVALID_WORKSPACE_REVISION");
  if (calibrationEpoch == 0) return Fail(reason, "INVALID_CALIBRATION_EPOCH");
  if (!IsValidTime(nowSeconds)) return Fail(reason, "INVALID_TIME");
  if (layout_) return Fail(reason, "LAYOUT_TRANSACTION_BUSY");
  if (const char* code = TrackingGuard(ownerHand, trackingSequence, nowSeconds)) return Fail(reason, code);
  // Tested before the increment, so the counter cannot wrap round and reuse an id.
  if (nextLayoutId_ == std::numeric_limits<std::uint64_t>::max()) {
    throw engine::InvalidOperationException("LAYOUT_TRANSACTION_ID_EXHAUSTED");
  }
  ++nextLayoutId_;
  lease = std::make_shared<const LayoutTransactionLease>(nextLayoutId_, ownerHand, sourceKey, workspaceRevision,
                                                         calibrationEpoch);
  // The arbiter keeps the same lease object it hands out, which is what LeaseGuard later compares.
  layout_ = ActiveLayout{lease, LayoutTransactionPhase::AttachTiming, std::nullopt, std::nullopt, nowSeconds,
                         std::nullopt};
  return Succeed(reason);
}

// Does not measure how long the palm has rested; the caller decides when timing is complete, and
// only the phase, sample and time order are checked here.
bool GestureStateArbiter::TryPromoteLayoutToHolding(const LayoutLeasePtr& lease, std::uint64_t trackingSequence,
                                                    double nowSeconds, std::string& reason) {
  if (const char* code = LeaseGuard(lease)) return Fail(reason, code);
  if (layout_->Phase != LayoutTransactionPhase::AttachTiming) return Fail(reason, "LAYOUT_PHASE_INVALID");
  if (const char* code = TrackingGuard(lease->OwnerHand(), trackingSequence, nowSeconds)) return Fail(reason, code);
  if (const char* code = TimeGuard(nowSeconds)) return Fail(reason, code);
  layout_->Phase = LayoutTransactionPhase::Holding;
  layout_->LastTransitionSeconds = nowSeconds;
  return Succeed(reason);
}

// Serves both the first target and a change to another one, since a transaction already previewing
// is accepted and its key replaced. Leaving a target altogether goes through TryClearLayoutTarget,
// because a blank key is refused.
bool GestureStateArbiter::TryPreviewLayoutTarget(const LayoutLeasePtr& lease, std::uint64_t trackingSequence,
                                                 const std::optional<std::string>& targetKey, double nowSeconds,
                                                 std::string& reason) {
  if (IsBlankKey(targetKey)) return Fail(reason, "LAYOUT_TARGET_INVALID");
  if (const char* code = LeaseGuard(lease)) return Fail(reason, code);
  if (layout_->Phase == LayoutTransactionPhase::Frozen) return Fail(reason, "LAYOUT_FROZEN");
  if (layout_->Phase != LayoutTransactionPhase::Holding && layout_->Phase != LayoutTransactionPhase::TargetPreview) {
    return Fail(reason, "LAYOUT_PHASE_INVALID");
  }
  if (const char* code = TrackingGuard(lease->OwnerHand(), trackingSequence, nowSeconds)) return Fail(reason, code);
  if (const char* code = TimeGuard(nowSeconds)) return Fail(reason, code);
  layout_->Phase = LayoutTransactionPhase::TargetPreview;
  layout_->TargetKey = targetKey;
  layout_->LastTransitionSeconds = nowSeconds;
  return Succeed(reason);
}

// Steps back from preview to holding; the transaction and its lease live on, so another target can
// be previewed later.
bool GestureStateArbiter::TryClearLayoutTarget(const LayoutLeasePtr& lease, std::uint64_t trackingSequence,
                                               double nowSeconds, std::string& reason) {
  if (const char* code = LeaseGuard(lease)) return Fail(reason, code);
  if (layout_->Phase == LayoutTransactionPhase::Frozen) return Fail(reason, "LAYOUT_FROZEN");
  if (layout_->Phase != LayoutTransactionPhase::TargetPreview) return Fail(reason, "LAYOUT_PHASE_INVALID");
  if (const char* code = TrackingGuard(lease->OwnerHand(), trackingSequence, nowSeconds)) return Fail(reason, code);
  if (const char* code = TimeGuard(nowSeconds)) return Fail(reason, code);
  layout_->Phase = LayoutTransactionPhase::Holding;
  layout_->TargetKey.reset();
  layout_->LastTransitionSeconds = nowSeconds;
  return Succeed(reason);
}

bool GestureStateArbiter::TryCommitLayout(const LayoutLeasePtr& lease, std::uint64_t trackingSequence,
                                          const std::optional<std::string>& targetKey, double nowSeconds,
                                          std::optional<LayoutTransactionSnapshot>& committed, std::string& reason) {
  committed.reset();
  if (const char* code = LeaseGuard(lease)) return Fail(reason, code);
  if (layout_->Phase == LayoutTransactionPhase::Frozen) return Fail(reason, "LAYOUT_FROZEN");
  if (layout_->Phase != LayoutTransactionPhase::TargetPreview) return Fail(reason, "LAYOUT_TARGET_NOT_PREVIEWED");
  // Only the previewed target can be committed. If "A" is previewed and the caller asks for "B",
  // the call is refused and the preview of "A" stays.
  if (targetKey != layout_->TargetKey) return Fail(reason, "LAYOUT_TARGET_CHANGED");
  if (const char* code = TrackingGuard(lease->OwnerHand(), trackingSequence, nowSeconds)) return Fail(reason, code);
  if (const char* code = TimeGuard(nowSeconds)) return Fail(reason, code);
  layout_->LastTransitionSeconds = nowSeconds;
  // Taken before the reset, so the committed record still carries the lease and target. Repeating
  // the commit with the same lease then answers LAYOUT_TRANSACTION_STALE.
  committed = Snap();
  layout_.reset();
  return Succeed(reason);
}

// Ends a freeze by the clock when no further samples arrive. A successful call that cancels
// nothing leaves the directive at None and does not move the last transition time.
bool GestureStateArbiter::TryAdvanceTime(double nowSeconds, GestureDirective& directive, std::string& reason) {
  directive = GestureDirective::None();
  if (!IsValidTime(nowSeconds)) return Fail(reason, "INVALID_TIME");
  if (const char* code = TimeGuard(nowSeconds)) return Fail(reason, code);
  if (layout_ && layout_->Phase == LayoutTransactionPhase::Frozen && nowSeconds >= *layout_->FreezeDeadlineSeconds) {
    directive = Cancel(GestureCancellationReason::TrackingLossTimeout, nowSeconds);
  }
  return Succeed(reason);
}

// Works without a lease, for interruptions from outside the transaction. With none running it
// still succeeds, and the directive stays None.
bool GestureStateArbiter::TryInterruptLayout(GestureCancellationReason cancellationReason, double nowSeconds,
                                             GestureDirective& directive, std::string& reason) {
  directive = GestureDirective::None();
  if (!IsCancellation(cancellationReason)) return Fail(reason, "INVALID_CANCELLATION_REASON");
  if (!IsValidTime(nowSeconds)) return Fail(reason, "INVALID_TIME");
  if (const char* code = TimeGuard(nowSeconds)) return Fail(reason, code);
  if (layout_) directive = Cancel(cancellationReason, nowSeconds);
  return Succeed(reason);
}

bool GestureStateArbiter::TryCancelLayout(const LayoutLeasePtr& lease, GestureCancellationReason cancellationReason,
                                          double nowSeconds, GestureDirective& directive, std::string& reason) {
  directive = GestureDirective::None();
  if (const char* code = LeaseGuard(lease)) return Fail(reason, code);
  if (!IsCancellation(cancellationReason)) return Fail(reason, "INVALID_CANCELLATION_REASON");
  // A time before the last transition is reported as INVALID_TIME here, not as TIME_REGRESSION
  // like in the other calls.
  if (!IsValidTime(nowSeconds) || TimeGuard(nowSeconds)) return Fail(reason, "INVALID_TIME");
  directive = Cancel(cancellationReason, nowSeconds);
  return Succeed(reason);
}

}  // namespace oxu
