/*
 * Checks a recogniser that turns timed hand frames into scroll events, and the reasons it gives
 * when it refuses, pauses or ends a sweep. Feed numbers a frame per hand and uses its time as the
 * clock; the result carries an event, a delta and a snapshot. A sweep goes from contact candidate
 * through a source-dependent dead zone to sweeping, then waits for the hand to leave the surface
 * before it can start again. The fixture keeps one recogniser between frames, so order and times
 * matter, and table cases reset it.
 */
#include "gestures/scroll/gesture_scroll_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/base/errors.h"

namespace oxu {
namespace {

using Kind = GestureScrollEventKind;
using Term = GestureScrollTermination;
constexpr GestureHand L = GestureHand::Left;
constexpr GestureHand R = GestureHand::Right;

// A reliable relaxed hand touching a page whose scroll axis is world up; `y` moves the wrist along it.
GestureScrollFrame::Fields Touch(GestureHand hand, double t, double y, const char* source = "content:page") {
  // The three directions for head-turn compensation, the secondary axis and the motion point stay
  // unset, so tests that need them must fill them in. A null source means the hand touches
  // nothing. The sequence is left for the caller, because a repeated number is refused.
  GestureScrollFrame::Fields f;
  f.Hand = hand;
  f.Time = t;
  if (source) f.ContactSource = source;
  f.RawWrist = {0.0, y, 0.4};
  f.SurfaceOrigin = {0.0, 0.0, 0.45};
  f.SurfaceAxis = {0.0, 1.0, 0.0};
  f.ContactObservationValid = f.PoseObservationValid = f.GesturePoseKnown = true;
  f.CapturedSourceValid = f.FrameStable = true;
  f.SourceGeometryEpoch = f.WorkspaceRevision = 1;
  return f;
}

class ScrollTest : public ::testing::Test {
 protected:
  GestureScrollResult Feed(GestureScrollFrame::Fields f) {
    // Each hand has its own count, so frames of the two hands can be interleaved. Because the
    // frame's time doubles as the clock, frames fed here have an age of zero; expiry and clock
    // regression need a direct Update call.
    f.Sequence = ++seq[HandIndex(f.Hand)];
    return scroll.Update(GestureScrollFrame(f), f.Time);
  }
  // Left hand touches at y = 0 at t = 1 and sweeps to `y` by t = 1.05.
  GestureScrollResult Sweep(double y, const char* source = "content:page") {
    // The first contact only fixes the point travel is measured from. The second frame then
    // decides: on a page 0.02 m of travel exceeds the 0.012 m dead zone and starts with a delta of
    // 0.008 m.
    EXPECT_EQ(Feed(Touch(L, 1.0, 0.0, source)).Reason, "CONTACT_CANDIDATE");
    return Feed(Touch(L, 1.05, y, source));
  }
  void Reset() {
    // The recogniser and the counts must restart together. Counts set to zero under an old
    // recogniser would hand it sequence numbers it has already seen, which it refuses as stale.
    scroll = GestureScrollController();
    seq[0] = seq[1] = 0;
  }
  GestureScrollController scroll;
  std::uint64_t seq[2] = {0, 0};
};

TEST_F(ScrollTest, DeadZoneDependsOnTheSource) {
  struct Case {
    const char* source;
    double sweep;
    Kind kind;
    double delta;
  };
  // The start event pays out only what lies beyond the dead zone, so 0.013 m on a page gives 0.001
  // m and the content does not leap by the full travel. The picker needs 0.025 m, so its 0.024 m
  // sweep, ample for a page, does nothing.
  const Case cases[] = {
      {"content:page", 0.011, Kind::None, 0.0},      {"content:page", 0.013, Kind::Started, 0.001},
      {"content:page", -0.013, Kind::Started, -0.001}, {"background:list", 0.013, Kind::Started, 0.001},
      {"picker:tabs", 0.024, Kind::None, 0.0},       {"picker:tabs", 0.026, Kind::Started, 0.001},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " " + std::to_string(c.sweep));
    Reset();
    const auto r = Sweep(c.sweep, c.source);
    EXPECT_EQ(r.Kind, c.kind);
    if (c.kind == Kind::None) {
      EXPECT_EQ(r.Reason, "BELOW_SCROLL_DEADZONE");
      EXPECT_FALSE(r.Snapshot.IsActive());
    } else {
      EXPECT_EQ(r.Reason, "NATURAL_SWEEP");
      EXPECT_NEAR(r.DeltaMetres, c.delta, 1e-12);
      EXPECT_EQ(r.DirectionLocked(), c.sweep > 0 ? 1 : -1);
      EXPECT_EQ(r.Owner(), L);
      EXPECT_TRUE(r.SuppressTap);
      EXPECT_TRUE(r.SuppressAttach);
    }
  }
}

TEST_F(ScrollTest, HeadAndHeadLockedPanelMovingTogetherScrollNothing) {
  ASSERT_EQ(Feed(Touch(L, 1.0, 0.0)).Reason, "CONTACT_CANDIDATE");
  for (int k = 1; k <= 5; ++k) {
    auto f = Touch(L, 1.0 + 0.05 * k, 0.01 * k);
    // By the last pass the wrist has risen 0.05 m in the world, about four times the page dead
    // zone, yet nothing has moved relative to the panel. Head and panel rise equally, so these
    // frames do not tell which of the two the travel is measured against.
    f.HeadPosition.Y = 0.01 * k;
    f.SurfaceOrigin.Y = 0.01 * k;
    EXPECT_EQ(Feed(f).Reason, "BELOW_SCROLL_DEADZONE") << k;
  }
  // Moving the finger alone against that panel does scroll.
  auto f = Touch(L, 1.3, 0.07);
  f.HeadPosition.Y = f.SurfaceOrigin.Y = 0.05;
  const auto r = Feed(f);
  EXPECT_EQ(r.Kind, Kind::Started);
  EXPECT_NEAR(r.DeltaMetres, 0.02 - 0.012, 1e-12);
}

TEST_F(ScrollTest, OnAPageAFingerCarriedByAHeadTurnScrollsNothing) {
  // The finger rides 0.4 m in front of the eyes while the head pitches up; without the head basis this
  // would read as 2 cm of upward sweep.
  auto carried = [](double t, double pitch, double extraRise) {
    auto f = Touch(L, t, 0.0);
    // Forward and up turn together and stay perpendicular, which compensation requires. A pitch of
    // 0.05 lifts the wrist by 0.4 * sin(0.05), about 0.02 m.
    f.HeadForward = GesturePoint{0.0, std::sin(pitch), std::cos(pitch)};
    f.HeadUp = GesturePoint{0.0, std::cos(pitch), -std::sin(pitch)};
    f.SurfaceRight = GesturePoint{1.0, 0.0, 0.0};
    f.RawWrist = {0.0, 0.4 * std::sin(pitch) + extraRise, 0.4 * std::cos(pitch)};
    return f;
  };
  ASSERT_EQ(Feed(carried(1.0, 0.0, 0.0)).Reason, "CONTACT_CANDIDATE");
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(Feed(carried(1.0 + 0.05 * k, 0.01 * k, 0.0)).Reason, "BELOW_SCROLL_DEADZONE") << k;
  }
  // The wrist is now about 0.04 m up, and only the 0.02 m it rose beyond the head turn counts.
  // That rise is measured along the surface axis: along the tilted head up it would be about
  // 0.019975 m, well outside the tolerance.
  const auto r = Feed(carried(1.3, 0.05, 0.02));
  EXPECT_EQ(r.Kind, Kind::Started);
  EXPECT_NEAR(r.DeltaMetres, 0.02 - 0.012, 1e-9);
}

