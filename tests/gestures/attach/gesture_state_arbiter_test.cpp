/*
 * Drives one GestureStateArbiter through layout transactions and checks the returned directive or
 * refusal code at each step. A transaction opens with a begin that hands out a lease, is promoted
 * to Holding, previews a target, and ends by commit or cancellation; losing the owner hand's
 * tracking can freeze it for a limited time. Operations on a lease name the sequence of the hand's
 * stored sample, so the fixture observes a sample before it begins or moves a layout. Times are
 * plain seconds passed in by the tests, with no clock involved, which lets deadlines be hit
 * exactly.
 */
#include "gestures/attach/gesture_state_arbiter.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <unordered_set>

#include "platform/engine/base/errors.h"

namespace oxu {
namespace {

using Phase = LayoutTransactionPhase;
using Reason = GestureCancellationReason;
using Rel = HandTrackingReliability;
// NaN compares false with every number, so a bare "less than zero" test would let it through; the
// argument tests use it to prove that times and options are checked for being finite.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// GoogleTest builds a fresh fixture for each test, so lease ids start at 1, both hands start
// without a sample, and the freeze time is the default one.
class ArbiterTest : public ::testing::Test {
 protected:
  // Observes the next sample of a hand and returns the directive; fails the test on refusal.
  GestureDirective Observe(GestureHand hand, double t, Rel reliability = Rel::Reliable) {
    // The local reason hides the fixture's member of the same name, so calling this helper between
    // two checks does not disturb the code a test is about to compare.
    GestureDirective directive;
    std::string reason;
    // The sequence is incremented before use, so a hand's first sample has sequence 1. EXPECT is
    // used because GoogleTest's ASSERT macros cannot appear in a function that returns a value;
    // the directive is therefore returned even after a failure.
    EXPECT_TRUE(arbiter.TryObserveTracking(HandTrackingSample(hand, ++seq[HandIndex(hand)], t, reliability),
                                           directive, reason))
        << reason;
    return directive;
  }
  // Gives the sequence last handed to Observe for this hand, or 0 if there was none. Samples that
  // a test builds by hand, such as those with sequence 99, are not counted here.
  std::uint64_t Seq(GestureHand hand) const { return seq[HandIndex(hand)]; }

  // Opens a layout at the same instant as the sample it relies on, with workspace revision 4 and
  // calibration epoch 2. If the begin is refused, the test is marked failed and the lease comes
  // back as it was left, so callers that dereference it should check for null first.
  LayoutLeasePtr Begin(GestureHand hand, double t, const char* source = "app:notes") {
    Observe(hand, t);
    LayoutLeasePtr lease;
    std::string reason;
    EXPECT_TRUE(arbiter.TryBeginLayoutAttach(hand, Seq(hand), std::string(source), 4, 2, t, lease, reason)) << reason;
    return lease;
  }
  // Begin, promote and preview a target: the layout ends in TargetPreview.
  LayoutLeasePtr Previewing(GestureHand hand, double t, const char* target = "slot:left") {
    // Promotion and preview both happen at t + 3.0, on a new sample taken at that time. Starting
    // at 1.0 therefore leaves both the last transition and the stored sample at 4.0.
    auto lease = Begin(hand, t);
    std::string reason;
    Observe(hand, t + 3.0);
    EXPECT_TRUE(arbiter.TryPromoteLayoutToHolding(lease, Seq(hand), t + 3.0, reason)) << reason;
    EXPECT_TRUE(arbiter.TryPreviewLayoutTarget(lease, Seq(hand), std::string(target), t + 3.0, reason)) << reason;
    return lease;
  }
  // Needs an open layout: it reads through the optional without checking, so a test must not call
  // it after a commit or cancellation.
  Phase CurrentPhase() const { return arbiter.CurrentLayout()->Phase; }

