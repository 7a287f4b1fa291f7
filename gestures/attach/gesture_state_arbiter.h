/*
 * Keeps the last tracking view of each hand and the one running layout together, and names that
 * layout to callers by a shared lease. Samples enter through TryObserveTracking;
 * TryBeginLayoutAttach fills in the lease that the promote, preview, clear, commit and cancel
 * calls take back. TryAdvanceTime and TryInterruptLayout work without it. Outcomes leave through
 * the reference parameters.
 */
#pragma once
// Owns the single layout transaction (at most one, for either hand) that palm attach opens, and
// freezes, resumes or cancels it as the owner hand's tracking comes and goes. Every refusal is a
// reason code and leaves the arbiter unchanged.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "gestures/attach/gesture_directive.h"
#include "gestures/common/hand_tracking_sample.h"
#include "gestures/attach/layout_transaction.h"

namespace oxu {

// The limit has a getter but no setter, so a value accepted by the constructor needs no second
// check where it is used.
class GestureArbitrationOptions {
 public:
  static constexpr double DefaultLayoutTrackingFreezeSeconds = 0.3;

  // Finite and greater than 0, else ArgumentOutOfRangeException "layoutTrackingFreezeSeconds".
  explicit GestureArbitrationOptions(double layoutTrackingFreezeSeconds = DefaultLayoutTrackingFreezeSeconds);

  [[nodiscard]] double LayoutTrackingFreezeSeconds() const noexcept { return layoutTrackingFreezeSeconds_; }

 private:
  double layoutTrackingFreezeSeconds_;
};

class GestureStateArbiter {
 public:
  explicit GestureStateArbiter(std::optional<GestureArbitrationOptions> options = std::nullopt);

  [[nodiscard]] const GestureArbitrationOptions& Options() const noexcept { return options_; }
  // ArgumentOutOfRangeException "hand" for an undefined hand.
  [[nodiscard]] const HandTrackingSnapshot& TrackingFor(GestureHand hand) const;
  // The result is a separate value: a caller that keeps it does not see later transitions and has
  // to ask again.
  [[nodiscard]] std::optional<LayoutTransactionSnapshot> CurrentLayout() const;
  // The running transaction's phase alone (CurrentLayout()->Phase), without copying its target.
  [[nodiscard]] std::optional<LayoutTransactionPhase> CurrentLayoutPhase() const noexcept;

  // A sample cannot be built with an undefined hand, sequence 0 or a negative time, so those cases
  // never arrive here.
  bool TryObserveTracking(const HandTrackingSample& sample, GestureDirective& directive, std::string& reason);
  // Raises InvalidOperationException "LAYOUT_TRANSACTION_ID_EXHAUSTED" once every identifier was used.
  bool TryBeginLayoutAttach(GestureHand ownerHand, std::uint64_t trackingSequence,
                            const std::optional<std::string>& sourceKey, std::uint64_t workspaceRevision,
                            std::uint64_t calibrationEpoch, double nowSeconds, LayoutLeasePtr& lease,
                            std::string& reason);
  bool TryPromoteLayoutToHolding(const LayoutLeasePtr& lease, std::uint64_t trackingSequence, double nowSeconds,
                                 std::string& reason);
  bool TryPreviewLayoutTarget(const LayoutLeasePtr& lease, std::uint64_t trackingSequence,
                              const std::optional<std::string>& targetKey, double nowSeconds, std::string& reason);
  bool TryClearLayoutTarget(const LayoutLeasePtr& lease, std::uint64_t trackingSequence, double nowSeconds,
                            std::string& reason);
  bool TryCommitLayout(const LayoutLeasePtr& lease, std::uint64_t trackingSequence,
                       const std::optional<std::string>& targetKey, double nowSeconds,
                       std::optional<LayoutTransactionSnapshot>& committed, std::string& reason);
  // Takes time without a sample, so a freeze deadline can be noticed even when the hand delivers
  // no more samples.
  bool TryAdvanceTime(double nowSeconds, GestureDirective& directive, std::string& reason);
  // Needs no lease, unlike TryCancelLayout, so code that was never given one can still end the
  // layout.
  bool TryInterruptLayout(GestureCancellationReason cancellationReason, double nowSeconds,
                          GestureDirective& directive, std::string& reason);
  bool TryCancelLayout(const LayoutLeasePtr& lease, GestureCancellationReason cancellationReason, double nowSeconds,
                       GestureDirective& directive, std::string& reason);

 private:
  // Working state with the same six fields as LayoutTransactionSnapshot. A field added here
  // reaches callers only if the snapshot and Snap() gain it too.
  struct ActiveLayout {
    LayoutLeasePtr Lease;
    LayoutTransactionPhase Phase = LayoutTransactionPhase::AttachTiming;
    // Phase itself reads Frozen during a freeze, so the phase to go back to has to be kept apart.
    std::optional<LayoutTransactionPhase> FrozenFromPhase;
    std::optional<std::string> TargetKey;
    double LastTransitionSeconds = 0.0;
    std::optional<double> FreezeDeadlineSeconds;
  };

  // Returns a plain snapshot, not an optional, so it has a meaning only while layout_ holds a
  // value.
  [[nodiscard]] LayoutTransactionSnapshot Snap() const;
  // The three guards are const, so a call can be refused on their answer before anything has
  // changed.
  [[nodiscard]] const char* LeaseGuard(const LayoutLeasePtr& lease) const;
  [[nodiscard]] const char* TrackingGuard(GestureHand hand, std::uint64_t expectedSequence, double now) const;
  [[nodiscard]] const char* TimeGuard(double now) const;
  // Has no way to report a refusal, and neither has ApplyOwnerSample: the checks belong before the
  // call.
  GestureDirective Cancel(GestureCancellationReason reason, double now);
  void ApplyOwnerSample(const HandTrackingSample& sample, GestureDirective& directive);

  GestureArbitrationOptions options_;
  // Ordered as HandIndex gives it, left then right. The snapshot type has no default constructor,
  // so the constructor must build both entries with their hand.
  std::array<HandTrackingSnapshot, 2> tracking_;
  // Empty while no transaction runs. One optional for both hands, not one per hand, is what holds
  // the limit of one.
  std::optional<ActiveLayout> layout_;
  std::uint64_t nextLayoutId_ = 0;
};

}  // namespace oxu
