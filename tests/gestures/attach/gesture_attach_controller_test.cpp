/*
 * Drives the attach controller with made-up hand frames on a scripted clock and checks the event
 * that each step returns, so nothing waits for real time. The fixture holds one controller and a
 * sequence counter per hand; builders make palm or fist frames, and feeding one stamps the next
 * number and uses the frame's own time as now. Many tests first attach the left hand, palm from
 * 1.0 s to 4.0 s, then vary what follows. Timing breaks when frames lie more than 0.1 s apart, so
 * runs usually step by 0.05 s.
 */
#include "gestures/attach/gesture_attach_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/base/errors.h"

namespace oxu {
namespace {

using Kind = GestureAttachEventKind;
using Cancel = GestureCancellationReason;
using Rel = HandTrackingReliability;
// NaN makes every ordered comparison false, so a range check written as "reject if value <= 0"
// would let it through; the tests feed it wherever a number must be validated.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr GestureHand L = GestureHand::Left;
constexpr GestureHand R = GestureHand::Right;

// A reliable open palm resting on "app:notes" with valid observations.
GestureAttachFrame::Fields Palm(GestureHand hand, double t) {
  // Sequence stays unset here because `Feed` numbers the frames; a test that calls `Update`
  // directly has to set it. The positions keep their defaults, so successive palms count as
  // motionless.
  GestureAttachFrame::Fields f;
  f.Hand = hand;
  f.Time = t;
  f.Reliability = Rel::Reliable;
  f.ContactSource = "app:notes";
  f.OpenPalm = true;
  f.ContactObservationValid = true;
  f.PoseObservationValid = true;
  return f;
}

GestureAttachFrame::Fields Fist(GestureHand hand, double t, const char* target) {
  auto f = Palm(hand, t);
  // Both pose flags have to change together: a frame that is open palm and closed fist at once is
  // treated as conflicting data, not as a fist.
  f.OpenPalm = false;
  f.ClosedFist = true;
  f.ContactSource.reset();
  // A null target leaves the drop target absent, which stands for a fist closed away from every
  // slot.
  if (target) f.DropTarget = target;
  return f;
}

class AttachTest : public ::testing::Test {
 protected:
  GestureAttachEvent Feed(GestureAttachFrame::Fields f) {
    // Incremented before use, so each hand's first frame carries 1; a frame with sequence 0 throws
    // on construction.
    f.Sequence = ++seq[HandIndex(f.Hand)];
    // Passing the frame's own time as now gives the sample an age of zero, so frames fed this way
    // never expire.
    return controller.Update(GestureAttachFrame(f), f.Time);
  }
  // Feeds frames every 0.05 s from `from` to `to` (both included); returns the last event.
  template <typename Make>
  GestureAttachEvent FeedEvery(double from, double to, Make make) {
    GestureAttachEvent last;
    // `to` must lie at least one step after `from`. With zero steps the time below would be 0 / 0,
    // which is NaN. From 1.05 to 4.0 gives 59 steps, hence 60 frames.
    const int steps = static_cast<int>(std::lround((to - from) / 0.05));
    for (int k = 0; k <= steps; ++k) {
      // Each time is computed from the end points instead of by repeated addition, so rounding
      // errors don't pile up before the last frame, where the thresholds are tested.
      last = Feed(make(from + (to - from) * k / steps));
      // Only the last frame may bring a decisive event, and the caller judges that one. An attach,
      // commit or cancel on an earlier frame means a threshold fired too soon, so the run fails
      // and stops there.
      if (k < steps && last.Kind != Kind::None && last.Kind != Kind::TimingStarted && last.Kind != Kind::TargetChanged) {
        ADD_FAILURE() << "unexpected event " << static_cast<int>(last.Kind) << " " << last.Reason;
        break;
      }
    }
    return last;
  }
  // Left palm from `start` until attached three seconds later.
  void AttachLeft(double start = 1.0) {
    // The ASSERT macros return from this helper only, not from the test that called it. With the
    // default start the card is held from 4.0 s, which is why the tests below continue at 4.05 s.
    ASSERT_EQ(Feed(Palm(L, start)).Kind, Kind::TimingStarted);
    ASSERT_EQ(FeedEvery(start + 0.05, start + 3.0, [](double t) { return Palm(L, t); }).Kind, Kind::Attached);
  }

