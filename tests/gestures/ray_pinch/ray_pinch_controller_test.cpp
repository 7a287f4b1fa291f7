// Contract of the ray pinch recogniser beyond its transition table: options, frames, admission of
// frames, cancellation reasons, two hands, timers, interruption and scroll capture.
#include "gestures/ray_pinch/ray_pinch_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/base/errors.h"
#include "ray_pinch_test_support.h"

namespace oxu {
namespace {

using namespace ray_pinch_test;
using engine::ArgumentException;
using engine::ArgumentNullException;
using engine::ArgumentOutOfRangeException;
// Feeds hand frames to a ray pinch controller and compares the kind, reason, phase and snapshot of
// its answers with fixed expectations. Option and frame objects come first, with ErrorOf turning a
// thrown argument error into text. The controller tests then send frames, mostly through a Script
// tied to one controller; some also move the clock with AdvanceTime or end operations with
// Interrupt. A controller keeps its phase, operation ids, layout owner and clock between calls, so
// the order and spacing of frames matter. The last two tests run two controllers on identical
// frames to compare reused output objects with newly built ones.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Returns the text of the expected exception, so one comparison covers type and message. An
// exception of an unrelated type is not caught and fails the test. Rows that must be accepted
// compare with the "no error" text returned when the action ends normally.
template <typename Error>
std::string ErrorOf(auto&& action) {
  try {
    action();
  } catch (const Error& e) {
    return e.what();
  }
  return "no error";
}

TEST(RayPinchOptionsTest, ValidatesEachValueThenTheTimingsTogether) {
  const RayPinchOptions defaults;
  EXPECT_DOUBLE_EQ(defaults.HoldSeconds(), 0.8);
  EXPECT_DOUBLE_EQ(defaults.ScrollStartDistanceMetres(), 0.012);
  EXPECT_DOUBLE_EQ(RayPinchController().Options().MaximumFrameTravelMetres(), 0.15);

  // The names stand in constructor parameter order, because index i selects both the value to
  // spoil and the name expected in the error. A new or moved parameter must change this list, the
  // value array and the call together.
  const char* names[] = {"holdSeconds",          "shortPinchSeconds",       "doublePinchGapSeconds",
                         "moveDistanceMetres",   "trackingFreezeSeconds",   "cooldownSeconds",
                         "targetStableSeconds",  "maximumSampleAgeSeconds", "maximumFrameGapSeconds",
                         "maximumFrameTravelMetres", "scrollStartDistanceMetres"};
  for (int i = 0; i < 11; ++i) {
    // Zero is refused as well as negative values, so the lower limit is strict. NaN needs its own
    // entry because comparisons with it are false: a plain check for value <= 0 would let it
    // through.
    for (double bad : {0.0, -0.1, kNaN, kInf}) {
      double v[11] = {0.8, 0.25, 0.35, 0.025, 0.3, 0.25, 0.08, 0.1, 0.1, 0.15, 0.012};
      v[i] = bad;
      EXPECT_EQ(ErrorOf<ArgumentOutOfRangeException>([&] {
                  RayPinchOptions(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10]);
                }),
                names[i]);
    }
  }
  // The scroll start distance, although the last parameter, is checked as the fifth field.
  EXPECT_EQ(ErrorOf<ArgumentOutOfRangeException>(
                [] { RayPinchOptions(0.8, 0.25, 0.35, 0.025, 0.0, 0.25, 0.08, 0.1, 0.1, 0.15, 0.0); }),
            "scrollStartDistanceMetres");

  struct Timing {
    const char* name;
    double hold, shortPinch, stable, freeze, gap;
    bool ok;
  };
  // These values are valid one by one and are judged only against each other. With a 0.5 s hold a
  // target may settle at 0.5 s but not at 0.51 s, and with a 0.3 s freeze the frame gap may be 0.3
  // s but not 0.31 s. A short pinch must be strictly shorter than the hold, so 0.5 against 0.5
  // fails.
  const Timing timings[] = {
      {"short pinch as long as the hold", 0.5, 0.5, 0.08, 0.3, 0.1, false},
      {"target settling after the hold", 0.5, 0.25, 0.51, 0.3, 0.1, false},
      {"target settling exactly at the hold", 0.5, 0.25, 0.5, 0.3, 0.1, true},
      {"frame gap longer than the freeze", 0.8, 0.25, 0.08, 0.3, 0.31, false},
      {"frame gap equal to the freeze", 0.8, 0.25, 0.08, 0.3, 0.3, true},
  };
  for (const Timing& t : timings) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(ErrorOf<ArgumentException>([&] {
                RayPinchOptions(t.hold, t.shortPinch, 0.35, 0.025, t.freeze, 0.25, t.stable, 0.1, t.gap);
              }),
              t.ok ? "no error" : "Inconsistent pinch timing options");
  }
}