TEST_F(ScrollTest, CompensationNeedsAllThreeDirectionsPerpendicularAsGiven) {
  struct Case {
    const char* name;
    GesturePoint forward, up;
    std::optional<GesturePoint> right;
    const char* reason;
  };
  // The check works on dot products of the vectors as given. A product of 0.001 passes, as in the
  // third case, while 2 * 0.0006 = 0.0012 fails, and so does 0.0015 for the surface right against
  // the axis. Normalising first would about halve both and let them through.
  const Case cases[] = {
      {"unit and perpendicular", {0, 0, 1}, {0, 1, 0}, GesturePoint{1, 0, 0}, "CONTACT_CANDIDATE"},
      {"long but perpendicular", {0, 0, 2}, {0, 3, 0}, GesturePoint{4, 0, 0}, "CONTACT_CANDIDATE"},
      {"head directions at the limit", {0, 0, 1}, {0, 1, 0.001}, GesturePoint{1, 0, 0}, "CONTACT_CANDIDATE"},
      // 0.0006 apart once normalised, but the product of the given directions is 0.0012.
      {"long head forward slightly off", {0, 0, 2}, {0, 1, 0.0006}, GesturePoint{1, 0, 0},
       "INVALID_MOTION_REFERENCE"},
      {"long surface right slightly off the axis", {0, 0, 1}, {0, 1, 0}, GesturePoint{2, 0.0015, 0},
       "INVALID_MOTION_REFERENCE"},
      {"no surface right", {0, 0, 1}, {0, 1, 0}, std::nullopt, "INVALID_MOTION_REFERENCE"},
      {"zero head forward", {0, 0, 0}, {0, 1, 0}, GesturePoint{1, 0, 0}, "INVALID_MOTION_REFERENCE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    auto f = Touch(L, 1.0, 0.0);
    f.HeadForward = c.forward;
    f.HeadUp = c.up;
    f.SurfaceRight = c.right;
    const auto r = Feed(f);
    EXPECT_EQ(r.Reason, c.reason);
    EXPECT_EQ(r.Kind, std::string(c.reason) == "CONTACT_CANDIDATE" ? Kind::None : Kind::Rejected);
  }
}

TEST_F(ScrollTest, PickerSweepOnlyAdvancesAndEndsOnAReturn) {
  // The return limit is 0.003 m measured from the furthest point reached, so from 0.05 m a step
  // back of 0.004 ends the sweep and 0.002 only pauses it.
  for (double back : {0.004, 0.002}) {
    SCOPED_TRACE(back);
    Reset();
    ASSERT_EQ(Sweep(0.03, "picker:tabs").Kind, Kind::Started);
    const auto ahead = Feed(Touch(L, 1.1, 0.05, "picker:tabs"));
    ASSERT_EQ(ahead.Kind, Kind::Delta);
    EXPECT_NEAR(ahead.DeltaMetres, 0.02, 1e-12);
    const auto r = Feed(Touch(L, 1.15, 0.05 - back, "picker:tabs"));
    if (back > 0.003) {
      EXPECT_EQ(r.Kind, Kind::Ended);
      EXPECT_EQ(r.Termination, Term::ReliableReturn);
      EXPECT_EQ(r.Reason, "RETURN_MOTION");
      EXPECT_FALSE(r.CanStartInertia());
    } else {
      EXPECT_EQ(r.Kind, Kind::None);
      EXPECT_EQ(r.Reason, "SWEEP_PAUSED");
      // Moving on past the old peak pays out only the new distance.
      const auto again = Feed(Touch(L, 1.2, 0.055, "picker:tabs"));
      EXPECT_EQ(again.Kind, Kind::Delta);
      // From the peak at 0.05 to 0.055 is 0.005; counting from the pause at 0.048 would pay 0.007
      // and repeat distance already scrolled.
      EXPECT_NEAR(again.DeltaMetres, 0.005, 1e-12);
    }
  }
}

TEST_F(ScrollTest, PageSweepFollowsReversalsAndIgnoresTinyMotion) {
  ASSERT_EQ(Sweep(0.02).Kind, Kind::Started);
  // A page has no peak to defend: a step back that would end a picker sweep scrolls the other way
  // here and flips the locked direction.
  const auto back = Feed(Touch(L, 1.1, 0.01));
  EXPECT_EQ(back.Kind, Kind::Delta);
  EXPECT_NEAR(back.DeltaMetres, -0.01, 1e-12);
  EXPECT_EQ(back.DirectionLocked(), -1);
  const auto micro = Feed(Touch(L, 1.15, 0.01 + 0.00003));
  EXPECT_EQ(micro.Reason, "SWEEP_MICRO_MOTION");
  EXPECT_EQ(micro.Kind, Kind::None);
  // The wrist stands where the micro motion left it, so the reason changes from micro motion to
  // paused: motion is judged from frame to frame, not from the last delta paid out.
  const auto still = Feed(Touch(L, 1.2, 0.01 + 0.00003));
  EXPECT_EQ(still.Reason, "SWEEP_PAUSED");
}

TEST_F(ScrollTest, LiftingOffEndsWithInertiaThenTheHandMustStayOffBeforeRestarting) {
  ASSERT_EQ(Sweep(0.02).Kind, Kind::Started);
  const auto lifted = Feed(Touch(L, 1.1, 0.03, nullptr));
  EXPECT_EQ(lifted.Kind, Kind::Ended);
  EXPECT_TRUE(lifted.CanStartInertia());
  EXPECT_EQ(lifted.Reason, "CONTACT_LEFT_SURFACE");
  EXPECT_EQ(lifted.Phase(), GestureScrollPhase::ReturnWait);
  // The wrist rose 0.01 m more in the lift-off frame, but motion without contact is not scrolled.
  EXPECT_EQ(lifted.DeltaMetres, 0.0);
  // Off at 1.15 and 1.25, back on at 1.3 (restarts the exit), off from 1.35 to 1.5.
  EXPECT_EQ(Feed(Touch(L, 1.15, 0.03, nullptr)).Reason, "RETURN_REQUIRES_SURFACE_EXIT");
  EXPECT_EQ(Feed(Touch(L, 1.25, 0.03, nullptr)).Reason, "RETURN_REQUIRES_SURFACE_EXIT");
  EXPECT_EQ(Feed(Touch(L, 1.3, 0.03)).Reason, "RETURN_REQUIRES_SURFACE_EXIT");
  EXPECT_EQ(Feed(Touch(L, 1.35, 0.03, nullptr)).Reason, "RETURN_REQUIRES_SURFACE_EXIT");
  EXPECT_EQ(Feed(Touch(L, 1.45, 0.03, nullptr)).Reason, "RETURN_REQUIRES_SURFACE_EXIT");
  // Counting from 1.35, 0.10 s off the surface was too short at 1.45 and 0.15 s is enough at 1.5.
  // The touch at 1.3 wiped out the time gathered before it.
  const auto rearmed = Feed(Touch(L, 1.5, 0.03, nullptr));
  EXPECT_EQ(rearmed.Kind, Kind::Rearmed);
  EXPECT_FALSE(rearmed.SuppressTap);
  EXPECT_EQ(Feed(Touch(L, 1.55, 0.03)).Reason, "CONTACT_CANDIDATE");
}

TEST_F(ScrollTest, RearmAlsoWaitsOutTheCooldownFromTheEnd) {
  for (bool interrupted : {false, true}) {
    SCOPED_TRACE(interrupted ? "interrupted" : "lifted off");
    Reset();
    ASSERT_EQ(Sweep(0.02).Kind, Kind::Started);
    // The sweep ends at 1.1, so the cooldown runs until 1.35.
    if (interrupted) {
      // Interrupt is given no time, so the extra frame makes both endings fall at 1.1 and lets
      // them share the times below.
      ASSERT_EQ(Feed(Touch(L, 1.1, 0.03)).Kind, Kind::Delta);
      ASSERT_EQ(scroll.Interrupt("RAY_SOURCE_OWNS_HAND").Kind, Kind::Cancelled);
    } else {
      ASSERT_EQ(Feed(Touch(L, 1.1, 0.03, nullptr)).Kind, Kind::Ended);
    }
    // Off every source from 1.15: the exit is stable by 1.3, the cooldown only ends at 1.35.
    for (double t : {1.15, 1.2, 1.25, 1.3}) {
      EXPECT_EQ(Feed(Touch(L, t, 0.03, nullptr)).Reason, "RETURN_REQUIRES_SURFACE_EXIT") << t;
    }
    EXPECT_EQ(Feed(Touch(L, 1.35, 0.03, nullptr)).Kind, Kind::Rearmed);
  }
}

TEST_F(ScrollTest, OtherHandIsBusyAndAFistCancels) {
  ASSERT_EQ(Sweep(0.02).Kind, Kind::Started);
  // The refused hand touches the same page, so its tap and attach are held back too; otherwise it
  // could act on content that the left hand is scrolling.
  const auto busy = Feed(Touch(R, 1.05, 0.0));
  EXPECT_EQ(busy.Reason, "SCROLL_OWNER_BUSY");
  EXPECT_TRUE(busy.SuppressTap);
  EXPECT_TRUE(busy.SuppressAttach);
  auto fist = Touch(L, 1.1, 0.02);
  fist.ClosedFist = true;
  const auto r = Feed(fist);
  EXPECT_EQ(r.Kind, Kind::Cancelled);
  EXPECT_EQ(r.Reason, "CLOSED_FIST");
  EXPECT_EQ(r.Termination, Term::AbnormalCancellation);
  EXPECT_FALSE(scroll.Snapshot().IsActive());
}

// The bare phase and shown source answer what a snapshot would, whichever hand it describes: the
// owner, the last hand, or the other hand while only it is a candidate.
TEST_F(ScrollTest, ThePhaseAndShownSourceReadAsTheSnapshot) {
  struct Frame {
    GestureHand hand;
    double t;
    double y;
    const char* source;
  };
  // The left hand lifts at 1.05 while the right stays a candidate on another source, which covers
  // the other-hand case. Later frames add a sweep, a refused second hand, the lift-off and the
  // wait after it.
  const Frame frames[] = {
      {L, 1.0, 0.0, "content:page"},    {R, 1.0, 0.0, "picker:tabs"},   {L, 1.05, 0.0, nullptr},
      {R, 1.05, 0.0, "picker:tabs"},    {L, 1.1, 0.0, "content:page"},  {L, 1.15, 0.02, "content:page"},
      {R, 1.15, 0.0, "content:other"},  {L, 1.2, 0.03, nullptr},        {L, 1.25, 0.03, nullptr},
      {R, 1.25, 0.0, nullptr},          {L, 1.6, 0.03, nullptr},        {R, 1.6, 0.0, "content:other"},
  };
  std::vector<GestureScrollPhase> phases;
  const auto check = [&](const char* step) {
    const GestureScrollSnapshot truth = scroll.Snapshot();
    EXPECT_EQ(scroll.Phase(), truth.Phase) << step;
    EXPECT_EQ(scroll.ShownSource(), truth.Source) << step;
    phases.push_back(truth.Phase);
  };
  check("before any frame");
  for (const auto& f : frames) {
    Feed(Touch(f.hand, f.t, f.y, f.source));
    check(f.source ? f.source : "off");
  }
  (void)scroll.Interrupt("RAY_SOURCE_OWNS_HAND");
  check("interrupted");
  for (const auto phase : {GestureScrollPhase::Idle, GestureScrollPhase::ContactCandidate, GestureScrollPhase::Sweeping,
                           GestureScrollPhase::ReturnWait}) {
    EXPECT_NE(std::find(phases.begin(), phases.end(), phase), phases.end()) << "the run never reached a phase";
  }
}

TEST_F(ScrollTest, ChangingTheMotionPointKeepsTheTravelWithoutAJump) {
  ASSERT_EQ(Sweep(0.02).Kind, Kind::Started);
  auto tip = Touch(L, 1.1, 0.02);
  // Switching from wrist to fingertip would read as 0.08 m of sweep if the old starting point were
  // kept. The frame that switches therefore reports the change, and the next one scrolls by the
  // fingertip's own 0.005 m.
  tip.RawMotionPoint = GesturePoint{0.0, 0.1, 0.42};  // the fingertip sits 8 cm above the wrist
  tip.MotionPointIdentity = "index-tip";
  EXPECT_EQ(Feed(tip).Reason, "MOTION_POINT_CHANGED");
  tip.Time = 1.15;
  tip.RawWrist.Y = 0.025;
  tip.RawMotionPoint->Y = 0.105;
  const auto r = Feed(tip);
  EXPECT_EQ(r.Kind, Kind::Delta);
  EXPECT_NEAR(r.DeltaMetres, 0.005, 1e-12);
  // Travel counts from the first contact, dead zone included: 0.02 m by wrist plus 0.005 m by
  // fingertip. The deltas paid out add up to only 0.008 + 0.005 = 0.013 m.
  EXPECT_NEAR(r.Snapshot.TravelMetres, 0.025, 1e-12);
}

TEST_F(ScrollTest, InterruptAndRevisionChangeEndTheSweep) {
  ASSERT_EQ(Sweep(0.02).Kind, Kind::Started);
  const auto r = scroll.Interrupt();
  EXPECT_EQ(r.Kind, Kind::Cancelled);
  EXPECT_EQ(r.Reason, "CONTEXT_CHANGED");
  EXPECT_EQ(r.Termination, Term::AbnormalCancellation);
  // The snapshot still names the source that was being scrolled, so the caller can tell which
  // content to stop.
  EXPECT_EQ(r.Snapshot.Source, std::optional<std::string>("content:page"));
  // The hand has not left the page, so an interruption does not let it start again in place.
  EXPECT_EQ(Feed(Touch(L, 1.1, 0.02)).Reason, "RETURN_REQUIRES_SURFACE_EXIT");
  EXPECT_EQ(scroll.Interrupt("INPUT_RELEASED").Kind, Kind::None);

  Reset();
  ASSERT_EQ(Sweep(0.02).Kind, Kind::Started);
  // The frame comes from the hand that is not scrolling; a new workspace revision ends the other
  // hand's sweep all the same.
  auto committed = Touch(R, 1.1, 0.0);
  committed.WorkspaceRevision = 2;
  const auto changed = Feed(committed);
  EXPECT_EQ(changed.Kind, Kind::Cancelled);
  EXPECT_EQ(changed.Reason, "WORKSPACE_REVISION_CHANGED");
}

TEST_F(ScrollTest, InvalidFramesAndOptions) {
  auto f = Touch(L, 1.0, 0.0);
  f.Sequence = 1;
  f.MotionPointIdentity = " ";
  EXPECT_THROW(GestureScrollFrame{f}, engine::ArgumentException);
  GestureScrollOptions::Values v;
  v.StartDistanceMetres = 0.007;
  EXPECT_THROW(GestureScrollOptions{v}, engine::ArgumentOutOfRangeException);

  struct Case {
    const char* name;
    void (*spoil)(GestureScrollFrame::Fields&);
    Kind kind;
    const char* reason;
  };
  // In this table Cancelled marks a well-formed frame on which the sweep cannot continue, and
  // Rejected marks one that is contradictory or unusable in itself. Both stop the running sweep,
  // so the checks on termination, tap and activity are the same for either.
  const Case cases[] = {
      {"unreliable", [](auto& g) { g.Reliability = HandTrackingReliability::NotTracked; }, Kind::Cancelled,
       "TRACKING_UNRELIABLE"},
      {"blocked", [](auto& g) { g.Blocked = true; }, Kind::Cancelled, "INPUT_BLOCKED"},
      {"zero axis", [](auto& g) { g.SurfaceAxis = {}; }, Kind::Rejected, "INVALID_GEOMETRY"},
      {"open palm and fist", [](auto& g) { g.OpenPalm = g.ClosedFist = true; }, Kind::Rejected,
       "CONFLICTING_HAND_POSE"},
      {"compensation without a head up", [](auto& g) { g.HeadForward = GesturePoint{0, 0, 1}; }, Kind::Rejected,
       "INVALID_MOTION_REFERENCE"},
      {"jump", [](auto& g) { g.RawWrist.Y = 0.2; }, Kind::Cancelled, "HAND_SAMPLE_JUMP"},
      {"axis turned", [](auto& g) { g.SurfaceAxis = {0.0, 1.0, 0.1}; }, Kind::Cancelled, "SURFACE_AXIS_CHANGED"},
      // What the routing marks invalid or implausible, in the order checked.
      {"contact not observed", [](auto& g) { g.ContactObservationValid = false; }, Kind::Cancelled,
       "CONTACT_NOT_OBSERVED"},
      {"pose not observed", [](auto& g) { g.PoseObservationValid = false; }, Kind::Cancelled, "POSE_NOT_OBSERVED"},
      {"head turned from the reference", [](auto& g) { g.FrameStable = false; }, Kind::Cancelled,
       "REFERENCE_UNSTABLE"},
      {"contact checked before the reference",
       [](auto& g) { g.ContactObservationValid = g.FrameStable = false; }, Kind::Cancelled, "CONTACT_NOT_OBSERVED"},
      {"captured source gone", [](auto& g) { g.CapturedSourceValid = false; }, Kind::Cancelled, "SOURCE_INVALID"},
      {"geometry epoch advanced", [](auto& g) { g.SourceGeometryEpoch = 2; }, Kind::Cancelled,
       "SOURCE_OR_GEOMETRY_CHANGED"},
      {"another source", [](auto& g) { g.ContactSource = "content:other"; }, Kind::Cancelled,
       "SOURCE_OR_GEOMETRY_CHANGED"},
      {"non-finite wrist", [](auto& g) { g.RawWrist.Y = std::nan(""); }, Kind::Rejected, "INVALID_GEOMETRY"},
      {"wrist jumps just over 0.15 m", [](auto& g) { g.RawWrist.Z += 0.1501; }, Kind::Cancelled, "HAND_SAMPLE_JUMP"},
      {"motion point jumps just over 0.15 m",
       [](auto& g) {
         // The wrist moves only 0.005 m here, so its own jump limit is not met and the motion
         // point's limit has to catch the sample.
         g.RawMotionPoint = g.RawWrist;
         g.MotionPointIdentity = "wrist";
         g.RawMotionPoint->Z += 0.1501;
       },
       Kind::Cancelled, "MOTION_POINT_SAMPLE_JUMP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    ASSERT_EQ(Sweep(0.02).Kind, Kind::Started);
    auto g = Touch(L, 1.1, 0.025);
    c.spoil(g);
    const auto r = Feed(g);
    EXPECT_EQ(r.Kind, c.kind);
    EXPECT_EQ(r.Reason, c.reason);
    EXPECT_EQ(r.Termination, Term::AbnormalCancellation);
    EXPECT_TRUE(r.SuppressTap);
    EXPECT_FALSE(scroll.Snapshot().IsActive());
  }

  // Just under the limit the wrist's move is a sweep, not a jump.
  Reset();
  ASSERT_EQ(Sweep(0.02).Kind, Kind::Started);
  auto g = Touch(L, 1.1, 0.025);
  // Depth counts toward a jump although it does not lie along the scroll axis: 0.1499 m of it with
  // 0.005 m of rise is about 0.14998 m, just inside 0.15.
  g.RawWrist.Z += 0.1499;
  EXPECT_EQ(Feed(g).Reason, "NATURAL_SWEEP");
}

}  // namespace
}  // namespace oxu