  GestureAttachController controller;
  // Indexed by `HandIndex`, with the left hand at 0. The two hands are numbered independently, so
  // frames of one hand leave no holes in the other's sequence.
  std::uint64_t seq[2] = {0, 0};
};

TEST(GestureAttachOptionsTest, DefaultsAndEachFieldValidatedByName) {
  const GestureAttachOptions defaults;
  EXPECT_DOUBLE_EQ(defaults.MaximumTimingMotionMetres(), 0.035);
  EXPECT_DOUBLE_EQ(defaults.FistStableSeconds(), 0.12);
  EXPECT_DOUBLE_EQ(defaults.TargetStableSeconds(), 0.08);
  EXPECT_DOUBLE_EQ(defaults.TrackingFreezeSeconds(), 0.3);
  EXPECT_DOUBLE_EQ(defaults.CooldownSeconds(), 0.25);
  EXPECT_DOUBLE_EQ(defaults.MaximumSampleAgeSeconds(), 0.1);
  EXPECT_DOUBLE_EQ(defaults.SourceExitRearmSeconds(), 0.15);
  struct Case {
    // A pointer to member lets one loop spoil each option in turn while the others keep their
    // valid defaults, so the exception can only come from the field under test.
    double GestureAttachOptions::Values::*field;
    const char* name;
  };
  const Case cases[] = {
      {&GestureAttachOptions::Values::MaximumTimingMotionMetres, "maximumTimingMotionMetres"},
      {&GestureAttachOptions::Values::FistStableSeconds, "fistStableSeconds"},
      {&GestureAttachOptions::Values::TargetStableSeconds, "targetStableSeconds"},
      {&GestureAttachOptions::Values::TrackingFreezeSeconds, "trackingFreezeSeconds"},
      {&GestureAttachOptions::Values::CooldownSeconds, "cooldownSeconds"},
      {&GestureAttachOptions::Values::MaximumSampleAgeSeconds, "maximumSampleAgeSeconds"},
      {&GestureAttachOptions::Values::SourceExitRearmSeconds, "sourceExitRearmSeconds"},
  };
  for (const auto& c : cases) {
    for (double bad : {0.0, -0.1, kNaN}) {
      GestureAttachOptions::Values v;
      v.*c.field = bad;
      try {
        // The braces matter: with parentheses this statement would declare a new variable named
        // `v` and never pass the spoiled values to the constructor.
        GestureAttachOptions{v};
        ADD_FAILURE() << c.name << " accepted " << bad;
      } catch (const engine::ArgumentOutOfRangeException& e) {
        // The exception text is the bare option name in camel case, so renaming an option's text
        // breaks this check.
        EXPECT_EQ(std::string(e.what()), c.name);
      }
    }
  }
}

TEST(GestureAttachFrameTest, BlankKeysBecomeAbsentAndTimingPointDefaultsToProxy) {
  auto f = Palm(R, 1.0);
  f.Sequence = 1;
  // Spaces alone count as blank just like the empty text in the next line; both must read as "no
  // key", or a blank string would pass for a real card or slot.
  f.ContactSource = "  ";
  f.DropTarget = "";
  f.ProxyPosition = {0.1, 0.2, 0.3};
  const GestureAttachFrame frame(f);
  EXPECT_FALSE(frame.ContactSource().has_value());
  EXPECT_FALSE(frame.DropTarget().has_value());
  EXPECT_FALSE(frame.HasExplicitTimingContactPosition());
  // Without a timing point of its own, a frame measures motion at the proxy position.
  EXPECT_EQ(frame.TimingContactPosition(), f.ProxyPosition);
  f.Sequence = 0;
  EXPECT_THROW(GestureAttachFrame{f}, engine::ArgumentOutOfRangeException);
}

TEST_F(AttachTest, OpenPalmAttachesAtThreeSecondsNotBefore) {
  const auto started = Feed(Palm(L, 1.0));
  ASSERT_EQ(started.Kind, Kind::TimingStarted);
  EXPECT_EQ(started.Snapshot.Phase, GestureAttachPhase::AttachTiming);
  EXPECT_EQ(started.Snapshot.Owner, L);
  EXPECT_EQ(started.Snapshot.Source, std::optional<std::string>("app:notes"));
  EXPECT_EQ(started.Snapshot.TransactionId, 1u);
  EXPECT_TRUE(started.Snapshot.SuppressesContentInput());

  // These frames keep the timing alive: one jump from 1.0 s to 3.99 s would be cancelled as an
  // observation gap before the progress could be read.
  FeedEvery(1.05, 3.95, [](double t) { return Palm(L, t); });
  const auto almost = Feed(Palm(L, 3.99));
  EXPECT_EQ(almost.Kind, Kind::None);
  // At 3.99 s the hold has lasted 2.99 of 3 seconds, a progress of about 0.997, so this frame sits
  // between the two bounds and must not attach yet.
  EXPECT_LT(almost.Snapshot.Progress, 1.0);
  EXPECT_GT(almost.Snapshot.Progress, 0.99);
  const auto attached = Feed(Palm(L, 4.0));
  EXPECT_EQ(attached.Kind, Kind::Attached);
  EXPECT_DOUBLE_EQ(attached.Snapshot.Progress, 1.0);
  EXPECT_EQ(attached.Snapshot.Phase, GestureAttachPhase::Holding);
}

TEST_F(AttachTest, TimingEndsOnTheFirstBrokenCondition) {
  struct Case {
    const char* name;
    // Each function damages an otherwise perfect palm frame. Where a case breaks two conditions at
    // once, the expected reason shows which check comes first: an unreliable pose is reported
    // ahead of an unobserved contact.
    void (*spoil)(GestureAttachFrame::Fields&);
    Cancel cancel;
    const char* reason;
  };
  const Case cases[] = {
      {"pose unobserved", [](auto& f) { f.PoseObservationValid = false; }, Cancel::Explicit, "HAND_POSE_UNRELIABLE"},
      {"contact unobserved", [](auto& f) { f.ContactObservationValid = false; f.PoseObservationValid = false; },
       Cancel::Explicit, "HAND_POSE_UNRELIABLE"},
      {"contact unobserved only", [](auto& f) { f.ContactObservationValid = false; }, Cancel::Explicit,
       "CONTACT_NOT_OBSERVED"},
      {"left the card", [](auto& f) { f.ContactSource.reset(); }, Cancel::Explicit, "CONTACT_LEFT_SURFACE"},
      {"other card", [](auto& f) { f.ContactSource = "app:mail"; }, Cancel::Explicit, "CONTACT_SOURCE_CHANGED"},
      {"palm closed", [](auto& f) { f.OpenPalm = false; }, Cancel::Explicit, "OPEN_PALM_LOST"},
      {"moved just over the limit", [](auto& f) { f.TimingContactPosition = GesturePoint{0.0351, 0, 0}; },
       Cancel::Explicit, "ATTACH_TIMING_MOVED"},
      {"tracking lost", [](auto& f) { f.Reliability = Rel::NotTracked; }, Cancel::TrackingLost, "TrackingLost"},
      {"system gesture", [](auto& f) { f.Reliability = Rel::SystemGesture; }, Cancel::SystemGesture, "SystemGesture"},
      {"conflicting pose", [](auto& f) { f.ClosedFist = true; }, Cancel::TrackingLost, "CONFLICTING_HAND_POSE"},
      {"NaN timing point", [](auto& f) { f.TimingContactPosition = GesturePoint{kNaN, 0, 0}; }, Cancel::TrackingLost,
       "INVALID_TIMING_CONTACT_POSITION"},
  };
  double t = 1.0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Feed(Palm(L, t)).Kind, Kind::TimingStarted);
    auto f = Palm(L, t + 0.5);
    // A good frame in between keeps the spoiled one, at t + 0.1, only 0.05 s after its
    // predecessor. Otherwise a gap could end the timing instead of the condition under test.
    Feed(Palm(L, t + 0.05));
    f.Time = t + 0.1;
    c.spoil(f);
    const auto ended = Feed(f);
    EXPECT_EQ(ended.Kind, Kind::TimingCancelled);
    EXPECT_EQ(ended.CancellationReason, c.cancel);
    EXPECT_EQ(ended.Reason, c.reason);
    EXPECT_EQ(ended.Snapshot.Phase, GestureAttachPhase::Cooldown);
    // The returned event still names the hand whose timing ended, while the controller itself has
    // already let go of it. Listeners must therefore take the owner from the event.
    EXPECT_EQ(ended.Snapshot.Owner, L);
    EXPECT_FALSE(controller.Snapshot().Owner.has_value());
    // Leave the pose so the next case starts clean.
    auto away = Palm(L, t + 0.5);
    // By now 0.4 s have passed since the cancellation, more than the 0.25 s cooldown, and the palm
    // is neither open nor on a card, so the hand rearms before the next case begins at t + 1.0.
    away.OpenPalm = false;
    away.ContactSource.reset();
    Feed(away);
    t += 1.0;
  }
}