// Creating a frame throws on impossible tracking fields but turns blank keys into absent values.
// An undefined selection state passes here and is dealt with later: in CancellationReasons it
// cancels the candidate with INVALID_SELECTION.
TEST(RayPinchFrameTest, ValidatesTrackingFieldsAndDropsBlankKeys) {
  struct Case {
    const char* name;
    Tweak change;
    const char* error;
  };
  const Case cases[] = {
      {"undefined hand", [](auto& f) { f.Hand = static_cast<GestureHand>(2); }, "hand"},
      {"sequence 0", [](auto& f) { f.Sequence = 0; }, "sequence"},
      {"negative time", [](auto& f) { f.Time = -0.01; }, "timestampSeconds"},
      {"non-finite time", [](auto& f) { f.Time = kInf; }, "timestampSeconds"},
      {"undefined reliability", [](auto& f) { f.Reliability = static_cast<HandTrackingReliability>(9); },
       "reliability"},
      {"undefined selection is left to the recogniser",
       [](auto& f) { f.SelectionState = static_cast<RayPinchSelectionState>(7); }, "no error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto fields = Base();
    fields.Sequence = 1;
    // The change has to come after the sequence is set, otherwise the row with sequence 0 would be
    // overwritten with 1 and raise no error.
    c.change(fields);
    EXPECT_EQ(ErrorOf<ArgumentOutOfRangeException>([&] { (void)RayPinchFrame::Create(fields); }), c.error);
  }

  RayPinchFrame::Fields blank;
  blank.Sequence = 3;
  blank.HitTargetKey = " ";
  blank.HitInstanceIdentity = "";
  blank.CurrentSourceInstanceIdentity = "\t";
  blank.DropTargetKey = "\n";
  const auto frame = RayPinchFrame::Create(blank);
  EXPECT_FALSE(frame.HitTargetKey() || frame.HitInstanceIdentity() || frame.CurrentSourceInstanceIdentity() ||
               frame.DropTargetKey());
  EXPECT_TRUE(frame.FrameStable());
  EXPECT_FALSE(frame.SelectionObservationValid() || frame.TargetGranted() || frame.Blocked());
  EXPECT_EQ(frame.WorkspaceRevision() + frame.CalibrationEpoch() + frame.SourceGeometryEpoch() + frame.ModalContext(),
            4u);
}

// A left hand in a candidate pressed at 0 (frames at 0 and 0.0).
class RayPinchCandidateTest : public ::testing::Test {
 protected:
  // Both frames carry time 0.0, which is accepted because the sequence still grows. The open frame
  // must come first, since a hand that arrives pinched is rejected until it opens. A failed ASSERT
  // here keeps the test body from running without a candidate.
  void SetUp() override {
    script.Frame(0.0, S::Released, E::None);
    ASSERT_EQ(script.Frame(0.0, S::Selected, E::Selected).Kind, K::CandidateStarted);
  }
  RayPinchController controller;
  Script script{controller};
};

// The table gives each row a new controller, while the lines after it share the fixture's
// controller and build on one another: the accepted frame at 0.1 sets the time and clock that the
// later frames are measured against.
TEST_F(RayPinchCandidateTest, FramesFailingAdmissionAreRejectedWithoutChangingTheHand) {
  struct Case {
    const char* name;
    double t;
    double now;
    const char* reason;
  };
  // The last row is just over the limit: 0.1501 - 0.05 = 0.1001 s against a sample age of 0.1 s.
  const Case cases[] = {
      {"current time not finite", 0.05, kNaN, "TIME_REGRESSION"},
      {"current time negative", 0.0, -1.0, "TIME_REGRESSION"},
      {"frame newer than now", 0.06, 0.05, "STALE_SAMPLE"},
      {"frame older than the sample age", 0.05, 0.1501, "STALE_SAMPLE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RayPinchController fresh;
    Script s(fresh);
    s.Frame(0.0, S::Released, E::None);
    s.Frame(0.0, S::Selected, E::Selected);
    const auto before = fresh.SnapshotFor(GestureHand::Left);
    const auto r = s.Frame(c.t, S::Selected, E::None, {}, c.now);
    EXPECT_EQ(r.Reason, c.reason);
    EXPECT_EQ(r.Kind, K::Rejected);
    EXPECT_EQ(fresh.SnapshotFor(GestureHand::Left).Phase, before.Phase);
    // The hand goes on as if the frame had never come.
    EXPECT_EQ(s.Frame(0.1, S::Selected, E::None).Kind, K::None);
  }

  // Repeated or older frames: the sequence must grow and the time may not go back.
  auto repeated = Base();
  // The fixture has already sent two frames, so 2 is not above the last sequence. The time of 0.05
  // does move forward, which leaves the sequence as the only ground for refusal.
  repeated.Sequence = 2;
  repeated.Time = 0.05;
  repeated.SelectionState = S::Selected;
  EXPECT_EQ(controller.Update(RayPinchFrame::Create(repeated), 0.05).Reason, "REPEATED_OR_OLD_SAMPLE");
  EXPECT_EQ(script.Frame(0.1, S::Selected, E::None).Kind, K::None);
  EXPECT_EQ(script.Frame(0.09, S::Selected, E::None, {}, 0.1).Reason, "REPEATED_OR_OLD_SAMPLE");
  // The frame time of 0.1 also lies after the given now of 0.05, which alone would read as
  // STALE_SAMPLE. A clock that goes back is reported first.
  EXPECT_EQ(script.Frame(0.1, S::Selected, E::None, {}, 0.05).Reason, "TIME_REGRESSION");
  // An equal time with a higher sequence, and a frame exactly the sample age old, are accepted.
  EXPECT_EQ(script.Frame(0.1, S::Selected, E::None).Kind, K::None);
  // The age is 0.3 - 0.2 = 0.1 s and the gap since the last frame 0.2 - 0.1 = 0.1 s, so this one
  // frame shows that both limits include their end value.
  EXPECT_EQ(script.Frame(0.2, S::Selected, E::None, {}, 0.3).Kind, K::None);
  EXPECT_EQ(controller.SnapshotFor(GestureHand::Left).Phase, P::Candidate);
}

// Each row disturbs a running candidate with one frame. Whatever the reason, the outcome must be
// the same: cancelled, disarmed, waiting for a release, with contact suppressed and the id of the
// operation that had started, so a caller can match the end to the beginning.
TEST_F(RayPinchCandidateTest, CancellationReasons) {
  struct Case {
    const char* name;
    double t;
    S selection;
    E edge;
    Tweak change;
    const char* reason;
  };
  // Only the gap row leaves 0.05 s, because a gap of exactly 0.1 s is still accepted. The turned
  // axis leans 0.01 against 1, about 0.6 degrees, and already cancels. A zero axis has no
  // direction to compare, so it counts as unreliable input and not as a changed target.
  const Case cases[] = {
      {"undefined selection state", 0.05, static_cast<S>(7), E::None, {}, "INVALID_SELECTION"},
      {"undefined edge", 0.05, S::Selected, static_cast<E>(9), {}, "INVALID_SELECTION"},
      {"blocked", 0.05, S::Selected, E::None, [](auto& f) { f.Blocked = true; }, "INPUT_INTERRUPTED"},
      {"system gesture", 0.05, S::Selected, E::None,
       [](auto& f) { f.Reliability = HandTrackingReliability::SystemGesture; }, "INPUT_INTERRUPTED"},
      {"unstable frame", 0.05, S::Selected, E::None, [](auto& f) { f.FrameStable = false; }, "INPUT_INTERRUPTED"},
      {"cancelled edge", 0.05, S::Selected, E::Cancelled, {}, "INPUT_INTERRUPTED"},
      {"workspace revision changed", 0.05, S::Selected, E::None, [](auto& f) { f.WorkspaceRevision = 2; },
       "CONTEXT_CHANGED"},
      {"calibration changed", 0.05, S::Selected, E::None, [](auto& f) { f.CalibrationEpoch = 2; },
       "CONTEXT_CHANGED"},
      {"head directions unusable", 0.05, S::Selected, E::None, [](auto& f) { f.HeadUp.reset(); },
       "INVALID_HEAD_BASIS"},
      {"tracking lost", 0.05, S::Selected, E::None, Untracked(), "UNRELIABLE_INPUT"},
      {"pinch reading unusable", 0.05, S::Selected, E::None, [](auto& f) { f.SelectionObservationValid = false; },
       "UNRELIABLE_INPUT"},
      {"selection unknown", 0.05, S::Unknown, E::None, {}, "UNRELIABLE_INPUT"},
      {"zero surface axis", 0.05, S::Selected, E::None, [](auto& f) { f.SurfaceAxis = {0, 0, 0}; },
       "UNRELIABLE_INPUT"},
      {"frame gap above 0.1 s", 0.11, S::Selected, E::None, {}, "OBSERVATION_GAP"},
      {"pinched with an unselect edge", 0.05, S::Selected, E::Unselected, {}, "CONTRADICTORY_SELECTION"},
      {"target grant withdrawn", 0.05, S::Selected, E::None, [](auto& f) { f.TargetGranted = false; },
       "SOURCE_OR_PERMISSION_CHANGED"},
      {"source identity replaced", 0.05, S::Selected, E::None,
       [](auto& f) { f.CurrentSourceInstanceIdentity = "card-b"; }, "SOURCE_OR_PERMISSION_CHANGED"},
      {"ray moved to another target", 0.05, S::Selected, E::None, [](auto& f) { f.HitTargetKey = "slot:b"; },
       "CANDIDATE_TARGET_CHANGED"},
      {"surface axis turned", 0.05, S::Selected, E::None, [](auto& f) { f.SurfaceAxis = {0, 1, 0.01}; },
       "CANDIDATE_TARGET_CHANGED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RayPinchController fresh;
    Script s(fresh);
    s.Frame(0.0, S::Released, E::None);
    const auto started = s.Frame(0.0, S::Selected, E::Selected);
    const auto r = s.Frame(c.t, c.selection, c.edge, c.change);
    EXPECT_EQ(r.Kind, K::Cancelled);
    EXPECT_EQ(r.Reason, c.reason);
    EXPECT_EQ(r.Snapshot.Phase, P::ReleaseWait);
    EXPECT_FALSE(r.Snapshot.IsArmed);
    EXPECT_EQ(r.OperationId(), started.OperationId());
    EXPECT_TRUE(r.SuppressContact());
  }
}

// With no operation running there is nothing to cancel, so a bad frame only takes the armed state
// away. Missing head directions are answered as Rejected and leave the phase at Hover; a blocked
// frame is answered as None, moves the phase to Idle and leaves contact unsuppressed.
TEST(RayPinchControllerTest, OutsideAnOperationBadFramesDisarmWithoutCooldown) {
  RayPinchController controller;
  Script s(controller);
  EXPECT_EQ(s.Frame(0.0, S::Released, E::None).Kind, K::Rearmed);
  const auto head = s.Frame(0.05, S::Released, E::None, [](auto& f) { f.HeadForward.reset(); });
  EXPECT_EQ(head.Kind, K::Rejected);
  EXPECT_EQ(head.Reason, "INVALID_HEAD_BASIS");
  EXPECT_FALSE(head.Snapshot.IsArmed);
  EXPECT_EQ(head.Snapshot.Phase, P::Hover);

  const auto blocked = s.Frame(0.1, S::Released, E::None, [](auto& f) { f.Blocked = true; });
  EXPECT_EQ(blocked.Kind, K::None);
  EXPECT_EQ(blocked.Reason, "INPUT_INTERRUPTED");
  EXPECT_EQ(blocked.Snapshot.Phase, P::Idle);
  EXPECT_FALSE(blocked.SuppressContact());
  // One reliable open frame re-arms; the first frame of a hand is never a gap.
  EXPECT_EQ(s.Frame(1.0, S::Released, E::None).Kind, K::Rearmed);
  EXPECT_EQ(s.Frame(1.05, S::Selected, E::Selected).Kind, K::CandidateStarted);
}

TEST(RayPinchControllerTest, SnapshotReportsProgressOwnershipAndOperation) {
  RayPinchController controller;
  Script s(controller);
  s.Frame(0.0, S::Released, E::None);
  const auto started = s.Frame(0.0, S::Selected, E::Selected);
  EXPECT_EQ(started.OperationId(), 1u);
  EXPECT_EQ(started.Snapshot.Owner, GestureHand::Left);
  EXPECT_EQ(started.Source(), "slot:a");
  EXPECT_EQ(started.Snapshot.WorkspaceRevision, 1u);
  const auto holding = s.Frame(0.4, S::Selected, E::None, {}, 0.4);  // gap: lost
  EXPECT_EQ(holding.Reason, "OBSERVATION_GAP");

  RayPinchController again;
  Script t(again);
  t.Frame(0.0, S::Released, E::None);
  t.Frame(0.0, S::Selected, E::Selected);
  // 0.1 s of the 0.8 s hold gives 0.1 / 0.8 = 0.125.
  EXPECT_DOUBLE_EQ(t.Frame(0.1, S::Selected, E::None).Snapshot.HoldProgress, 0.125);
  // Steps of 0.1 s stay within the tolerated frame gap. The bound of 0.75 lies between two steps,
  // so rounding in the repeated addition cannot add or drop a frame.
  for (double time = 0.2; time < 0.75; time += 0.1) t.Frame(time, S::Selected, E::None);
  const auto held = t.Frame(0.8, S::Selected, E::None);
  ASSERT_TRUE(held.DidHold());
  EXPECT_DOUBLE_EQ(held.Snapshot.HoldProgress, 1.0);
  EXPECT_EQ(again.LayoutOwner(), GestureHand::Left);

  // Loss found late: the deadline counts from the last reliable frame plus the tolerated gap.
  const auto frozen = again.AdvanceTime(0.95);
  // At 0.95 the last frame is 0.15 s old, over the 0.1 s gap, so the clock alone freezes the grab.
  // The deadline is 0.8 + 0.1 + 0.3 = 1.2 and not 0.95 + 0.3 = 1.25: a late call must not lengthen
  // the freeze. The left hand keeps the layout until the rollback.
  ASSERT_EQ(frozen.size(), 1u);
  EXPECT_EQ(frozen[0].Kind, K::Frozen);
  ASSERT_TRUE(frozen[0].Snapshot.FreezeDeadline.has_value());
  EXPECT_NEAR(*frozen[0].Snapshot.FreezeDeadline, 0.8 + 0.1 + 0.3, 1e-12);
  EXPECT_EQ(again.LayoutOwner(), GestureHand::Left);

  // The next operation takes the next id; the second pinch of a click keeps its first pinch's id.
  const auto rolledBack = again.AdvanceTime(1.2);
  ASSERT_EQ(rolledBack.size(), 1u);
  EXPECT_EQ(rolledBack[0].Kind, K::RolledBack);
  EXPECT_FALSE(again.LayoutOwner().has_value());
  t.Frame(1.5, S::Released, E::None);
  EXPECT_EQ(t.Frame(1.55, S::Selected, E::Selected).OperationId(), 2u);
  t.Frame(1.6, S::Released, E::Unselected);
  EXPECT_EQ(t.Frame(1.65, S::Selected, E::Selected).OperationId(), 2u);
}

// Two separate limits are covered. A source already in a pinch refuses the other hand at the
// press, while ownership of the layout is decided only at the hold time, so the right hand may
// keep a candidate on its own card while the left holds another.
TEST(RayPinchControllerTest, TwoHandsNeverShareASourceOrAGrab) {
  RayPinchController controller;
  Script s(controller);
  const Tweak right = [](auto& f) { f.Hand = GestureHand::Right; };
  const Tweak rightOnB = [](auto& f) {
    f.Hand = GestureHand::Right;
    f.HitTargetKey = "slot:b";
    f.HitInstanceIdentity = "card-b";
    f.CurrentSourceInstanceIdentity = "card-b";
  };
  s.Frame(0.0, S::Released, E::None);
  s.Frame(0.0, S::Selected, E::Selected);
  s.Frame(0.0, S::Released, E::None, right);
  const auto busy = s.Frame(0.0, S::Selected, E::Selected, right);
  EXPECT_EQ(busy.Kind, K::Rejected);
  EXPECT_EQ(busy.Reason, "TARGET_BUSY");
  EXPECT_EQ(busy.Hand(), GestureHand::Right);

  // Left grabs at 0.8 s; right pinches another card at 0.4 s and reaches its hold time at 1.2 s.
  for (int tick = 1; tick <= 12; ++tick) {
    const double t = tick / 10.0;
    if (tick <= 8) {
      const auto left = s.Frame(t, S::Selected, E::None);
      EXPECT_EQ(left.DidHold(), tick == 8);
    }
    // The rejection at 0.0 left the right hand waiting for a release and the 0.25 s cooldown. At
    // 0.3 both are met, so this open frame arms it for the press in the next tick.
    if (tick == 3) s.Frame(t, S::Released, E::None, rightOnB);
    if (tick == 4) {
      EXPECT_EQ(s.Frame(t, S::Selected, E::Selected, rightOnB).Kind, K::CandidateStarted);
    }
    if (tick > 4 && tick < 12) {
      EXPECT_EQ(s.Frame(t, S::Selected, E::None, rightOnB).Kind, K::None);
    }
  }
  EXPECT_EQ(controller.LayoutOwner(), GestureHand::Left);
  // The left hand has sent nothing since 0.8 and AdvanceTime was not called. Frames of the right
  // hand must not take the layout from it, so the grab is refused at 1.2.
  const auto refused = s.Frame(1.2, S::Selected, E::None, rightOnB);
  EXPECT_EQ(refused.Kind, K::Cancelled);
  EXPECT_EQ(refused.Reason, "LAYOUT_NOT_GRANTED");
  EXPECT_EQ(controller.LayoutOwner(), GestureHand::Left);
}

TEST(RayPinchControllerTest, InterruptAndTimersCheckTheirArguments) {
  RayPinchController controller;
  Script s(controller);
  s.Frame(0.0, S::Released, E::None);
  s.Frame(0.5, S::Selected, E::Selected);
  const auto both = controller.Interrupt("  ", 0.5);
  // A reason made of blanks is replaced by INTERRUPTED. Without a hand argument both hands answer,
  // left first: the left loses its candidate, while the right has nothing to end and reports None.
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0].Kind, K::Cancelled);
  EXPECT_EQ(both[0].Reason, "INTERRUPTED");
  EXPECT_EQ(both[1].Kind, K::None);
  EXPECT_EQ(both[1].Reason, "INTERRUPTED");
  EXPECT_EQ(both[1].Hand(), GestureHand::Right);

  const auto one = controller.Interrupt("FOCUS_LOST", 0.6, GestureHand::Right);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].Reason, "FOCUS_LOST");

  for (double bad : {kNaN, -1.0, 0.59}) {
    EXPECT_EQ(ErrorOf<ArgumentOutOfRangeException>([&] { controller.AdvanceTime(bad); }), "now");
    EXPECT_EQ(ErrorOf<ArgumentOutOfRangeException>([&] { controller.Interrupt("X", bad); }), "now");
  }
  const auto undefined = static_cast<GestureHand>(5);
  // The time of 0.7 is valid, so only the hand is at fault. The next frame, with now at 0.6, is
  // answered with COOLDOWN and not TIME_REGRESSION, which shows that the failed call did not move
  // the clock.
  EXPECT_EQ(ErrorOf<ArgumentOutOfRangeException>([&] { controller.Interrupt("X", 0.7, undefined); }), "hand");
  EXPECT_EQ(ErrorOf<ArgumentOutOfRangeException>([&] { (void)controller.SnapshotFor(undefined); }), "hand");
  // A frame's time check is a result, not an error, and the clock stays where the entry points put it.
  EXPECT_EQ(s.Frame(0.6, S::Released, E::None, {}, 0.6).Reason, "COOLDOWN");
  EXPECT_EQ(s.Frame(0.65, S::Released, E::None, {}, 0.58).Reason, "TIME_REGRESSION");
}