namespace oxu {
namespace {

// The refusals the runtime's routing leans on, each from a fresh recogniser: the frame, the
// clock it is fed at, and what comes back.
TEST_F(ScrollTest, AdmissionRefusalsAndHandOverToPalmAttach) {
  struct Case {
    std::string name;
    void (*prepare)(GestureScrollFrame::Fields& f);
    double now;
    Kind kind;
    std::string reason;
    bool suppressTap;
  };
  // The first case leaves the frame untouched and only feeds it at 1.2, which is 0.2 s after its
  // time of 1.0. In the others, the tap stays allowed for an open palm but is held back while
  // attach timing owns the hand or the pose is unknown.
  const Case cases[] = {
      {"expired frame", [](GestureScrollFrame::Fields&) {}, 1.2, Kind::Rejected, "EXPIRED_FRAME", false},
      {"attach timing owns the hand", [](GestureScrollFrame::Fields& f) { f.AttachTimingOwned = true; }, 1.0,
       Kind::None, "ATTACH_TIMING_OWNS_HAND", true},
      {"open palm is for palm attach", [](GestureScrollFrame::Fields& f) { f.OpenPalm = true; }, 1.0, Kind::None,
       "OPEN_PALM_RESERVED_FOR_ATTACH", false},
      {"pose unknown", [](GestureScrollFrame::Fields& f) { f.GesturePoseKnown = false; }, 1.0, Kind::None,
       "GESTURE_POSE_UNKNOWN", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    GestureScrollFrame::Fields f = Touch(L, 1.0, 0.0);
    c.prepare(f);
    f.Sequence = ++seq[0];
    const auto r = scroll.Update(GestureScrollFrame(f), c.now);
    EXPECT_EQ(r.Kind, c.kind);
    EXPECT_EQ(r.Reason, c.reason);
    EXPECT_EQ(r.SuppressTap, c.suppressTap);
    EXPECT_FALSE(r.Snapshot.IsActive());
  }

  // Order of frames: a repeated sequence is stale, an earlier clock regressed.
  Reset();
  ASSERT_EQ(Feed(Touch(L, 1.0, 0.0)).Reason, "CONTACT_CANDIDATE");
  GestureScrollFrame::Fields repeated = Touch(L, 1.01, 0.0);
  repeated.Sequence = seq[0];
  EXPECT_EQ(scroll.Update(GestureScrollFrame(repeated), 1.01).Reason, "STALE_TRACKING_SAMPLE");
  GestureScrollFrame::Fields earlier = Touch(L, 1.02, 0.0);
  earlier.Sequence = ++seq[0];
  // 1.005 is later than the accepted frame's 1.0 but earlier than the 1.01 passed with the stale
  // one.
  EXPECT_EQ(scroll.Update(GestureScrollFrame(earlier), 1.005).Reason, "CLOCK_REGRESSED");

  // A running sweep: a gap in observation cancels it; palm attach timing takes the hand.
  Reset();
  ASSERT_EQ(Sweep(0.02).Kind, Kind::Started);
  // The last left frame was at 1.05, so 0.15 s went by unobserved, and motion across such a gap is
  // not scrolled.
  const auto gap = Feed(Touch(L, 1.2, 0.03));
  EXPECT_EQ(gap.Kind, Kind::Cancelled);
  EXPECT_EQ(gap.Reason, "OBSERVATION_GAP");
  Reset();
  ASSERT_EQ(Sweep(0.02).Kind, Kind::Started);
  GestureScrollFrame::Fields timing = Touch(L, 1.1, 0.03);
  // With no sweep running the same flag gives no event, as in the table above; here it has a sweep
  // to cancel.
  timing.AttachTimingOwned = true;
  const auto handed = Feed(timing);
  EXPECT_EQ(handed.Kind, Kind::Cancelled);
  EXPECT_EQ(handed.Reason, "ATTACH_TIMING_OWNS_HAND");
  EXPECT_EQ(handed.Termination, Term::AbnormalCancellation);
}

}  // namespace
}  // namespace oxu

namespace oxu {
namespace {

// Each limit carries 1e-9 m of slack (per-frame deltas 1e-10): a value that beats the limit by less
// than the slack counts as at the limit, one that beats it by twice the slack does not.
TEST_F(ScrollTest, LimitsHoldTheirSlackOnBothSides) {
  constexpr double kInside = 0.5e-9;
  constexpr double kOutside = 2e-9;
  struct Case {
    const char* name;
    const char* source;
    double start;   // the candidate's first sweep
    double second;  // one more frame's position after the start, or NaN for none
    const char* reason;
  };
  const double none = std::nan("");
  // For the picker return the peak is 0.03, so the limit lies at 0.027: 0.5e-9 below it still
  // pauses and 2e-9 below ends the sweep. The micro-motion rows use 0.5e-10 and 2e-10 instead,
  // matching their smaller slack.
  const Case cases[] = {
      // The dead zone: a travel short of it by less than the slack starts.
      {"page dead zone within the slack", "content:page", 0.012 - kInside, none, "NATURAL_SWEEP"},
      {"page dead zone beyond the slack", "content:page", 0.012 - kOutside, none, "BELOW_SCROLL_DEADZONE"},
      {"picker dead zone within the slack", "picker:tabs", 0.025 - kInside, none, "NATURAL_SWEEP"},
      {"picker dead zone beyond the slack", "picker:tabs", 0.025 - kOutside, none, "BELOW_SCROLL_DEADZONE"},
      // A picker return: back by the reverse distance plus less than the slack only pauses.
      {"picker return within the slack", "picker:tabs", 0.03, 0.03 - 0.003 - kInside, "SWEEP_PAUSED"},
      {"picker return beyond the slack", "picker:tabs", 0.03, 0.03 - 0.003 - kOutside, "RETURN_MOTION"},
      // Per-frame motion on a page: at most the minimum delta plus 1e-10 is micro-motion.
      {"micro-motion within the slack", "content:page", 0.02, 0.02 + 0.00005 + 0.5e-10, "SWEEP_MICRO_MOTION"},
      {"micro-motion beyond the slack", "content:page", 0.02, 0.02 + 0.00005 + 2e-10, "NATURAL_SWEEP"},
      {"no motion at all", "content:page", 0.02, 0.02, "SWEEP_PAUSED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    const auto started = Sweep(c.start, c.source);
    if (std::isnan(c.second)) {
      EXPECT_EQ(started.Reason, c.reason);
      continue;
    }
    ASSERT_EQ(started.Kind, Kind::Started);
    EXPECT_EQ(Feed(Touch(L, 1.1, c.second, c.source)).Reason, c.reason);
  }
}

// The background list scrolls along its main axis and also takes a sweep across it, on whichever
// axis travelled strictly further.
TEST_F(ScrollTest, TheSecondaryAxisTakesASweepThatTravelsFurtherAcross) {
  const auto across = [](double t, double x, double y) {
    auto f = Touch(L, t, y, "background:list");
    f.RawWrist.X = x;
    f.SecondarySurfaceAxis = GesturePoint{1.0, 0.0, 0.0};
    return f;
  };
  struct Case {
    const char* name;
    double x, y;
    Kind kind;
    bool secondary;
    double delta;
  };
  // In the second case 0.015 m to the left beats 0.005 m of rise, and the sign is kept: -0.015 +
  // 0.012 = -0.003. In the tie both axes have passed the dead zone at 0.014, and the main axis is
  // taken.
  const Case cases[] = {
      {"across, beyond the dead zone", 0.015, 0.0, Kind::Started, true, 0.003},
      {"across to the left", -0.015, 0.005, Kind::Started, true, -0.003},
      {"along wins a tie", 0.014, 0.014, Kind::Started, false, 0.002},
      {"along, further than across", 0.01, 0.016, Kind::Started, false, 0.004},
      {"across, inside the dead zone", 0.011, 0.0, Kind::None, false, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    ASSERT_EQ(Feed(across(1.0, 0.0, 0.0)).Reason, "CONTACT_CANDIDATE");
    const auto r = Feed(across(1.05, c.x, c.y));
    EXPECT_EQ(r.Kind, c.kind);
    EXPECT_EQ(r.Snapshot.UsesSecondaryAxis, c.secondary);
    EXPECT_NEAR(r.DeltaMetres, c.delta, 1e-12);
  }

  // Once started across, motion along the main axis no longer scrolls; the secondary axis vanishing
  // mid-sweep is an axis change.
  Reset();
  ASSERT_EQ(Feed(across(1.0, 0.0, 0.0)).Reason, "CONTACT_CANDIDATE");
  ASSERT_TRUE(Feed(across(1.05, 0.02, 0.0)).Snapshot.UsesSecondaryAxis);
  // The 0.01 m of rise lies along the main axis and would be a delta there, but the choice of axis
  // made at the start holds while the sweep runs.
  const auto along = Feed(across(1.1, 0.02, 0.01));
  EXPECT_EQ(along.Reason, "SWEEP_PAUSED");
  auto lost = Touch(L, 1.15, 0.01, "background:list");
  // The wrist stays exactly where it was, so the missing secondary axis is the only change in
  // geometry from the frame before.
  lost.RawWrist.X = 0.02;
  const auto r = Feed(lost);
  EXPECT_EQ(r.Kind, Kind::Cancelled);
  EXPECT_EQ(r.Reason, "SURFACE_AXIS_CHANGED");
}

// The step's kept record is rewritten whole every time: no delta, termination, owner or source of
// an earlier result survives into a later one. Sources are long enough to live on the heap, and a
// source change, a lift-off, a rearm, an interruption and a gap come in between. Each result's
// snapshot is compared with a snapshot built afresh (those of ends and interruptions describe the
// state just before, so only their own fields are checked).
TEST_F(ScrollTest, TheKeptStepRewritesItsWholeRecord) {
  constexpr const char* kTab = "picker:transaction-0001:tab:tab-workspace";
  constexpr const char* kPage = "content:local-mock:page-with-a-long-identity";
  struct Step {
    const char* name;
    GestureHand hand;
    double t;
    double y;
    const char* source;  // null: no contact
    const char* reason;
    bool interruptAfter;
  };
  // After lift-off at 1.15 the left hand waits out a 0.25 s cooldown, so 1.36 is still too early
  // and 1.44 rearms. Later it is waiting for its exit again while the right hand becomes a
  // candidate and sweeps, so one hand's wait does not hold up the other. The right hand's gap runs
  // from its refused frame at 1.11 to 1.65.
  const Step steps[] = {
      {"candidate on a tab", L, 1.00, 0.0, kTab, "CONTACT_CANDIDATE", false},
      {"picker sweep starts", L, 1.05, 0.03, kTab, "NATURAL_SWEEP", false},
      {"picker sweep advances", L, 1.10, 0.05, kTab, "NATURAL_SWEEP", false},
      {"the other hand is refused", R, 1.11, 0.0, kPage, "SCROLL_OWNER_BUSY", false},
      {"lift-off ends it", L, 1.15, 0.05, nullptr, "CONTACT_LEFT_SURFACE", false},
      {"waits for the exit", L, 1.20, 0.05, nullptr, "RETURN_REQUIRES_SURFACE_EXIT", false},
      {"still off", L, 1.28, 0.05, nullptr, "RETURN_REQUIRES_SURFACE_EXIT", false},
      {"still off", L, 1.36, 0.05, nullptr, "RETURN_REQUIRES_SURFACE_EXIT", false},
      {"rearmed", L, 1.44, 0.05, nullptr, "SURFACE_EXIT_CONFIRMED", false},
      {"candidate on a page", L, 1.50, 0.0, kPage, "CONTACT_CANDIDATE", false},
      {"page sweep starts", L, 1.55, 0.02, kPage, "NATURAL_SWEEP", true},
      {"after the interruption", L, 1.60, 0.02, kPage, "RETURN_REQUIRES_SURFACE_EXIT", false},
      {"the right hand after a gap", R, 1.65, 0.0, kPage, "OBSERVATION_GAP", false},
      {"the right hand's candidate", R, 1.70, 0.0, kPage, "CONTACT_CANDIDATE", false},
      {"and its sweep", R, 1.75, -0.02, kPage, "NATURAL_SWEEP", false},
  };
  const auto expectSnapshot = [](const GestureScrollSnapshot& a, const GestureScrollSnapshot& b) {
    EXPECT_EQ(a.Owner, b.Owner);
    EXPECT_EQ(a.Source, b.Source);
    EXPECT_EQ(a.Phase, b.Phase);
    EXPECT_EQ(a.DirectionLocked, b.DirectionLocked);
    EXPECT_EQ(a.UsesSecondaryAxis, b.UsesSecondaryAxis);
    EXPECT_EQ(a.TravelMetres, b.TravelMetres);
    EXPECT_EQ(a.SuppressTap, b.SuppressTap);
    EXPECT_EQ(a.SuppressAttach, b.SuppressAttach);
  };
  const auto moves = [](Kind kind) { return kind == Kind::Started || kind == Kind::Delta; };
  GestureScrollFrame frame;
  std::uint64_t sequence[2] = {0, 0};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    GestureScrollFrame::Fields f = Touch(step.hand, step.t, step.y, step.source);
    f.Sequence = ++sequence[HandIndex(step.hand)];
    // One frame object is refilled for every step, and comparing it with a fresh one shows that
    // nothing of the last source stays behind, above all when a step has no contact.
    frame.Assign(f);
    const GestureScrollFrame fresh(f);
    EXPECT_EQ(frame.Get().ContactSource, fresh.Get().ContactSource);
    EXPECT_EQ(frame.Get().MotionPointIdentity, fresh.Get().MotionPointIdentity);
    EXPECT_EQ(frame.Get().Sequence, fresh.Get().Sequence);

    // Step hands back a reference to the kept record, so what is needed from r is read before
    // Interrupt or the next Step can rewrite it.
    const GestureScrollResult& r = scroll.Step(frame, step.t);
    EXPECT_EQ(r.Reason, step.reason);
    // A delta belongs to start and delta events alone, so a value left over from an earlier sweep
    // would show up on the next refusal or pause.
    EXPECT_EQ(r.DeltaMetres != 0.0, moves(r.Kind));
    const bool ended = r.Kind == Kind::Ended || r.Kind == Kind::Cancelled;
    EXPECT_EQ(r.Termination != Term::None, ended);
    if (ended) {
      EXPECT_FALSE(r.Snapshot.Owner.has_value());
    } else {
      expectSnapshot(r.Snapshot, scroll.Snapshot());
    }
    if (step.interruptAfter) {
      const GestureScrollResult i = scroll.Interrupt();
      EXPECT_EQ(i.Kind, Kind::Cancelled);
      EXPECT_EQ(i.Reason, "CONTEXT_CHANGED");
      EXPECT_EQ(i.DeltaMetres, 0.0);
      EXPECT_FALSE(i.Snapshot.Owner.has_value());
      EXPECT_EQ(i.Snapshot.Source, std::optional<std::string>(kPage));
    }
  }
}

}  // namespace
}  // namespace oxu