TEST_F(AttachTest, TimingPointExactlyAtTheMotionLimitKeepsTiming) {
  ASSERT_EQ(Feed(Palm(L, 1.0)).Kind, Kind::TimingStarted);
  auto f = Palm(L, 1.05);
  // The limit is inclusive: 0.035 m from the starting point still counts as holding still, while
  // the 0.0351 m in the table above cancels.
  f.TimingContactPosition = GesturePoint{0.035, 0, 0};
  EXPECT_EQ(Feed(f).Kind, Kind::None);
  EXPECT_EQ(controller.Snapshot().Phase, GestureAttachPhase::AttachTiming);
}

TEST_F(AttachTest, ObservationGapsCancelTimingButOnlyLongOnesEndHolding) {
  ASSERT_EQ(Feed(Palm(L, 1.0)).Kind, Kind::TimingStarted);
  // 0.11 s after the previous frame, just past the 0.1 s that timing tolerates.
  const auto timingGap = Feed(Palm(L, 1.11));
  EXPECT_EQ(timingGap.Kind, Kind::TimingCancelled);
  EXPECT_EQ(timingGap.CancellationReason, Cancel::TrackingLost);
  EXPECT_EQ(timingGap.Reason, "ATTACH_OBSERVATION_GAP");

  controller = GestureAttachController();
  seq[0] = seq[1] = 0;
  AttachLeft();
  // A 0.2 s gap restarts the fist timer: a fist seen before the gap does not count.
  Feed(Fist(L, 4.05, "slot:left"));
  Feed(Fist(L, 4.1, "slot:left"));
  // Counted from 4.05 s the fist would be 0.25 s old here and would commit. The gap moves its
  // start to 4.3 s, so at 4.4 s it has lasted 0.10 s, short of 0.12 s, and 4.45 s is the first
  // frame that is late enough.
  EXPECT_EQ(Feed(Fist(L, 4.3, "slot:left")).Kind, Kind::None);
  EXPECT_EQ(Feed(Fist(L, 4.35, "slot:left")).Kind, Kind::None);
  EXPECT_EQ(Feed(Fist(L, 4.4, "slot:left")).Kind, Kind::None);
  EXPECT_EQ(Feed(Fist(L, 4.45, "slot:left")).Kind, Kind::Committed);

  controller = GestureAttachController();
  seq[0] = seq[1] = 0;
  // Attaching at 8.0 s instead of 4.0 s matters for the rounding: 4.3 - 4.0 comes out slightly
  // below 0.3 in doubles, and the gap would not reach the limit.
  AttachLeft(5.0);
  const auto holdGap = Feed(Palm(L, 8.3));  // 8.3 - 8.0 is not below 0.3 in doubles
  EXPECT_EQ(holdGap.Kind, Kind::RolledBack);
  EXPECT_EQ(holdGap.CancellationReason, Cancel::TrackingLossTimeout);
  EXPECT_EQ(holdGap.Reason, "HOLD_OBSERVATION_GAP");
}