// A background list viewport under the ray whose pointer follows the wrist on the viewport plane.
Tweak OnList(double wristY, double pointerY, const char* key = "background:list") {
  return OnViewport(wristY, {0, pointerY, 0}, {}, key);
}

TEST(RayPinchControllerTest, ScrollCaptureOnAViewport) {
  RayPinchController controller;
  Script s(controller);
  s.Frame(0.0, S::Released, E::None, OnList(0, 0));
  const auto started = s.Frame(0.0, S::Selected, E::Selected, OnList(0, 0));
  ASSERT_EQ(started.Kind, K::CandidateStarted);
  EXPECT_EQ(started.ScrollViewportKey(), "background:list");
  EXPECT_EQ(s.Frame(0.05, S::Selected, E::None, OnList(0.005, 0.005)).Kind, K::None);
  EXPECT_EQ(s.Frame(0.1, S::Selected, E::None, OnList(0.01, 0.01)).Kind, K::None);
  // At 0.01 m the hand was still under the 0.012 m start distance. At 0.015 m only the excess is
  // reported, 0.015 - 0.012 = 0.003, while the snapshot gives the full pointer position. After the
  // start a delta counts from the previous frame: 0.02 - 0.015 = 0.005.
  const auto scrolling = s.Frame(0.15, S::Selected, E::None, OnList(0.015, 0.015));
  EXPECT_EQ(scrolling.Kind, K::ScrollStarted);
  EXPECT_NEAR(scrolling.DeltaMetres, 0.003, 1e-9);
  EXPECT_EQ(scrolling.Snapshot.ScrollCurrentPointerLocalPosition, (GesturePoint{0, 0.015, 0}));
  const auto delta = s.Frame(0.2, S::Selected, E::None, OnList(0.02, 0.02));
  EXPECT_EQ(delta.Kind, K::ScrollDelta);
  EXPECT_NEAR(delta.DeltaMetres, 0.005, 1e-9);
  // The other hand may not capture the same viewport meanwhile.
  const Tweak right = [](auto& f) { f.Hand = GestureHand::Right; f.HitTargetKey = "slot:b"; };
  s.Frame(0.2, S::Released, E::None, Both(OnList(0, 0), right));
  EXPECT_EQ(s.Frame(0.2, S::Selected, E::Selected, Both(OnList(0, 0), right)).Reason, "SCROLL_VIEWPORT_BUSY");
  // A capture that no longer matches ends the scroll.
  EXPECT_EQ(s.Frame(0.25, S::Selected, E::None, OnList(0.02, 0.02, "background:other")).Reason,
            "SCROLL_CAPTURE_INVALID");
}