  GestureStateArbiter arbiter;
  // Last sequence used per hand, indexed by HandIndex. The hands count separately, so a sample of
  // one does not advance the other.
  std::uint64_t seq[2] = {0, 0};
  std::string reason;
};

TEST_F(ArbiterTest, OptionsRejectNonPositiveFreezeAndDefaultToPointThree) {
  EXPECT_DOUBLE_EQ(arbiter.Options().LayoutTrackingFreezeSeconds(), 0.3);
  // Infinity is refused along with zero, negatives and NaN, since a freeze without an end would
  // never time out.
  for (double bad : {0.0, -1.0, kNaN, std::numeric_limits<double>::infinity()}) {
    EXPECT_THROW(GestureArbitrationOptions{bad}, engine::ArgumentOutOfRangeException) << bad;
  }
  // An undefined hand throws here, whereas the Try operations report a bad hand as a reason code.
  EXPECT_THROW((void)arbiter.TrackingFor(static_cast<GestureHand>(2)), engine::ArgumentOutOfRangeException);
}

TEST_F(ArbiterTest, BeginChecksArgumentsThenBusyThenTracking) {
  // The hand is held as an int so that a row can carry a value outside the enum; it is cast only
  // at the call.
  struct Case {
    const char* name;
    int hand;
    std::optional<std::string> source;
    std::uint64_t revision, epoch;
    double now;
    const char* expected;
  };
  Observe(GestureHand::Left, 1.0);
  // The early rows leave later arguments bad as well, so the expected code also pins the order of
  // the checks. The first row has a bad hand, no source, zero revision and epoch and a NaN time,
  // and must still report INVALID_HAND. Moving a check in the arbiter changes which code such a
  // row yields.
  const Case cases[] = {
      {"undefined hand", 5, std::nullopt, 0, 0, kNaN, "INVALID_HAND"},
      {"absent source", 0, std::nullopt, 0, 0, kNaN, "LAYOUT_SOURCE_INVALID"},
      {"white space source", 0, std::string("  "), 1, 1, 1.0, "LAYOUT_SOURCE_INVALID"},
      {"revision 0", 0, std::string("app:a"), 0, 0, kNaN, "INVALID_WORKSPACE_REVISION"},
      {"epoch 0", 0, std::string("app:a"), 1, 0, kNaN, "INVALID_CALIBRATION_EPOCH"},
      {"NaN time", 0, std::string("app:a"), 1, 1, kNaN, "INVALID_TIME"},
      {"negative time", 0, std::string("app:a"), 1, 1, -1.0, "INVALID_TIME"},
      {"now before the sample", 0, std::string("app:a"), 1, 1, 0.5, "TIME_PRECEDES_TRACKING_SAMPLE"},
      {"right hand never observed", 1, std::string("app:a"), 1, 1, 1.0, "TRACKING_SAMPLE_MISSING"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LayoutLeasePtr lease;
    // Sequence 1 matches the left sample observed above, so in the rows that use the left hand the
    // sequence is not what causes the refusal. A refused begin must leave both the lease and the
    // current layout empty.
    EXPECT_FALSE(arbiter.TryBeginLayoutAttach(static_cast<GestureHand>(c.hand), 1, c.source, c.revision, c.epoch,
                                              c.now, lease, reason));
    EXPECT_EQ(reason, c.expected);
    EXPECT_EQ(lease, nullptr);
    EXPECT_FALSE(arbiter.CurrentLayout().has_value());
  }
  LayoutLeasePtr lease;
  // The stored sequence is 1, so 9 is ahead of it and 0 behind it. Both are refused, which shows
  // that the sequence must match exactly and not merely be recent enough.
  EXPECT_FALSE(arbiter.TryBeginLayoutAttach(GestureHand::Left, 9, std::string("app:a"), 1, 1, 1.0, lease, reason));
  EXPECT_EQ(reason, "TRACKING_SAMPLE_CHANGED");
  EXPECT_FALSE(arbiter.TryBeginLayoutAttach(GestureHand::Left, 0, std::string("app:a"), 1, 1, 1.0, lease, reason));
  EXPECT_EQ(reason, "TRACKING_SAMPLE_CHANGED");
  // The sequence now matches the newest sample, which leaves its reliability as the ground for
  // refusal.
  Observe(GestureHand::Left, 1.1, Rel::NotTracked);
  EXPECT_FALSE(arbiter.TryBeginLayoutAttach(GestureHand::Left, Seq(GestureHand::Left), std::string("app:a"), 1, 1,
                                            1.1, lease, reason));
  EXPECT_EQ(reason, "TRACKING_UNRELIABLE");
}

TEST_F(ArbiterTest, FirstBeginOpensAttachTimingWithLeaseOneAndSecondIsBusyForEitherHand) {
  const auto lease = Begin(GestureHand::Left, 1.0);
  ASSERT_NE(lease, nullptr);
  EXPECT_EQ(lease->Id(), 1u);
  EXPECT_EQ(lease->OwnerHand(), GestureHand::Left);
  EXPECT_EQ(lease->SourceKey(), std::optional<std::string>("app:notes"));
  EXPECT_EQ(lease->WorkspaceRevision(), 4u);
  EXPECT_EQ(lease->CalibrationEpoch(), 2u);
  const auto layout = arbiter.CurrentLayout();
  ASSERT_TRUE(layout.has_value());
  EXPECT_EQ(layout->Phase, Phase::AttachTiming);
  // Compares the pointers, so the snapshot has to hold the very object that was handed out and not
  // an equal one.
  EXPECT_EQ(layout->Lease, lease);
  EXPECT_DOUBLE_EQ(layout->LastTransitionSeconds, 1.0);
  EXPECT_FALSE(layout->TargetKey.has_value());

  // The arbiter holds one layout for both hands together. The second begin is given a current
  // reliable sample and valid arguments, so the open transaction is what blocks it, whether it
  // comes from the other hand or from the owner.
  for (GestureHand hand : {GestureHand::Right, GestureHand::Left}) {
    Observe(hand, 1.2);
    LayoutLeasePtr second;
    EXPECT_FALSE(arbiter.TryBeginLayoutAttach(hand, Seq(hand), std::string("app:mail"), 1, 1, 1.2, second, reason));
    EXPECT_EQ(reason, "LAYOUT_TRANSACTION_BUSY");
  }
  EXPECT_EQ(arbiter.CurrentLayout()->Lease, lease);
}

TEST_F(ArbiterTest, OnlyTheHandedOutLeaseObjectPassesEvenAgainstAnEqualCopy) {
  const auto lease = Begin(GestureHand::Right, 1.0);
  // The copy is equal in every field yet lives at another address. Its refusal proves that leases
  // are matched by object identity, so a caller cannot rebuild a lease from its values and has to
  // keep the pointer it received.
  const auto copy = std::make_shared<const LayoutTransactionLease>(*lease);
  EXPECT_EQ(*copy, *lease);
  Observe(GestureHand::Right, 1.1);
  EXPECT_FALSE(arbiter.TryPromoteLayoutToHolding(copy, Seq(GestureHand::Right), 1.1, reason));
  EXPECT_EQ(reason, "LAYOUT_TRANSACTION_STALE");
  EXPECT_FALSE(arbiter.TryPromoteLayoutToHolding(nullptr, Seq(GestureHand::Right), 1.1, reason));
  EXPECT_EQ(reason, "LAYOUT_TRANSACTION_STALE");

  GestureDirective directive;
  ASSERT_TRUE(arbiter.TryCancelLayout(lease, Reason::Explicit, 1.1, directive, reason));
  EXPECT_EQ(directive.Kind, GestureDirectiveKind::CancelLayout);
  // A finished lease is stale for every operation, and a new begin hands out a fresh id.
  EXPECT_FALSE(arbiter.TryPromoteLayoutToHolding(lease, Seq(GestureHand::Right), 1.1, reason));
  EXPECT_EQ(reason, "LAYOUT_TRANSACTION_STALE");
  EXPECT_FALSE(arbiter.TryCancelLayout(lease, Reason::Explicit, 1.1, directive, reason));
  EXPECT_EQ(reason, "LAYOUT_TRANSACTION_STALE");
  // Ids go on from 1 to 2 after a cancellation and are not reused, and the old lease stays stale
  // even though a layout is open again for the same hand.
  const auto next = Begin(GestureHand::Right, 1.2);
  EXPECT_EQ(next->Id(), 2u);
  EXPECT_FALSE(arbiter.TryClearLayoutTarget(lease, Seq(GestureHand::Right), 1.2, reason));
  EXPECT_EQ(reason, "LAYOUT_TRANSACTION_STALE");
}

TEST(LayoutTransactionLeaseTest, EqualityAndHashCoverEveryField) {
  const LayoutTransactionLease base(3, GestureHand::Left, std::string("app:a"), 5, 7);
  // Each variant differs from the base in a single field, including a change of letter case only
  // and a missing key. A field left out of equality or of the hash would make one of them coincide
  // with the base.
  const LayoutTransactionLease variants[] = {
      {4, GestureHand::Left, std::string("app:a"), 5, 7}, {3, GestureHand::Right, std::string("app:a"), 5, 7},
      {3, GestureHand::Left, std::string("app:A"), 5, 7}, {3, GestureHand::Left, std::nullopt, 5, 7},
      {3, GestureHand::Left, std::string("app:a"), 6, 7}, {3, GestureHand::Left, std::string("app:a"), 5, 8},
  };
  std::unordered_set<std::size_t> hashes{base.Hash()};
  for (const auto& v : variants) {
    EXPECT_NE(v, base);
    hashes.insert(std::hash<LayoutTransactionLease>{}(v));
  }
  // Six variants and the base must give seven different hashes; a collision between any two would
  // shrink the set.
  EXPECT_EQ(hashes.size(), std::size(variants) + 1);
  EXPECT_EQ(LayoutTransactionLease(3, GestureHand::Left, std::string("app:a"), 5, 7).Hash(), base.Hash());

  // The combination is the documented 31-multiplier chain; an absent key contributes 0.
  const LayoutTransactionLease noKey(1, GestureHand::Right, std::nullopt, 2, 3);
  // The chain is rebuilt with std::hash because its results depend on the standard library. Where
  // an integer hashes to itself, the steps are 1, then 1 * 31 + 1 = 32, then 992 for the absent
  // key, then 30754, then 953377. The order of the fields matters, so reordering them changes the
  // result.
  std::size_t h = std::hash<std::uint64_t>{}(1);
  h = h * 31 + std::hash<std::int32_t>{}(1);
  h = h * 31 + 0;
  h = h * 31 + std::hash<std::uint64_t>{}(2);
  h = h * 31 + std::hash<std::uint64_t>{}(3);
  EXPECT_EQ(noKey.Hash(), h);
}

TEST_F(ArbiterTest, PhaseGuardsOfPromotePreviewClearAndCommit) {
  const auto lease = Begin(GestureHand::Left, 1.0);
  // Reads the sequence at each call, so the later Observe at 2.0 is picked up without changing the
  // calls below it.
  const auto s = [&] { return Seq(GestureHand::Left); };
  std::optional<LayoutTransactionSnapshot> committed;
  // The layout is still in AttachTiming. Preview answers with a phase error, while commit in the
  // same phase reports that no target was previewed.
  EXPECT_FALSE(arbiter.TryPreviewLayoutTarget(lease, s(), std::string("slot:a"), 1.0, reason));
  EXPECT_EQ(reason, "LAYOUT_PHASE_INVALID");
  EXPECT_FALSE(arbiter.TryCommitLayout(lease, s(), std::string("slot:a"), 1.0, committed, reason));
  EXPECT_EQ(reason, "LAYOUT_TARGET_NOT_PREVIEWED");
  // Promotion succeeds at 1.0, the same instant as the begin. The arbiter itself demands no
  // minimum hold, so timing the hold is up to the caller.
  ASSERT_TRUE(arbiter.TryPromoteLayoutToHolding(lease, s(), 1.0, reason));
  EXPECT_FALSE(arbiter.TryPromoteLayoutToHolding(lease, s(), 1.0, reason));
  EXPECT_EQ(reason, "LAYOUT_PHASE_INVALID");
  EXPECT_FALSE(arbiter.TryClearLayoutTarget(lease, s(), 1.0, reason));
  EXPECT_EQ(reason, "LAYOUT_PHASE_INVALID");
  // A blank target is refused before the lease is even looked at.
  EXPECT_FALSE(arbiter.TryPreviewLayoutTarget(nullptr, s(), std::string(" "), 1.0, reason));
  EXPECT_EQ(reason, "LAYOUT_TARGET_INVALID");

  Observe(GestureHand::Left, 2.0);
  // 1.5 is later than the last transition at 1.0 but earlier than the sample at 2.0, which singles
  // out the comparison with the sample.
  EXPECT_FALSE(arbiter.TryPreviewLayoutTarget(lease, s(), std::string("slot:a"), 1.5, reason));
  EXPECT_EQ(reason, "TIME_PRECEDES_TRACKING_SAMPLE");
  ASSERT_TRUE(arbiter.TryPreviewLayoutTarget(lease, s(), std::string("slot:a"), 2.0, reason));
  // Previewing again from TargetPreview is allowed and replaces the target, with no clear needed
  // in between.
  ASSERT_TRUE(arbiter.TryPreviewLayoutTarget(lease, s(), std::string("slot:b"), 2.0, reason));
  EXPECT_EQ(arbiter.CurrentLayout()->TargetKey, std::optional<std::string>("slot:b"));

  // Commit has to name the target now previewed, which is slot:b. The refusal changes nothing: the
  // phase stays, the output stays empty, and the same lease can go on.
  EXPECT_FALSE(arbiter.TryCommitLayout(lease, s(), std::string("slot:a"), 2.0, committed, reason));
  EXPECT_EQ(reason, "LAYOUT_TARGET_CHANGED");
  EXPECT_EQ(CurrentPhase(), Phase::TargetPreview);
  EXPECT_FALSE(committed.has_value());

  ASSERT_TRUE(arbiter.TryClearLayoutTarget(lease, s(), 2.0, reason));
  EXPECT_EQ(CurrentPhase(), Phase::Holding);
  EXPECT_FALSE(arbiter.CurrentLayout()->TargetKey.has_value());
  ASSERT_TRUE(arbiter.TryPreviewLayoutTarget(lease, s(), std::string("slot:b"), 2.0, reason));
  // The commit time of 2.5 may be later than the sample at 2.0 as long as the sequence still
  // matches. Success moves the layout out through the snapshot, stamped with the commit time, and
  // leaves the arbiter free for a new begin.
  ASSERT_TRUE(arbiter.TryCommitLayout(lease, s(), std::string("slot:b"), 2.5, committed, reason));
  ASSERT_TRUE(committed.has_value());
  EXPECT_EQ(committed->Lease, lease);
  EXPECT_EQ(committed->TargetKey, std::optional<std::string>("slot:b"));
  EXPECT_DOUBLE_EQ(committed->LastTransitionSeconds, 2.5);
  EXPECT_FALSE(arbiter.CurrentLayout().has_value());
}

TEST_F(ArbiterTest, OperationsRefuseTimeBeforeTheLastTransition) {
  const auto lease = Previewing(GestureHand::Left, 1.0);  // last transition at 4.0
  // A sample stamped before the layout's last transition is refused outright.
  GestureDirective directive;
  // Sequence 99 is far ahead of the stored one, so the sample cannot be refused as stale and the
  // time decides. The stored sample is also at 4.0, which is why the code speaks of tracking time
  // and not of the layout state.
  EXPECT_FALSE(arbiter.TryObserveTracking(HandTrackingSample(GestureHand::Left, 99, 3.5, Rel::Reliable), directive,
                                          reason));
  EXPECT_EQ(reason, "TRACKING_TIME_REGRESSION");
  EXPECT_FALSE(arbiter.TryAdvanceTime(3.9, directive, reason));
  EXPECT_EQ(reason, "TIME_REGRESSION");
  EXPECT_FALSE(arbiter.TryInterruptLayout(Reason::FocusLost, 3.9, directive, reason));
  EXPECT_EQ(reason, "TIME_REGRESSION");
  // Cancelling reports a time before the last transition as INVALID_TIME, while advancing and
  // interrupting call it TIME_REGRESSION. Callers that branch on the code must keep the two apart.
  EXPECT_FALSE(arbiter.TryCancelLayout(lease, Reason::Explicit, 3.9, directive, reason));
  EXPECT_EQ(reason, "INVALID_TIME");
  EXPECT_FALSE(arbiter.TryCancelLayout(lease, Reason::None, 4.0, directive, reason));
  EXPECT_EQ(reason, "INVALID_CANCELLATION_REASON");
  EXPECT_EQ(CurrentPhase(), Phase::TargetPreview);

  // A transition may run ahead of the stored sample; owner samples may not fall behind it.
  ASSERT_TRUE(arbiter.TryClearLayoutTarget(lease, Seq(GestureHand::Left), 4.6, reason));
  EXPECT_FALSE(arbiter.TryObserveTracking(HandTrackingSample(GestureHand::Left, 99, 4.5, Rel::Reliable), directive,
                                          reason));
  EXPECT_EQ(reason, "TRACKING_SAMPLE_PRECEDES_LAYOUT_STATE");
  EXPECT_TRUE(arbiter.TryObserveTracking(HandTrackingSample(GestureHand::Right, 1, 4.5, Rel::Reliable), directive,
                                         reason));
}

TEST_F(ArbiterTest, ObservationRefusesStaleAndRegressedSamplesButAcceptsAnEqualTime) {
  Observe(GestureHand::Right, 2.0);
  GestureDirective directive;
  // Reusing sequence 1 is stale even with a later time, and a newer sequence does not excuse an
  // earlier time. Neither refusal replaces the stored sample.
  EXPECT_FALSE(arbiter.TryObserveTracking(HandTrackingSample(GestureHand::Right, 1, 2.5, Rel::Reliable), directive,
                                          reason));
  EXPECT_EQ(reason, "STALE_TRACKING_SAMPLE");
  EXPECT_FALSE(arbiter.TryObserveTracking(HandTrackingSample(GestureHand::Right, 5, 1.9, Rel::Reliable), directive,
                                          reason));
  EXPECT_EQ(reason, "TRACKING_TIME_REGRESSION");
  EXPECT_EQ(arbiter.TrackingFor(GestureHand::Right).Sequence(), 1u);
  // Sequences may skip, here from 1 to 5, and two samples may share a time. A low-confidence
  // sample is stored like any other but does not admit application input.
  EXPECT_TRUE(arbiter.TryObserveTracking(HandTrackingSample(GestureHand::Right, 5, 2.0, Rel::LowConfidence),
                                         directive, reason));
  EXPECT_EQ(arbiter.TrackingFor(GestureHand::Right).Sequence(), 5u);
  EXPECT_FALSE(arbiter.TrackingFor(GestureHand::Right).AllowsApplicationInput());
  EXPECT_FALSE(arbiter.TrackingFor(GestureHand::Left).HasSample());
}

// One way for a freeze to end. The offset is counted in seconds from the start of the freeze, and
// an empty phaseAfter means that the layout is expected to be gone.
struct FreezeCase {
  const char* name;
  double resumeOffset;
  Rel reliability;
  GestureDirectiveKind expected;
  std::optional<Phase> phaseAfter;
};

// Deriving from the plain fixture gives the parameterised test the same helpers and a fresh
// arbiter for each case.
class ArbiterFreezeTest : public ArbiterTest, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(ArbiterFreezeTest, OwnerSampleAfterLossResumesBeforeDeadlineAndCancelsAtIt) {
  const auto& c = GetParam();
  const auto lease = Begin(GestureHand::Left, 0.5);
  Observe(GestureHand::Left, 3.5);
  ASSERT_TRUE(arbiter.TryPromoteLayoutToHolding(lease, Seq(GestureHand::Left), 3.5, reason));
  const double t = 4.0;
  const auto freeze = Observe(GestureHand::Left, t, Rel::NotTracked);
  ASSERT_EQ(freeze.Kind, GestureDirectiveKind::FreezeLayoutProxy);
  // The loss at 4.0 plus the default 0.3 sets the deadline at 4.3. The phase before the loss is
  // remembered so that a resume can return to it.
  EXPECT_DOUBLE_EQ(*freeze.FreezeDeadlineSeconds, t + 0.3);
  EXPECT_EQ(freeze.Layout->Phase, Phase::Frozen);
  EXPECT_EQ(freeze.Layout->FrozenFromPhase, Phase::Holding);
  // The other hand's samples never touch the layout, and frozen refuses target work.
  EXPECT_EQ(Observe(GestureHand::Right, t + 0.1, Rel::SystemGesture).Kind, GestureDirectiveKind::None);
  // The owner's stored sample is untracked at this point, yet the answer is LAYOUT_FROZEN, so the
  // frozen phase is reported ahead of the poor tracking.
  EXPECT_FALSE(arbiter.TryPreviewLayoutTarget(lease, Seq(GestureHand::Left), std::string("slot:a"), t, reason));
  EXPECT_EQ(reason, "LAYOUT_FROZEN");
  // Still lost just before the deadline: stays frozen.
  EXPECT_EQ(Observe(GestureHand::Left, t + 0.2, Rel::NotTracked).Kind, GestureDirectiveKind::None);

  const auto after = Observe(GestureHand::Left, t + c.resumeOffset, c.reliability);
  EXPECT_EQ(after.Kind, c.expected);
  if (c.phaseAfter) {
    EXPECT_EQ(CurrentPhase(), *c.phaseAfter);
    // Both freeze fields have to be cleared on resume, so that no old deadline stays attached to a
    // layout that is active again.
    EXPECT_FALSE(arbiter.CurrentLayout()->FreezeDeadlineSeconds.has_value());
    EXPECT_FALSE(arbiter.CurrentLayout()->FrozenFromPhase.has_value());
  } else {
    EXPECT_EQ(after.CancellationReason, Reason::TrackingLossTimeout);
    EXPECT_FALSE(arbiter.CurrentLayout().has_value());
  }
}

INSTANTIATE_TEST_SUITE_P(Deadline, ArbiterFreezeTest,
                         ::testing::Values(FreezeCase{"resume", 0.29, Rel::Reliable,
                                                      GestureDirectiveKind::ResumeLayoutProxy, Phase::Holding},
                                           FreezeCase{"timeout", 0.3, Rel::Reliable, GestureDirectiveKind::CancelLayout,
                                                      std::nullopt},
                                           FreezeCase{"still_lost_at_the_deadline", 0.3, Rel::LowConfidence,
                                                      GestureDirectiveKind::CancelLayout, std::nullopt}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ArbiterTest, AdvanceTimeCancelsAFrozenLayoutOnlyFromItsDeadline) {
  Previewing(GestureHand::Right, 1.0);
  // The freeze starts at 4.5, so 4.7 is still inside the window and 4.8 ends it. The deadline is
  // read back from the directive below, which avoids a rounding difference at the boundary.
  const auto freeze = Observe(GestureHand::Right, 4.5, Rel::LowConfidence);
  ASSERT_EQ(freeze.Layout->FrozenFromPhase, Phase::TargetPreview);
  GestureDirective directive;
  ASSERT_TRUE(arbiter.TryAdvanceTime(4.7, directive, reason));
  EXPECT_EQ(directive.Kind, GestureDirectiveKind::None);
  // Time alone ends the freeze here, with no new sample, so a hand that stops reporting cannot
  // hold the layout forever.
  ASSERT_TRUE(arbiter.TryAdvanceTime(*freeze.FreezeDeadlineSeconds, directive, reason));
  EXPECT_EQ(directive.Kind, GestureDirectiveKind::CancelLayout);
  EXPECT_EQ(directive.CancellationReason, Reason::TrackingLossTimeout);
  EXPECT_DOUBLE_EQ(directive.Layout->LastTransitionSeconds, *freeze.FreezeDeadlineSeconds);
  EXPECT_FALSE(directive.FreezeDeadlineSeconds.has_value());
  EXPECT_FALSE(arbiter.CurrentLayout().has_value());
  // With no layout left, a negative time is still refused and a valid one succeeds.
  EXPECT_FALSE(arbiter.TryAdvanceTime(-1.0, directive, reason));
  EXPECT_EQ(reason, "INVALID_TIME");
  EXPECT_TRUE(arbiter.TryAdvanceTime(9.0, directive, reason));
}

// Freezing is not offered for every loss. In AttachTiming a lost hand cancels at once, and a
// system gesture cancels in each phase tried here, even during a freeze.
TEST_F(ArbiterTest, OwnerLossCancelsPerPhase) {
  struct Case {
    const char* name;
    bool promote;
    bool freezeFirst;
    Rel loss;
    Reason expected;
  };
  const Case cases[] = {
      {"timing, lost", false, false, Rel::NotTracked, Reason::TrackingLost},
      {"timing, system gesture", false, false, Rel::SystemGesture, Reason::SystemGesture},
      {"holding, system gesture", true, false, Rel::SystemGesture, Reason::SystemGesture},
      {"frozen, system gesture", true, true, Rel::SystemGesture, Reason::SystemGesture},
  };
  // All cases share one arbiter, so each starts 10 seconds after the one before to keep times
  // rising, and each must end without a layout or the next begin would be busy.
  double t = 1.0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto lease = Begin(GestureHand::Left, t);
    if (c.promote) {
      Observe(GestureHand::Left, t + 3.0);
      ASSERT_TRUE(arbiter.TryPromoteLayoutToHolding(lease, Seq(GestureHand::Left), t + 3.0, reason));
    }
    // The freeze begins at t + 3.05 and would run to t + 3.35. The system gesture at t + 3.1 falls
    // inside it, so the cancellation carries its own reason and not the timeout.
    if (c.freezeFirst) Observe(GestureHand::Left, t + 3.05, Rel::InvalidData);
    const auto directive = Observe(GestureHand::Left, t + 3.1, c.loss);
    EXPECT_EQ(directive.Kind, GestureDirectiveKind::CancelLayout);
    EXPECT_EQ(directive.CancellationReason, c.expected);
    EXPECT_FALSE(arbiter.CurrentLayout().has_value());
    t += 10.0;
  }
}

TEST_F(ArbiterTest, InterruptNeedsARealReasonAndSucceedsWithoutLayout) {
  GestureDirective directive;
  EXPECT_FALSE(arbiter.TryInterruptLayout(Reason::None, 1.0, directive, reason));
  EXPECT_EQ(reason, "INVALID_CANCELLATION_REASON");
  // A value outside the enum is refused in the same way as None.
  EXPECT_FALSE(arbiter.TryInterruptLayout(static_cast<Reason>(8), 1.0, directive, reason));
  EXPECT_EQ(reason, "INVALID_CANCELLATION_REASON");
  EXPECT_FALSE(arbiter.TryInterruptLayout(Reason::FocusLost, kNaN, directive, reason));
  EXPECT_EQ(reason, "INVALID_TIME");
  // Interrupting takes no lease and succeeds when nothing is open, so a caller can report a lost
  // focus without first asking whether a layout exists.
  ASSERT_TRUE(arbiter.TryInterruptLayout(Reason::FocusLost, 1.0, directive, reason));
  EXPECT_EQ(directive.Kind, GestureDirectiveKind::None);

  Begin(GestureHand::Right, 2.0);
  ASSERT_TRUE(arbiter.TryInterruptLayout(Reason::CalibrationChanged, 2.5, directive, reason));
  // The member last held INVALID_TIME from the refusal above; success has to empty it.
  EXPECT_EQ(reason, "");
  EXPECT_EQ(directive.Kind, GestureDirectiveKind::CancelLayout);
  EXPECT_EQ(directive.CancellationReason, Reason::CalibrationChanged);
  // The cancelled snapshot keeps the phase the layout was in, while its transition time becomes
  // the time of the interruption.
  EXPECT_EQ(directive.Layout->Phase, Phase::AttachTiming);
  EXPECT_DOUBLE_EQ(directive.Layout->LastTransitionSeconds, 2.5);
}

}  // namespace
}  // namespace oxu