TEST_F(AttachTest, CommitWaitsForBothTheFistAndTheTargetToSettle) {
  struct Case {
    const char* name;
    double targetFrom;  // offset after attach at which the target first shows
    double fistFrom;
    double commitAt;
  };
  const Case cases[] = {
      {"target seen long before the fist", 0.05, 0.2, 0.35},   // fist 0.12 after 0.2 (0.32 -> next frame 0.35)
      {"target first seen 0.05 s after the fist", 0.1, 0.05, 0.2},  // fist ok at 0.17, target ok at 0.18
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    controller = GestureAttachController();
    seq[0] = seq[1] = 0;
    AttachLeft();
    GestureAttachEvent last;
    for (int k = 1; k <= 12; ++k) {
      const double off = 0.05 * k;
      const double t = 4.0 + off;
      // The small tolerance is needed because products such as 0.05 * 3 don't land exactly on the
      // decimal value in the table; without it a phase could begin one frame late.
      auto f = off + 1e-9 >= c.fistFrom ? Fist(L, t, nullptr) : Palm(L, t);
      // No card is touched in any of these frames: once attached, the hold doesn't depend on
      // contact with the source.
      f.ContactSource.reset();
      if (off + 1e-9 >= c.targetFrom) f.DropTarget = "slot:left";
      last = Feed(f);
      // The frame that first shows the target must report the change at once, even though the
      // target still has to settle for 0.08 s before it can receive the card.
      if (std::abs(off - c.targetFrom) < 1e-9) {
        EXPECT_EQ(last.Kind, Kind::TargetChanged);
      }
      if (last.Kind == Kind::Committed) {
        EXPECT_NEAR(off, c.commitAt, 1e-9);
        break;
      }
    }
    // Catches a run that used up all twelve frames without a commit, since the loop then simply
    // ends.
    ASSERT_EQ(last.Kind, Kind::Committed);
    EXPECT_EQ(last.Reason, "");
    EXPECT_EQ(last.Snapshot.Phase, GestureAttachPhase::Cooldown);
    // The commit event carries both ends of the move, so a listener can carry it out although the
    // controller has already dropped its owner.
    EXPECT_EQ(last.Snapshot.Target, std::optional<std::string>("slot:left"));
    EXPECT_EQ(last.Snapshot.Source, std::optional<std::string>("app:notes"));
    EXPECT_FALSE(controller.Snapshot().Owner.has_value());
  }
}