TEST(RayPinchControllerTest, UnusableScrollObservationsAreRefusedAtTheStart) {
  RayPinchController controller;
  Script s(controller);
  const Tweak offPlane = OnViewport(0, {0, 0, 0.01});
  s.Frame(0.0, S::Released, E::None, offPlane);
  EXPECT_EQ(s.Frame(0.0, S::Selected, E::Selected, offPlane).Reason, "INVALID_SCROLL_OBSERVATION");

  // A viewport appearing between the two pinches of a click ends the click.
  RayPinchController click;
  Script c(click);
  c.Frame(0.0, S::Released, E::None);
  c.Frame(0.0, S::Selected, E::Selected);
  ASSERT_EQ(c.Frame(0.1, S::Released, E::Unselected).Kind, K::AwaitingSecondPinch);
  EXPECT_EQ(c.Frame(0.15, S::Released, E::None, OnList(0, 0)).Reason, "SCROLL_CAPTURE_CHANGED");
}

// A result kept by the caller across frames must read exactly as a fresh one: texts, positions and
// deadlines a hand had in an earlier phase may not linger once the hand has left that phase.
TEST(RayPinchControllerTest, AKeptResultReadsAsAFreshOne) {
  // fresh returns a new result per frame, while kept writes into one object that is not cleared in
  // between. Both receive the same frame, so a difference points to something left over in the
  // reused object.
  RayPinchController fresh;
  RayPinchController kept;
  RayPinchResult into;
  std::uint64_t sequence = 0;
  std::vector<P> phases;
  const auto feed = [&](double t, S selection, E edge, const Tweak& tweak = {}) {
    auto fields = Base();
    if (tweak) tweak(fields);
    fields.Time = t;
    fields.SelectionState = selection;
    fields.SelectionEdge = edge;
    fields.Sequence = ++sequence;
    const auto frame = RayPinchFrame::Create(fields);
    const RayPinchResult expected = fresh.Update(frame, t);
    kept.Update(frame, t, into);
    EXPECT_EQ(into, expected) << "at t=" << t;
    // A snapshot taken on request is always built fresh.
    EXPECT_EQ(into.Snapshot, kept.SnapshotFor(GestureHand::Left)) << "at t=" << t;
    phases.push_back(expected.Snapshot.Phase);
  };
  const Tweak longDrop = DropOn("slot:a-drop-target-long-enough-for-the-heap");
  double t = 0.0;
  feed(t, S::Released, E::None);
  // Pressed at 0.05, the hand reaches its hold near 0.85. The first untracked frame comes near
  // 1.25, so the 0.3 s freeze ends near 1.55 and the rest of the run to 3.0 checks that the
  // deadline and the long drop target are gone.
  feed(t += 0.05, S::Selected, E::Selected);
  while (t < 1.2) feed(t += 0.05, S::Selected, E::None, longDrop);  // held, over a drop target
  while (t < 3.0) feed(t += 0.05, S::Selected, E::None, Untracked());  // frozen, then timed out
  while (t < 4.0) feed(t += 0.05, S::Released, E::None);
  feed(t += 0.05, S::Selected, E::Selected, OnList(0, 0));
  // The wrist rises 0.005 m per frame, so the third step, 0.015 m, passes the 0.012 m start
  // distance and the later ones are scroll deltas.
  for (double y = 0.005; y < 0.05; y += 0.005) feed(t += 0.05, S::Selected, E::None, OnList(y, y));
  feed(t += 0.05, S::Released, E::Unselected, OnList(0.05, 0.05));
  while (t < 6.0) feed(t += 0.05, S::Released, E::None, NoHit());
  // If a change in timing kept the run from reaching one of these phases, the comparisons above
  // would still pass but would no longer cover it.
  for (const P phase : {P::Held, P::Frozen, P::Scrolling, P::Idle}) {
    EXPECT_NE(std::find(phases.begin(), phases.end(), phase), phases.end()) << "the run never reached a phase";
  }
}

