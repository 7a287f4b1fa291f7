/*
 * Drives the attach-progress ring alone, without the workspace around it, and reads the outcome
 * from its snapshot, its visibility and its mesh. Small builders make timing, holding and idle
 * frames, which the tests feed to the ring with a head pose and a time of their choosing, so hold
 * and fade are checked without waiting. Two memories shape the order of calls: the last accepted
 * time, which may not go back, and the last cancelled operation, whose key stays refused. For that
 * reason times rise within a test and new operations get new keys. The options are tested apart,
 * with no engine.
 */
#include "view/feedback/attachment_progress_ring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/base/errors.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/rect_transform.h"

namespace oxu {
namespace {

using engine::Pose;
using engine::Quaternion;
using engine::Vector3;
using Phase = AttachmentProgressRingPhase;
using Route = AttachmentProgressRoute;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The last two values are the timing and holding flags. A valid frame sets at most one of them:
// timing here, holding in the next helper, neither in Idle.
AttachmentProgressRingFrame Timing(std::string key, double progress, GestureHand side = GestureHand::Right) {
  return {Route::Nearfield, side, "app:notes", std::move(key), progress, true, false};
}
AttachmentProgressRingFrame Holding(std::string key, GestureHand side = GestureHand::Right) {
  return {Route::Nearfield, side, "app:notes", std::move(key), 1.0, false, true};
}
AttachmentProgressRingFrame Idle(std::string key) {
  return {Route::Nearfield, GestureHand::Right, "app:notes", std::move(key), 0.0, false, false};
}

// A playing engine with the ring on its own object, initialised with the workspace's options.
class AttachmentProgressRingTest : public ::testing::Test {
 protected:
  AttachmentProgressRingTest() {
    engine_.Play();
    ring_ = engine::GameObject::Create("AttachmentProgressFeedback")->AddComponent<OxuAttachmentProgressRing>();
    // Initialised with the default options, so the tests can count on 128 segments, a hold of 0.18
    // s and a fade of 0.12 s.
    ring_->Initialize(AttachmentProgressRingOptions());
  }

  bool Present(const AttachmentProgressRingFrame& frame, double now, const Pose& head = Pose::identity) {
    return ring_->Present(frame, head, now);
  }
  [[nodiscard]] AttachmentProgressRingSnapshot Snap() const { return ring_->Snapshot(); }
  [[nodiscard]] std::size_t Vertices() const { return ring_->Annulus()->mesh().vertices.size(); }