TEST_F(AttachTest, FistWithoutTargetRollsBack) {
  AttachLeft();
  // The fist is 0.10 s old at 4.15 s and still unsettled, so the missing target has no effect yet.
  // At 4.2 s it is 0.15 s old and the hold is decided.
  FeedEvery(4.05, 4.15, [](double t) { return Fist(L, t, nullptr); });
  const auto ended = Feed(Fist(L, 4.2, nullptr));
  EXPECT_EQ(ended.Kind, Kind::RolledBack);
  EXPECT_EQ(ended.CancellationReason, Cancel::Explicit);
  EXPECT_EQ(ended.Reason, "DROP_TARGET_INVALID");
}

TEST_F(AttachTest, AfterAFistCommitTheHandMustOpenAndWaitTheCooldown) {
  AttachLeft();
  FeedEvery(4.05, 4.15, [](double t) { return Fist(L, t, "slot:left"); });
  ASSERT_EQ(Feed(Fist(L, 4.2, "slot:left")).Kind, Kind::Committed);
  // The commit at 4.2 s starts a cooldown that lasts until 4.45 s; during it this reason hides the
  // need to open the hand.
  EXPECT_EQ(controller.EligibilityFor(L), "COOLDOWN");
  EXPECT_EQ(controller.Snapshot().Phase, GestureAttachPhase::Cooldown);
  // Still a fist after the cooldown: only a pose exit rearms.
  FeedEvery(4.25, 4.5, [](double t) { return Fist(L, t, nullptr); });
  EXPECT_EQ(controller.EligibilityFor(L), "REARM_REQUIRES_POSE_EXIT");
  // Opening the hand is itself the pose exit, so the same frame both rearms it and starts the next
  // timing; no neutral frame is needed in between.
  const auto reopened = Feed(Palm(L, 4.55));
  EXPECT_EQ(reopened.Kind, Kind::TimingStarted);
  EXPECT_EQ(reopened.Snapshot.TransactionId, 2u);

  // Opening straight away still waits for the cooldown.
  controller = GestureAttachController();
  seq[0] = seq[1] = 0;
  AttachLeft();
  FeedEvery(4.05, 4.15, [](double t) { return Fist(L, t, "slot:left"); });
  ASSERT_EQ(Feed(Fist(L, 4.2, "slot:left")).Kind, Kind::Committed);
  // The hand has left the fist, but these frames end 0.20 s after the commit. The first palm at
  // 4.45 s, after the full 0.25 s, may start timing.
  EXPECT_EQ(FeedEvery(4.25, 4.4, [](double t) { return Palm(L, t); }).Kind, Kind::None);
  EXPECT_EQ(Feed(Palm(L, 4.45)).Kind, Kind::TimingStarted);
}