// Both hands at once, each in its own phase with texts long enough for the heap: the result kept
// per hand, a snapshot kept per hand, one snapshot shared by both hands and the bare phase must all
// read as fresh copies after every frame of either hand.
TEST(RayPinchControllerTest, KeptResultsAndSnapshotsOfTwoHandsReadAsFreshOnes) {
  RayPinchController fresh;
  RayPinchController kept;
  RayPinchResult into[2];
  RayPinchSnapshot own[2];
  // Filled for left and right in turn, so each fill has to replace the keys, positions and
  // deadlines of the other hand, including those the new hand does not have.
  RayPinchSnapshot shared;
  std::uint64_t sequence[2] = {0, 0};
  std::vector<P> phases[2];
  const auto feed = [&](GestureHand hand, double t, S selection, E edge, const Tweak& tweak = {}) {
    const auto slot = static_cast<std::size_t>(hand);
    auto fields = Base();
    fields.Hand = hand;
    // The right hand needs its own card and identity; on the left hand's source it would be
    // refused as busy while the left is pinching.
    if (hand == GestureHand::Right) {
      fields.HitTargetKey = "slot:b-a-card-key-long-enough-for-the-heap";
      fields.HitInstanceIdentity = "card-b-an-identity-long-enough-for-the-heap";
      fields.CurrentSourceInstanceIdentity = fields.HitInstanceIdentity;
    }
    if (tweak) tweak(fields);
    fields.Time = t;
    fields.SelectionState = selection;
    fields.SelectionEdge = edge;
    // Each hand counts its frames from 1, so both send the same numbers without either being taken
    // as a repeat.
    fields.Sequence = ++sequence[slot];
    const auto frame = RayPinchFrame::Create(fields);
    const RayPinchResult expected = fresh.Update(frame, t);
    kept.Update(frame, t, into[slot]);
    EXPECT_EQ(into[slot], expected) << "at t=" << t;
    // Both hands are read after a frame of either one, so a frame that disturbed the state of the
    // other hand shows at once.
    for (const GestureHand h : {GestureHand::Left, GestureHand::Right}) {
      const auto i = static_cast<std::size_t>(h);
      const RayPinchSnapshot truth = fresh.SnapshotFor(h);
      kept.SnapshotFor(h, own[i]);
      kept.SnapshotFor(h, shared);
      EXPECT_EQ(own[i], truth) << "hand " << i << " at t=" << t;
      EXPECT_EQ(shared, truth) << "hand " << i << " at t=" << t;
      EXPECT_EQ(kept.PhaseOf(h), truth.Phase) << "hand " << i << " at t=" << t;
    }
    phases[slot].push_back(expected.Snapshot.Phase);
  };
  const Tweak longList = OnList(0, 0, "background:a-viewport-key-long-enough-for-the-heap");
  const auto listAt = [](double y) { return OnList(y, y, "background:a-viewport-key-long-enough-for-the-heap"); };
  const Tweak longDrop = DropOn("slot:a-drop-target-long-enough-for-the-heap");
  double t = 0.0;
  feed(GestureHand::Left, t, S::Released, E::None);
  feed(GestureHand::Right, t, S::Released, E::None, longList);
  feed(GestureHand::Left, t += 0.05, S::Selected, E::Selected);
  feed(GestureHand::Right, t, S::Selected, E::Selected, longList);
  double y = 0.0;
  // The first call of a pair advances t and the second reuses it. The right hand starts to scroll
  // at its third step, 0.015 m, and the left reaches its hold near 0.85, so from then on two
  // phases with long keys are live together.
  while (t < 1.2) {
    feed(GestureHand::Left, t += 0.05, S::Selected, E::None, longDrop);  // held, over a drop target
    feed(GestureHand::Right, t, S::Selected, E::None, listAt(y += 0.005));  // scrolling the list
  }
  feed(GestureHand::Right, t += 0.05, S::Released, E::Unselected, listAt(y));
  while (t < 3.0) {
    feed(GestureHand::Left, t += 0.05, S::Selected, E::None, Untracked());  // frozen, then timed out
    feed(GestureHand::Right, t, S::Released, E::None, NoHit());
  }
  while (t < 4.0) {
    feed(GestureHand::Left, t += 0.05, S::Released, E::None);
    feed(GestureHand::Right, t, S::Released, E::None);
  }
  // The left grab has timed out and given up the layout, so the right hand can take it: pressed
  // near 4.05 and held near 4.85, before the loop ends at 5.2.
  feed(GestureHand::Right, t += 0.05, S::Selected, E::Selected);
  while (t < 5.2) {
    feed(GestureHand::Right, t += 0.05, S::Selected, E::None, longDrop);
    feed(GestureHand::Left, t, S::Released, E::None, NoHit());
  }
  const auto reached = [&](std::size_t hand, P phase) {
    return std::find(phases[hand].begin(), phases[hand].end(), phase) != phases[hand].end();
  };
  for (const P phase : {P::Held, P::Frozen, P::Idle}) {
    EXPECT_TRUE(reached(0, phase)) << "left never reached " << ToString(phase);
  }
  for (const P phase : {P::Scrolling, P::Idle, P::Held}) {
    EXPECT_TRUE(reached(1, phase)) << "right never reached " << ToString(phase);
  }
}

}  // namespace
}  // namespace oxu