  // Declared before the ring so that it is destroyed after it, since members go in reverse order.
  engine::Engine engine_;
  engine::Ref<OxuAttachmentProgressRing> ring_;
};

TEST_F(AttachmentProgressRingTest, TimingFillsShortOfClosedAndHoldingPulsesOnce) {
  EXPECT_EQ(Snap().Reason, "READY");
  EXPECT_EQ(Snap().Now, 0.0);
  ASSERT_TRUE(Present(Timing("op-1", 0.4), 1.0));
  EXPECT_TRUE(ring_->IsVisible());
  EXPECT_EQ(Snap().Reason, "CONTROLLER_TIMING");
  ASSERT_TRUE(Present(Timing("op-1", 1.0), 1.1));
  // Timing alone never closes the ring: a progress of 1.0 is held at 0.9999, and the full 1.0
  // comes with the holding frame below.
  EXPECT_DOUBLE_EQ(Snap().Progress, 0.9999);
  EXPECT_FLOAT_EQ(ring_->Annulus()->Fill(), 0.9999F);

  ASSERT_TRUE(Present(Holding("op-1"), 1.2));
  EXPECT_EQ(Snap().Reason, "ACTUAL_HOLDING");
  EXPECT_EQ(Snap().Phase, Phase::SuccessHold);
  EXPECT_FLOAT_EQ(ring_->Annulus()->Fill(), 1.0F);
  // Once an operation is held, a late timing frame with its key is refused and cannot reopen the
  // ring.
  EXPECT_FALSE(Present(Timing("op-1", 0.5), 1.25));
  EXPECT_EQ(Snap().Reason, "TIMING_AFTER_HOLDING_IGNORED");

  // The hold began at 1.2, so it ends at 1.38 and the fade at 1.50. At 1.44 the fade is 0.06 s of
  // 0.12 s along, which gives an alpha of 0.5; 1.51 is just past the end.
  struct Step {
    double now;
    Phase phase;
    float alpha;
  };
  // Full for 0.18 s, then fading out over 0.12 s.
  for (const Step& s : {Step{1.35, Phase::SuccessHold, 1.0F}, Step{1.44, Phase::SuccessFade, 0.5F},
                        Step{1.51, Phase::Hidden, 0.0F}}) {
    SCOPED_TRACE(s.now);
    ASSERT_TRUE(ring_->UpdatePose(Pose::identity, s.now));
    EXPECT_EQ(Snap().Phase, s.phase);
    EXPECT_NEAR(Snap().Alpha, s.alpha, 1e-4F);
  }
  EXPECT_EQ(Snap().Reason, "SUCCESS_PULSE_FINISHED");
  EXPECT_FALSE(ring_->IsVisible());
  // Later holding frames of the same operation leave it hidden.
  EXPECT_TRUE(Present(Holding("op-1"), 1.6));
  // The frame was accepted, yet the pulse is not played again: one operation pulses once.
  EXPECT_FALSE(ring_->IsVisible());
  EXPECT_TRUE(Snap().SuccessSeen);
}

TEST_F(AttachmentProgressRingTest, HoldingWithoutTimingPulsesAtOnceAndAZeroFadeEndsWithTheHold) {
  // Initialises the ring a second time to swap the options; the fade is now 0.0 s.
  ring_->Initialize(AttachmentProgressRingOptions(0.65F, 4.5F, 0.0025F, 128, 0.18, 0.0, std::nullopt, 12));
  ASSERT_TRUE(Present(Holding("op-2"), 2.0));
  EXPECT_EQ(Snap().Phase, Phase::SuccessHold);
  EXPECT_TRUE(ring_->IsVisible());
  // The hold runs from 2.0 to 2.18, so 2.17 and 2.19 stand just either side of its end. With no
  // fade the ring goes straight to Hidden.
  ASSERT_TRUE(ring_->UpdatePose(Pose::identity, 2.17));
  EXPECT_TRUE(ring_->IsVisible());
  ASSERT_TRUE(ring_->UpdatePose(Pose::identity, 2.19));
  EXPECT_EQ(Snap().Phase, Phase::Hidden);
  EXPECT_FALSE(ring_->IsVisible());
}

TEST_F(AttachmentProgressRingTest, InvalidFramesClearAndTheirOperationStaysIgnored) {
  struct Case {
    const char* name;
    AttachmentProgressRingFrame frame;
  };
  // Each frame breaks one rule and is otherwise well formed, with the usable key \"bad\". The last
  // one has neither flag set, which shows that progress is checked even when nothing is being
  // timed.
  std::vector<Case> cases = {
      {"timing and holding at once", {Route::Nearfield, GestureHand::Left, "app:notes", "bad", 0.5, true, true}},
      {"undefined route", {static_cast<Route>(2), GestureHand::Left, "app:notes", "bad", 0.5, true, false}},
      {"undefined side", {Route::Ray, static_cast<GestureHand>(2), "app:notes", "bad", 0.5, true, false}},
      {"blank source", {Route::Ray, GestureHand::Left, "  ", "bad", 0.5, true, false}},
      {"progress above 1", {Route::Ray, GestureHand::Left, "app:notes", "bad", 1.5, true, false}},
      {"progress not finite", {Route::Ray, GestureHand::Left, "app:notes", "bad", kNaN, false, false}},
  };
  // Carried through all cases and raised at each call, because a time that went back would be
  // refused as INVALID_CLOCK and hide the reason under test.
  double now = 1.0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A valid frame first makes the ring visible, so that the invalid one has something to clear.
    // The key differs from case to case.
    ASSERT_TRUE(Present(Timing("good-" + std::string(c.name), 0.3), now += 0.1));
    EXPECT_FALSE(Present(c.frame, now += 0.1));
    EXPECT_EQ(Snap().Reason, "INVALID_FRAME");
    EXPECT_FALSE(ring_->IsVisible());
    // This frame is valid in itself; it is refused only because its key was remembered from the
    // invalid one.
    EXPECT_FALSE(Present(Timing("bad", 0.4), now += 0.1));
    EXPECT_EQ(Snap().Reason, "CANCELLED_IDENTITY_IGNORED");
  }
  // A blank operation key is invalid but nothing is remembered for it.
  EXPECT_FALSE(Present({Route::Ray, GestureHand::Left, "app:notes", "", 0.5, true, false}, now += 0.1));
  EXPECT_EQ(Snap().Reason, "INVALID_FRAME");
  EXPECT_FALSE(Present(Timing("bad", 0.4), now += 0.1));  // "bad" is still the remembered one
  EXPECT_TRUE(Present(Timing("fresh", 0.4), now += 0.1));
}

TEST_F(AttachmentProgressRingTest, TheClockMayStandStillButNotGoBack) {
  struct Case {
    const char* name;
    double now;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {"equal time", 5.0, true},
      {"earlier time", 4.99, false},
      {"negative time", -1.0, false},
      {"time not finite", kNaN, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Sets the same 5.0 at the start of each turn. That this is accepted after a refusal already
    // shows that the refused time was not taken over.
    ASSERT_TRUE(ring_->UpdatePose(Pose::identity, 5.0));
    EXPECT_EQ(ring_->UpdatePose(Pose::identity, c.now), c.accepted);
    if (!c.accepted) {
      EXPECT_EQ(Snap().Reason, "INVALID_CLOCK");
    }
  }
  EXPECT_EQ(Snap().Now, 5.0);
  // A quaternion of zeros is no rotation. The time 6.0 would be accepted, so the pose alone can be
  // the cause here, as with the position that is not a number below.
  EXPECT_FALSE(ring_->UpdatePose(Pose(Vector3::zero, Quaternion(0.0F, 0.0F, 0.0F, 0.0F)), 6.0));
  EXPECT_EQ(Snap().Reason, "INVALID_HEAD_POSE");
  EXPECT_FALSE(ring_->UpdatePose(Pose(Vector3(std::nanf(""), 0.0F, 0.0F), Quaternion::identity), 6.0));
  EXPECT_EQ(Snap().Reason, "INVALID_HEAD_POSE");
}

TEST_F(AttachmentProgressRingTest, ASecondOperationMakesTheFirstTheRememberedCancelledOne) {
  ASSERT_TRUE(Present(Timing("op-a", 0.2), 1.0));
  // A new key takes the ring over from op-a without a Clear in between, and op-a becomes the
  // operation that is refused from now on.
  ASSERT_TRUE(Present(Timing("op-b", 0.1, GestureHand::Left), 1.1));
  EXPECT_EQ(Snap().OperationKey, "op-b");
  const Vector3 before = ring_->VisualRoot()->transform()->position();
  // Far from the first head pose, so that a refused frame that still moved the ring would show in
  // its position.
  const Pose elsewhere(Vector3(1.0F, 2.0F, 3.0F), Quaternion::identity);
  EXPECT_FALSE(Present(Timing("op-a", 0.3), 1.2, elsewhere));
  EXPECT_EQ(Snap().Reason, "CANCELLED_IDENTITY_IGNORED");
  EXPECT_EQ(ring_->VisualRoot()->transform()->position(), before);  // the pose was not touched
  EXPECT_EQ(Snap().OperationKey, "op-b");
  EXPECT_TRUE(ring_->IsVisible());
}

TEST_F(AttachmentProgressRingTest, TheSameOperationFromAnotherSideIsAMismatchAndThenIgnored) {
  ASSERT_TRUE(Present(Timing("op-1", 0.2, GestureHand::Right), 1.0));
  // The side is part of an operation's identity. The same key from the other hand cancels the
  // operation; it does not move it to that hand.
  EXPECT_FALSE(Present(Timing("op-1", 0.3, GestureHand::Left), 1.1));
  EXPECT_EQ(Snap().Reason, "IDENTITY_MISMATCH");
  EXPECT_TRUE(Snap().Cancelled);
  EXPECT_FALSE(ring_->IsVisible());
  // Going back to the first side does not revive it, because the key itself has been cancelled.
  EXPECT_FALSE(Present(Timing("op-1", 0.4, GestureHand::Right), 1.2));
  EXPECT_EQ(Snap().Reason, "CANCELLED_IDENTITY_IGNORED");
}

TEST_F(AttachmentProgressRingTest, ClearNeedsTheCurrentOperationsKeyAndTimingEndsOnAFrameWithoutFlags) {
  ASSERT_TRUE(Present(Timing("op-1", 0.5), 1.0));
  // A Clear with an empty or foreign key returns false and changes neither the visibility nor the
  // reason, so a late caller cannot hide another operation's ring.
  EXPECT_FALSE(ring_->Clear("", "CANCELLED"));
  EXPECT_FALSE(ring_->Clear("op-2", "CANCELLED"));
  EXPECT_TRUE(ring_->IsVisible());
  EXPECT_EQ(Snap().Reason, "CONTROLLER_TIMING");
  EXPECT_TRUE(ring_->Clear("op-1", "CANCELLED"));
  EXPECT_EQ(Snap().Reason, "CANCELLED");
  EXPECT_FALSE(ring_->IsVisible());
  // Clearing counts as cancelling, so later timing frames with op-1 are refused.
  EXPECT_FALSE(Present(Timing("op-1", 0.6), 1.1));

  ASSERT_TRUE(Present(Timing("op-3", 0.5), 1.2));
  // Returns true: a frame without flags is a valid way to end the timing, not an error.
  EXPECT_TRUE(Present(Idle("op-3"), 1.3));
  EXPECT_EQ(Snap().Reason, "TIMING_ENDED");
  EXPECT_FALSE(ring_->IsVisible());
  // Needs no key and succeeds even though nothing is showing any more.
  ring_->ClearAll();
  EXPECT_EQ(Snap().Reason, "CLEARED");
}

TEST_F(AttachmentProgressRingTest, FocusPauseAndDisableHideTheRingUntilPresentationReturns) {
  ASSERT_TRUE(Present(Timing("op-1", 0.5), 1.0));
  engine_.SetApplicationFocus(false);
  EXPECT_EQ(Snap().Reason, "FOCUS_LOST");
  EXPECT_FALSE(ring_->IsVisible());
  // Without focus a pose update is refused as well, and its reason replaces FOCUS_LOST in the
  // snapshot.
  EXPECT_FALSE(ring_->UpdatePose(Pose::identity, 1.1));
  EXPECT_EQ(Snap().Reason, "PRESENTATION_UNAVAILABLE");
  engine_.SetApplicationFocus(true);
  EXPECT_TRUE(ring_->UpdatePose(Pose::identity, 1.2));
  // Uses a new key, as the check after the pause does, so the result depends on presentation being
  // back and not on what became of the earlier operation.
  EXPECT_TRUE(Present(Timing("op-2", 0.5), 1.3));

  engine_.SetApplicationPause(true);
  EXPECT_EQ(Snap().Reason, "PAUSED");
  EXPECT_FALSE(Present(Timing("op-3", 0.5), 1.4));
  engine_.SetApplicationPause(false);
  EXPECT_TRUE(Present(Timing("op-4", 0.5), 1.5));

  ring_->set_enabled(false);
  EXPECT_EQ(Snap().Reason, "DISABLED");
  EXPECT_FALSE(ring_->IsVisible());
}

TEST_F(AttachmentProgressRingTest, TheRingFloatsAheadOfTheEyesFacingTheSameWay) {
  const Pose head(Vector3(0.2F, 1.5F, -0.3F), Quaternion::Euler(10.0F, 30.0F, 0.0F));
  ASSERT_TRUE(Present(Timing("op-1", 0.5), 1.0, head));
  const auto& visual = *ring_->VisualRoot();
  // The head's forward direction, turned by its rotation and scaled to the default distance of
  // 0.65 m, is added to the eye position.
  const Vector3 expected = head.position + head.rotation * Vector3::forward * 0.65F;
  EXPECT_LT(Vector3::Distance(visual.position(), expected), 1e-5F);
  // The dot product of two unit quaternions is near 1 when they describe the same rotation.
  EXPECT_GT(Quaternion::Dot(visual.rotation(), head.rotation), 0.99999F);
  const float diameter = ring_->Options().DiameterMetres();
  // An angle of 4.5 degrees at 0.65 m spans 2 x 0.65 x tan(2.25 degrees), about 0.0511 m.
  EXPECT_NEAR(diameter, 0.0511F, 0.0005F);
  EXPECT_FLOAT_EQ(visual.rect().width(), diameter);
  EXPECT_EQ(visual.transform()->parent(), nullptr);  // not carried by the workspace
  EXPECT_EQ(ring_->RingCanvas()->sortingOrder(), 12);
}

TEST_F(AttachmentProgressRingTest, AnnulusDrawsAQuadPerFilledSegmentAndRefusesHits) {
  struct Case {
    double fill;
    std::size_t vertices;
  };
  auto& annulus = *ring_->Annulus();
  // With 128 segments and four vertices each, half full gives 64 x 4 = 256. A segment that has
  // begun is drawn: 0.3 x 128 = 38.4 becomes 39 quads, and 0.9999 draws all 128.
  for (const Case& c : {Case{0.0, 0}, Case{0.5, 256}, Case{0.9999, 512}, Case{1.0, 512}, Case{0.3, 4 * 39}}) {
    SCOPED_TRACE(c.fill);
    annulus.SetProgress(c.fill);
    EXPECT_EQ(Vertices(), c.vertices);
    // Each quad is two triangles, so four vertices go with six indices.
    EXPECT_EQ(annulus.mesh().indices.size(), c.vertices / 4 * 6);
  }
  // A fill that is not a number counts as empty and does not throw.
  annulus.SetProgress(kNaN);
  EXPECT_EQ(annulus.Fill(), 0.0F);
  // The first quad starts at the top (local +y) and runs clockwise as the user sees it (towards +x).
  annulus.SetProgress(0.25);
  const auto& first = annulus.mesh().vertices;
  ASSERT_FALSE(first.empty());
  EXPECT_NEAR(first[0].position.x, 0.0F, 1e-6F);
  EXPECT_GT(first[0].position.y, 0.0F);
  // The second vertex lies to the right of the top, which fixes the direction of the fill.
  EXPECT_GT(first[1].position.x, 0.0F);
  EXPECT_FALSE(annulus.raycastTarget());
  // The ray runs straight at the ring's plane and still gets no hit, so the ring cannot take input
  // from what lies behind it.
  EXPECT_FALSE(annulus.Raycast(engine::Ray(Vector3(0, 0, -1), Vector3::forward)));
  // 31 is one below the smallest number of segments accepted by the options; a line width of zero
  // is refused as well.
  EXPECT_THROW(annulus.Configure(31, 0.002F, engine::Color::white), engine::ArgumentOutOfRangeException);
  EXPECT_THROW(annulus.Configure(64, 0.0F, engine::Color::white), engine::ArgumentOutOfRangeException);
}

TEST(AttachmentProgressRingOptionsTest, RefusesValuesOutsideTheirRangesByName) {
  // Holds the default values, so a case edits just the field it is about and the rest stay
  // acceptable.
  struct Args {
    float distance = 0.65F;
    float angle = 4.5F;
    float width = 0.0025F;
    std::int32_t segments = 128;
    double hold = 0.18;
    double fade = 0.12;
    std::optional<engine::Color> color;
    std::int32_t sorting = 12;
  };
  struct Case {
    const char* name;
    std::function<void(Args&)> edit;
    const char* refused;  // the parameter named; empty when accepted
  };
  // A ring small enough (about 5 mm) that 0.4 x its diameter lies inside the line width's own range.
  const float diameter = AttachmentProgressRingOptions::DiameterFor(0.3F, 1.0F);
  // The 0.4 limit depends on the diameter. At this size it is about 2.1 mm; for the default ring
  // it would be about 20 mm, where the width's own limit of 0.01 m refuses first.
  const auto small = [](Args& a) {
    a.distance = 0.3F;
    a.angle = 1.0F;
  };
  // The limits are tested from both sides where it matters: 32 and 256 segments are accepted, 31
  // and 257 refused; sorting order 100 is accepted, 101 refused. Exactly 0.4 x the diameter is
  // already too wide.
  const std::vector<Case> cases = {
      {"defaults", [](Args&) {}, ""},
      {"line width 0.4 x the diameter", [&](Args& a) { small(a); a.width = 0.4F * diameter; }, "lineWidthMetres"},
      {"line width just below 0.4 x the diameter", [&](Args& a) { small(a); a.width = 0.399F * diameter; }, ""},
      {"line width above 0.01 m", [](Args& a) { a.width = 0.011F; }, "lineWidthMetres"},
      {"31 segments", [](Args& a) { a.segments = 31; }, "segments"},
      {"32 segments", [](Args& a) { a.segments = 32; }, ""},
      {"256 segments", [](Args& a) { a.segments = 256; }, ""},
      {"257 segments", [](Args& a) { a.segments = 257; }, "segments"},
      {"sorting order 100", [](Args& a) { a.sorting = 100; }, ""},
      {"sorting order 101", [](Args& a) { a.sorting = 101; }, "sortingOrder"},
      {"distance 0.29 m", [](Args& a) { a.distance = 0.29F; }, "distanceMetres"},
      {"angle not finite", [](Args& a) { a.angle = std::nanf(""); }, "angularDiameterDegrees"},
      {"hold 2.1 s", [](Args& a) { a.hold = 2.1; }, "successHoldSeconds"},
      {"fade 1.1 s", [](Args& a) { a.fade = 1.1; }, "successFadeSeconds"},
      {"a colour channel above 1", [](Args& a) { a.color = engine::Color(0.2F, 1.1F, 0.5F, 1.0F); }, "ringColor"},
      // The first refusal in the order of the checks names the parameter.
      {"distance and segments both out", [](Args& a) { a.distance = 2.0F; a.segments = 1; }, "distanceMetres"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh for each case, so no edit carries over to the next.
    Args a;
    c.edit(a);
    const auto make = [&] {
      return AttachmentProgressRingOptions(a.distance, a.angle, a.width, a.segments, a.hold, a.fade, a.color, a.sorting);
    };
    if (std::string(c.refused).empty()) {
      EXPECT_NO_THROW(make());
      continue;
    }
    try {
      make();
      // Reached only if the constructor did not throw; without it a value wrongly accepted would
      // pass unnoticed.
      ADD_FAILURE() << "accepted";
    } catch (const engine::ArgumentOutOfRangeException& error) {
      // The exception's text is the bare parameter name, compared by content and not by address.
      EXPECT_STREQ(error.what(), c.refused);
    }
  }
  const AttachmentProgressRingOptions defaults;
  EXPECT_EQ(defaults.RingColor(), engine::Color(0.24F, 0.93F, 0.72F, 0.98F));
  EXPECT_EQ(defaults.Segments(), 128);
}

}  // namespace
}  // namespace oxu