TEST_F(AttachTest, AfterAnOpenPalmCancelTheHandRearmsByPoseOrBySourceExit) {
  for (bool leaveSource : {true, false}) {
    SCOPED_TRACE(leaveSource ? "source exit" : "pose exit");
    controller = GestureAttachController();
    seq[0] = seq[1] = 0;
    ASSERT_EQ(Feed(Palm(L, 1.0)).Kind, Kind::TimingStarted);
    // Interrupting while the palm rests on the card leaves the hand in the very pose that would
    // start a new timing, which is what the rearm rule has to prevent.
    ASSERT_EQ(controller.Interrupt(Cancel::FocusLost, 1.0).Kind, Kind::TimingCancelled);
    // Open palm still on the card well past the cooldown: refused.
    EXPECT_EQ(FeedEvery(1.05, 1.5, [](double t) { return Palm(L, t); }).Kind, Kind::None);
    EXPECT_EQ(controller.EligibilityFor(L), "REARM_REQUIRES_POSE_OR_SOURCE_EXIT");
    if (leaveSource) {
      auto off = [](double t) {
        auto f = Palm(L, t);
        f.ContactSource.reset();
        return f;
      };
      FeedEvery(1.55, 1.65, off);
      // Off the card since 1.55 s, the hand has been away for only 0.10 s of the required 0.15 s.
      EXPECT_EQ(controller.EligibilityFor(L), "REARM_REQUIRES_POSE_OR_SOURCE_EXIT");
      Feed(off(1.7));  // 1.7 - 1.55 falls just short of 0.15 in doubles
      EXPECT_EQ(controller.EligibilityFor(L), "REARM_REQUIRES_POSE_OR_SOURCE_EXIT");
      // At 1.75 s the absence has lasted 0.20 s, which rearms the hand although the palm stayed
      // open throughout.
      Feed(off(1.75));
    } else {
      auto relaxed = Palm(L, 1.55);
      relaxed.OpenPalm = false;
      // One frame without the open palm is enough; unlike leaving the card, a change of pose has
      // no minimum duration.
      Feed(relaxed);
    }
    EXPECT_EQ(controller.EligibilityFor(L), "READY");
    EXPECT_EQ(Feed(Palm(L, 1.8)).Kind, Kind::TimingStarted);
  }
}

TEST_F(AttachTest, TheOtherHandIsIgnoredWhileATransactionRuns) {
  AttachLeft();
  // The right palm satisfies every condition for timing, so only the left hand's running
  // transaction can be what holds it back.
  EXPECT_EQ(Feed(Palm(R, 4.05)).Kind, Kind::None);
  EXPECT_EQ(controller.EligibilityFor(R), "OWNER_BUSY");
  EXPECT_EQ(controller.EligibilityFor(L), "OWNER_ACTIVE");
  // A value outside the two hands must throw instead of being used as an array index or answered
  // with a default.
  EXPECT_THROW((void)controller.EligibilityFor(static_cast<GestureHand>(3)), engine::ArgumentOutOfRangeException);
  // Bad data from the other hand is refused without touching the owner's transaction.
  auto bad = Palm(R, 4.1);
  bad.ProxyPosition = {kNaN, 0, 0};
  // The same kind of bad position freezes the card when it comes from the owner; from the other
  // hand it is only refused.
  EXPECT_EQ(Feed(bad).Kind, Kind::Rejected);
  EXPECT_EQ(controller.Snapshot().Phase, GestureAttachPhase::Holding);
}

TEST_F(AttachTest, TrackingLossFreezesAndEitherResumesOrTimesOut) {
  AttachLeft();
  auto lost = Palm(L, 4.05);
  lost.Reliability = Rel::NotTracked;
  const auto frozen = Feed(lost);
  EXPECT_EQ(frozen.Kind, Kind::Frozen);
  EXPECT_EQ(frozen.Reason, "TRACKING_TEMPORARILY_LOST");
  EXPECT_EQ(frozen.Snapshot.Phase, GestureAttachPhase::Frozen);
  // The freeze began at 4.05 s and is 0.25 s old, so the card stays frozen. The clock can advance
  // without a frame, which matters when a lost hand sends none.
  EXPECT_EQ(controller.AdvanceTime(4.3).Kind, Kind::None);
  auto back = Palm(L, 4.3);
  back.ProxyPosition = {0.2, 0.0, 0.0};
  back.DropTarget = "slot:right";
  const auto resumed = Feed(back);
  EXPECT_EQ(resumed.Kind, Kind::Resumed);
  // Returning over a slot resumes straight into the preview, with the proxy at the hand's new
  // place instead of where tracking was lost.
  EXPECT_EQ(resumed.Snapshot.Phase, GestureAttachPhase::TargetPreview);
  EXPECT_EQ(resumed.Snapshot.ProxyPosition, back.ProxyPosition);

  lost.Time = 4.35;
  ASSERT_EQ(Feed(lost).Kind, Kind::Frozen);
  // The limit is inclusive and counts from the second freeze at 4.35 s; the earlier one, which
  // ended in a resume, adds nothing to it.
  const auto timedOut = controller.AdvanceTime(4.35 + 0.3);
  EXPECT_EQ(timedOut.Kind, Kind::RolledBack);
  EXPECT_EQ(timedOut.CancellationReason, Cancel::TrackingLossTimeout);
  EXPECT_EQ(timedOut.Reason, "TrackingLossTimeout");
  // The clock already stands at about 4.65 s, and time may not run backwards.
  EXPECT_EQ(controller.AdvanceTime(4.0).Reason, "INVALID_TIME");
}

