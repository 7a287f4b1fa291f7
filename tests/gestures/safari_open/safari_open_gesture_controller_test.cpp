/*
 * Feeds hand-made palm frames to the swipe controller and checks the event, reason and suppression
 * flags it returns. A swipe starts as a candidate, turns into movement once the wrist leaves a
 * dead zone, and ends by opening, by cancelling or by passing the boundary to palm attach; after
 * such an end the hand must rearm before it can start again. The controller keeps this state
 * between calls, so the order and times of the frames are part of each test.
 */
#include "gestures/safari_open/safari_open_gesture_controller.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/engine/base/errors.h"

namespace oxu {
namespace {

using Kind = SafariOpenGestureEventKind;
using Phase = SafariOpenGesturePhase;
constexpr GestureHand L = GestureHand::Left;
constexpr GestureHand R = GestureHand::Right;

// An open palm on a Safari page that opens upward; `rise` lifts the wrist along the page's up axis.
SafariOpenGestureFrame::Fields Palm(GestureHand hand, double t, double rise = 0.0) {
  // The defaults describe a frame that can start a swipe: contact and current page have the same
  // identity, a direction is required, and the observations are valid. Tests change single fields
  // to break one condition at a time.
  SafariOpenGestureFrame::Fields f;
  f.Hand = hand;
  f.Time = t;
  f.ContactSource = "slot:left";
  f.ContactInstanceIdentity = "safari:1";
  f.CurrentSourceInstanceIdentity = "safari:1";
  f.RequiredDirection = 1;
  f.RawWrist = {0.0, rise, 0.5};
  f.SurfaceOrigin = {0.0, 0.0, 0.55};
  // With length 2, a travel computed without normalising would come out doubled, and 0.05 m of
  // wrist movement would count as 0.1 m.
  f.SurfaceUp = {0.0, 2.0, 0.0};  // not unit on purpose
  f.OpenPalm = f.PoseObservationValid = f.ContactObservationValid = f.FrameStable = true;
  f.Revision = f.Epoch = 1;
  return f;
}

class SafariTest : public ::testing::Test {
 protected:
  // Takes the fields by value so the caller's copy keeps its sequence. The frame's own time is
  // also passed as the current time, so frames sent this way have no age.
  SafariOpenGestureResult Feed(SafariOpenGestureFrame::Fields f) {
    f.Sequence = ++seq[HandIndex(f.Hand)];
    return swipe.Update(SafariOpenGestureFrame(f), f.Time);
  }
  SafariOpenGestureController swipe;
  // One counter per hand, raised before use, so the first frame of a hand has sequence 1.
  std::uint64_t seq[2] = {0, 0};
};

TEST_F(SafariTest, FastSweepTowardTheRequiredSideOpensAndTheOtherWayIsWrong) {
  struct Case {
    const char* name;
    int direction;
    Kind last;
    const char* reason;
    int lastStep;
  };
  const Case cases[] = {
      {"upward on an upward page", 1, Kind::Opened, "OPEN_SAFARI_PICKER", 6},
      {"downward on an upward page", -1, Kind::Cancelled, "WRONG_DIRECTION", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An ended swipe leaves the controller waiting to rearm, which would keep the next case from
    // starting, so each case gets a new one.
    swipe = SafariOpenGestureController();
    seq[0] = seq[1] = 0;
    const auto started = Feed(Palm(L, 1.0));
    ASSERT_EQ(started.Kind, Kind::CandidateStarted);
    // A candidate holds back scrolling but leaves palm attach free. Attach is held back only from
    // the start of movement.
    EXPECT_TRUE(started.SuppressScroll);
    EXPECT_FALSE(started.SuppressAttach);
    EXPECT_TRUE(started.Snapshot.IsActive());
    SafariOpenGestureResult r;
    for (int k = 1; k <= c.lastStep; ++k) {
      // 0.1 m over 0.3 s in six frames.
      r = Feed(Palm(L, 1.0 + 0.05 * k, c.direction * 0.1 * k / 6.0));
      // The first step is about 0.017 m and stays inside the dead zone. The second, about 0.033 m,
      // leaves it: upward starts the movement, downward cancels at once.
      if (k == 1) {
        EXPECT_EQ(r.Reason, "BELOW_OPEN_DEADZONE");
      }
      if (k == 2 && c.direction > 0) {
        EXPECT_EQ(r.Kind, Kind::MovingStarted);
        EXPECT_TRUE(r.SuppressAttach);
      }
    }
    EXPECT_EQ(r.Kind, c.last);
    EXPECT_EQ(r.Reason, c.reason);
    EXPECT_TRUE(r.SuppressScroll);
    EXPECT_TRUE(r.SuppressAttach);
    EXPECT_EQ(r.Snapshot.Phase, Phase::Rearm);
    // The result still names the source of the finished swipe although the controller no longer
    // has an owner.
    EXPECT_EQ(r.Snapshot.Source, std::optional<std::string>("slot:left"));
    EXPECT_FALSE(swipe.Snapshot().Owner.has_value());
  }
}

TEST_F(SafariTest, HeadAndPageMovingWithTheHandGiveNoTravel) {
  ASSERT_EQ(Feed(Palm(L, 1.0)).Kind, Kind::CandidateStarted);
  for (int k = 1; k <= 4; ++k) {
    // By the last frame the wrist has risen 0.1 m, as far as the sweep that opens the picker
    // above, so travel taken from the raw wrist would not stay at zero.
    auto f = Palm(L, 1.0 + 0.05 * k, 0.025 * k);
    f.HeadPosition = {0.0, 0.025 * k, 0.0};
    // In even frames head and page both rise with the hand. Subtracting both would give -0.05 m at
    // k = 2, so the shared movement may be taken off only once.
    if (k % 2 == 0) f.SurfaceOrigin.Y += 0.025 * k;  // a head-following page, or one that stays put
    const auto r = Feed(f);
    EXPECT_EQ(r.Reason, "BELOW_OPEN_DEADZONE") << k;
    EXPECT_DOUBLE_EQ(r.Snapshot.TravelMetres, 0.0);
  }
}

TEST_F(SafariTest, MovementMustOpenWithinTheWindowWithoutFallingBack) {
  struct Case {
    const char* name;
    double rises[4];  // after reaching 0.06 m at 1.1 s
    const char* reason;
  };
  // The fall is measured from the 0.06 m already reached: 0.056 is too far back and cancels, while
  // 0.058 is tolerated and the sweep goes on to open at 0.1 m, 0.4 s after movement began.
  const Case cases[] = {
      {"pause past the window", {0.06, 0.06, 0.06, 0.06}, "MOVEMENT_WINDOW_EXPIRED"},
      {"fall back 4 mm", {0.056, 0.06, 0.06, 0.06}, "RETURN_BEFORE_OPEN"},
      {"fall back 2 mm", {0.058, 0.07, 0.08, 0.1}, "OPEN_SAFARI_PICKER"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    swipe = SafariOpenGestureController();
    seq[0] = seq[1] = 0;
    ASSERT_EQ(Feed(Palm(L, 1.0)).Kind, Kind::CandidateStarted);
    ASSERT_EQ(Feed(Palm(L, 1.05, 0.03)).Kind, Kind::MovingStarted);  // movement began at 1.05
    ASSERT_EQ(Feed(Palm(L, 1.1, 0.06)).Reason, "OPEN_MOVEMENT_CONTINUING");
    SafariOpenGestureResult r;
    const double times[4] = {1.15, 1.25, 1.35, 1.45};
    // Stops at the first event so that r keeps the deciding result; a further frame would replace
    // it with a rearm answer.
    for (int k = 0; k < 4 && r.Snapshot.Owner.value_or(L) == L; ++k) {
      r = Feed(Palm(L, times[k], c.rises[k]));
      if (r.Kind != Kind::None) break;
    }
    // Compared as std::string because == on two const char pointers would compare addresses. Only
    // this row needs more frames, as the four above end inside the window.
    if (std::string(c.reason) == "MOVEMENT_WINDOW_EXPIRED") {
      EXPECT_EQ(r.Reason, "OPEN_MOVEMENT_CONTINUING");  // 1.45 is 0.4 s in
      r = Feed(Palm(L, 1.55, 0.06));
      EXPECT_EQ(r.Reason, "OPEN_MOVEMENT_CONTINUING");  // exactly 0.5 s still counts
      r = Feed(Palm(L, 1.6, 0.06));
    }
    EXPECT_EQ(r.Reason, c.reason);
  }
}

TEST_F(SafariTest, StillPalmHandsOverToPalmAttachAtTheBoundary) {
  ASSERT_EQ(Feed(Palm(L, 1.0)).Kind, Kind::CandidateStarted);
  SafariOpenGestureResult r;
  // The last of these frames is at 3.95 s, one step before the boundary, which lies 3 s after the
  // start at 1.0.
  for (int k = 1; k <= 59; ++k) {
    r = Feed(Palm(L, 1.0 + 0.05 * k));
    ASSERT_EQ(r.Reason, "BELOW_OPEN_DEADZONE") << k;
    EXPECT_TRUE(r.SuppressScroll);
    EXPECT_FALSE(r.SuppressAttach);
  }
  const auto boundary = Feed(Palm(L, 4.0));
  EXPECT_EQ(boundary.Kind, Kind::BoundaryPassed);
  EXPECT_EQ(boundary.Reason, "ATTACH_BOUNDARY_REACHED");
  EXPECT_FALSE(boundary.SuppressAttach);
  // While it waits to rearm, attach stays free but the swipe cannot restart on the same page.
  const auto waiting = Feed(Palm(L, 4.05));
  EXPECT_EQ(waiting.Reason, "REARM_REQUIRES_POSE_OR_SURFACE_EXIT");
  EXPECT_FALSE(waiting.SuppressAttach);
  EXPECT_TRUE(waiting.SuppressScroll);
}

TEST_F(SafariTest, RearmNeedsTheOpenPalmOffTheSourceAndTheCooldown) {
  ASSERT_EQ(Feed(Palm(L, 1.0)).Kind, Kind::CandidateStarted);
  ASSERT_EQ(swipe.Interrupt("RAY_SOURCE_OWNS_HAND").Kind, Kind::Cancelled);
  // The palm stays open and observed and only the contact is missing, so this tests leaving the
  // page, not losing the pose.
  auto off = [](double t) {
    auto f = Palm(L, t);
    f.ContactSource.reset();
    return f;
  };
  EXPECT_EQ(Feed(off(1.05)).Kind, Kind::None);
  EXPECT_EQ(Feed(off(1.15)).Kind, Kind::None);  // 0.1 s off, cooldown until 1.25
  EXPECT_EQ(Feed(Palm(L, 1.2)).Kind, Kind::None);  // back on the page restarts the exit
  // The exit is counted from here again. At 1.35 it has lasted 0.1 s, which is too short although
  // the cooldown is over; at 1.4 it has lasted 0.15 s and rearms.
  EXPECT_EQ(Feed(off(1.25)).Kind, Kind::None);
  EXPECT_EQ(Feed(off(1.35)).Kind, Kind::None);
  const auto rearmed = Feed(off(1.4));
  EXPECT_EQ(rearmed.Kind, Kind::Rearmed);
  EXPECT_EQ(rearmed.Reason, "RELIABLE_TRIGGER_EXIT");
  // The rearming frame does not start a swipe itself; that takes another frame with the palm on
  // the page.
  EXPECT_EQ(Feed(Palm(L, 1.45)).Kind, Kind::CandidateStarted);
}

TEST_F(SafariTest, BlockingConditionsAndTheOtherHand) {
  auto holding = Palm(L, 1.0);
  holding.IsHolding = true;
  const auto held = Feed(holding);
  EXPECT_EQ(held.Reason, "ALREADY_HOLDING");
  EXPECT_TRUE(held.SuppressScroll);
  EXPECT_FALSE(held.SuppressAttach);
  EXPECT_FALSE(swipe.Snapshot().Owner.has_value());

  auto noDirection = Palm(L, 1.05);
  // Zero is accepted by the frame, unlike the 2 in the argument checks, but gives the swipe no
  // side to open towards, so the start is refused.
  noDirection.RequiredDirection = 0;
  const auto refused = Feed(noDirection);
  EXPECT_EQ(refused.Kind, Kind::Rejected);
  EXPECT_EQ(refused.Reason, "INVALID_INITIAL_SOURCE");

  // Starting right away shows that neither the held frame nor the refused one left the hand
  // waiting to rearm.
  ASSERT_EQ(Feed(Palm(L, 1.1)).Kind, Kind::CandidateStarted);
  // The left hand owns the swipe, so the right one is turned away and may not attach either.
  const auto busy = Feed(Palm(R, 1.1));
  EXPECT_EQ(busy.Reason, "OPEN_GESTURE_OWNER_BUSY");
  EXPECT_TRUE(busy.SuppressAttach);
  auto changed = Palm(L, 1.15);
  // The contact still names safari:1, so the palm now touches a page instance that is no longer
  // the current one.
  changed.CurrentSourceInstanceIdentity = "safari:2";
  EXPECT_EQ(Feed(changed).Reason, "SOURCE_INSTANCE_CHANGED");
}

TEST_F(SafariTest, AContextChangeDuringASwipeCancelsIt) {
  ASSERT_EQ(Feed(Palm(L, 1.0)).Kind, Kind::CandidateStarted);
  auto recalibrated = Palm(L, 1.05);
  recalibrated.Epoch = 2;
  const auto r = Feed(recalibrated);
  EXPECT_EQ(r.Kind, Kind::Cancelled);
  EXPECT_EQ(r.Reason, "CALIBRATION_EPOCH_CHANGED");
  auto committed = Palm(R, 1.1);
  // Keeps the new epoch so that the revision is the only difference. No swipe is running any more,
  // so the change is reported as a reason without a cancel event.
  committed.Epoch = 2;
  committed.Revision = 5;
  const auto quiet = Feed(committed);
  EXPECT_EQ(quiet.Kind, Kind::None);
  EXPECT_EQ(quiet.Reason, "WORKSPACE_REVISION_CHANGED");
}

TEST_F(SafariTest, ArgumentChecks) {
  // Valid as it stands, so each case fails because of the one field it spoils.
  auto f = Palm(L, 1.0);
  f.Sequence = 1;
  struct Case {
    void (*spoil)(SafariOpenGestureFrame::Fields&);
    const char* parameter;
  };
  const Case cases[] = {{[](auto& g) { g.RequiredDirection = 2; }, "requiredDirection"},
                        {[](auto& g) { g.Revision = 0; }, "revision"},
                        {[](auto& g) { g.Epoch = 0; }, "epoch"},
                        {[](auto& g) { g.Time = -1.0; }, "timestampSeconds"}};
  for (const auto& c : cases) {
    auto g = f;
    c.spoil(g);
    try {
      // The braces matter: with parentheses this line would declare a new variable g instead of
      // building a frame from the fields.
      SafariOpenGestureFrame{g};
      ADD_FAILURE() << c.parameter;
    } catch (const engine::ArgumentOutOfRangeException& e) {
      // The exception text must be exactly the parameter name, which shows that the intended check
      // threw.
      EXPECT_EQ(std::string(e.what()), c.parameter);
    }
  }
  SafariOpenGestureOptions::Values v;
  v.OpenDistanceMetres = 0.13;
  EXPECT_THROW(SafariOpenGestureOptions{v}, engine::ArgumentOutOfRangeException);
  // The frame itself is valid, so the exception comes from the current time passed beside it.
  EXPECT_THROW(swipe.Update(SafariOpenGestureFrame(f), std::numeric_limits<double>::quiet_NaN()),
               engine::ArgumentOutOfRangeException);
  // The frame is from 1.0 s, so it is 0.2 s old here. Age is answered with a reason, not with an
  // exception.
  EXPECT_EQ(swipe.Update(SafariOpenGestureFrame(f), 1.2).Reason, "EXPIRED_FRAME");
}

}  // namespace
}  // namespace oxu