TEST_F(AttachTest, BadOwnerProxyDataFreezesTheHeldCard) {
  AttachLeft();
  auto bad = Palm(L, 4.05);
  bad.ProxyPosition = {0.0, kNaN, 0.0};
  const auto frozen = Feed(bad);
  EXPECT_EQ(frozen.Kind, Kind::Frozen);
  EXPECT_EQ(frozen.Reason, "INVALID_PROXY_POSITION");
  // One good frame within the 0.3 s allowance is enough to resume, so a single corrupt sample
  // doesn't cost the user the held card.
  EXPECT_EQ(Feed(Palm(L, 4.1)).Kind, Kind::Resumed);
}

TEST_F(AttachTest, SetContextRollsBackOnANewEpochAndRefusesZeroStamps) {
  AttachLeft();
  const auto refused = controller.SetContext(0, 1, 4.05);
  EXPECT_EQ(refused.Kind, Kind::Rejected);
  EXPECT_EQ(refused.Reason, "INVALID_CONTEXT");
  // A refused context must leave the hold untouched, so bad stamps can't make the card drop.
  EXPECT_EQ(controller.Snapshot().Phase, GestureAttachPhase::Holding);
  EXPECT_EQ(controller.SetContext(1, 1, 4.05).Kind, Kind::None);

  // Only the epoch differs from the accepted context, and that ends the hold: the positions
  // gathered so far belong to the old calibration.
  const auto ended = controller.SetContext(1, 2, 4.05);
  EXPECT_EQ(ended.Kind, Kind::RolledBack);
  EXPECT_EQ(ended.CancellationReason, Cancel::CalibrationChanged);
  EXPECT_EQ(ended.Reason, "CalibrationChanged");
  // With no transaction running a new revision has nothing to cancel, so it is stored without an
  // event.
  EXPECT_EQ(controller.SetContext(7, 2, 4.1).Kind, Kind::None);
  // The new stamps mark the next transaction.
  auto relax = Palm(L, 4.35);
  // 0.30 s after the rollback the cooldown is over, and closing the palm rearms the hand for the
  // frame at 4.4 s.
  relax.OpenPalm = false;
  Feed(relax);
  const auto next = Feed(Palm(L, 4.4));
  ASSERT_EQ(next.Kind, Kind::TimingStarted);
  EXPECT_EQ(next.Snapshot.WorkspaceRevision, 7u);
  EXPECT_EQ(next.Snapshot.CalibrationEpoch, 2u);
  // A changed revision ends a transaction too, but as an explicit cancellation, so listeners can
  // tell it from a recalibration.
  const auto revisionOnly = controller.SetContext(8, 2, 4.4);
  EXPECT_EQ(revisionOnly.Kind, Kind::TimingCancelled);
  EXPECT_EQ(revisionOnly.CancellationReason, Cancel::Explicit);
}

TEST_F(AttachTest, BadFrameTimesAreRejectedWithoutChangingAnything) {
  ASSERT_EQ(Feed(Palm(L, 1.0)).Kind, Kind::TimingStarted);
  struct Case {
    const char* name;
    double frameTime, now;
    const char* reason;
  };
  const Case cases[] = {
      {"now before frame", 1.05, 1.04, "INVALID_FRAME_TIME"},
      {"NaN now", 1.05, kNaN, "INVALID_FRAME_TIME"},
      {"now before clock", 0.95, 0.98, "INVALID_FRAME_TIME"},
      {"expired", 1.05, 1.16, "EXPIRED_FRAME"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = Palm(L, c.frameTime);
    // The next number is used without advancing the counter, since a rejected frame must not use
    // it up; the frame fed after the loop carries the same one.
    f.Sequence = seq[0] + 1;
    const auto e = controller.Update(GestureAttachFrame(f), c.now);
    EXPECT_EQ(e.Kind, Kind::Rejected);
    EXPECT_EQ(e.Reason, c.reason);
  }
  EXPECT_EQ(controller.Update(nullptr, 1.05).Reason, "FRAME_MISSING");
  // The same sequence is still accepted afterwards.
  EXPECT_EQ(Feed(Palm(L, 1.05)).Kind, Kind::None);
  auto stale = Palm(L, 1.1);
  // Repeats the last accepted number with a newer time, so only the sequence can be the reason for
  // the refusal.
  stale.Sequence = seq[0];
  EXPECT_EQ(controller.Update(GestureAttachFrame(stale), 1.1).Reason, "STALE_TRACKING_SAMPLE");
}

// One snapshot record kept by a caller and refilled after every event, and the bare phase and
// owner, must read as the fresh snapshot through a whole transaction and the next one: texts long
// enough for the heap appear, change and go away.
TEST_F(AttachTest, AKeptSnapshotAndTheBarePhaseAndOwnerFollowEveryChange) {
  constexpr const char* kSource = "app:a-source-key-long-enough-for-the-heap";
  constexpr const char* kOther = "app:another-source-key-long-enough-for-the-heap";
  constexpr const char* kTarget = "slot:a-drop-target-long-enough-for-the-heap";
  GestureAttachSnapshot kept;
  // Filled with wrong values on purpose: before any frame there is no source, target or owner, so
  // a refill that skips absent fields would leave these behind and fail the first check.
  kept.Source = "stale-source-text-left-over-from-elsewhere";
  kept.Target = "stale-target-text-left-over-from-elsewhere";
  kept.Owner = R;
  kept.TransactionId = 99;
  std::vector<GestureAttachPhase> phases;
  const auto check = [&](const char* step) {
    SCOPED_TRACE(step);
    // The snapshot returned by value serves as the reference for both the refilled record and the
    // single getters.
    const GestureAttachSnapshot truth = controller.Snapshot();
    controller.Snapshot(kept);
    EXPECT_EQ(kept.Phase, truth.Phase);
    EXPECT_EQ(kept.Owner, truth.Owner);
    EXPECT_EQ(kept.Source, truth.Source);
    EXPECT_EQ(kept.Target, truth.Target);
    EXPECT_EQ(kept.Progress, truth.Progress);
    EXPECT_EQ(kept.ProxyPosition, truth.ProxyPosition);
    EXPECT_EQ(kept.TransactionId, truth.TransactionId);
    EXPECT_EQ(kept.WorkspaceRevision, truth.WorkspaceRevision);
    EXPECT_EQ(kept.CalibrationEpoch, truth.CalibrationEpoch);
    EXPECT_EQ(controller.Phase(), truth.Phase);
    EXPECT_EQ(controller.Owner(), truth.Owner);
    phases.push_back(truth.Phase);
  };
  const auto palm = [](const char* source) {
    return [source](double t) {
      auto f = Palm(L, t);
      f.ContactSource = source;
      return f;
    };
  };
  check("before any frame");
  // The added 1e-9 admits the last frame even if repeated addition has drifted slightly past 4.0;
  // the loops below do the same.
  for (double t = 1.0; t <= 4.0 + 1e-9; t += 0.05) {
    Feed(palm(kSource)(t));
    check("timing, then holding");
  }
  for (double t = 4.05; t <= 4.5 + 1e-9; t += 0.05) {
    Feed(Fist(L, t, kTarget));
    check("fist over a target, then committed");
  }
  for (double t = 4.55; t <= 5.5 + 1e-9; t += 0.05) {
    auto f = Fist(L, t, nullptr);
    // Neither palm nor fist: this is the pose exit that lets the left hand start again after its
    // commit.
    f.ClosedFist = false;
    Feed(f);
    check("released, cooling down");
  }
  // These frames span 3.45 s, enough for the second timing to run its full three seconds and
  // replace the first source text with one of another length.
  for (double t = 5.55; t <= 9.0 + 1e-9; t += 0.05) {
    Feed(palm(kOther)(t));
    check("a second transaction on another source");
  }
  // Without this the checks above would also pass in a run that never left idle.
  for (const auto phase : {GestureAttachPhase::Idle, GestureAttachPhase::AttachTiming, GestureAttachPhase::Holding,
                           GestureAttachPhase::Cooldown}) {
    EXPECT_NE(std::find(phases.begin(), phases.end(), phase), phases.end()) << "the run never reached a phase";
  }
}

}  // namespace
}  // namespace oxu
