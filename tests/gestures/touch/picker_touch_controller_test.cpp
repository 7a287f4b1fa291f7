/*
 * Feeds a touch controller hand-built frames, one finger sample at a time, and checks the reason
 * string and released key it answers with. Touch builds a good frame, Feed numbers it and uses the
 * frame's own time as the current time, and Hold plays a whole contact up to the moment a test
 * wants to end. Tests that call Update directly do so to set the sequence number and the clock
 * apart from each other. The controller and the sequence counter form one timeline, so a test that
 * replaces one also resets the other.
 */
#include "gestures/touch/picker_touch_controller.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/engine/base/errors.h"

namespace oxu {
namespace {

using Rel = HandTrackingReliability;
constexpr GestureHand L = GestureHand::Left;

// Starts from a frame that nothing blocks, so a test changes only the field it is about. A null
// key means the finger touches nothing. The context token is the same in each frame because a
// different one ends the contact.
PickerTouchFrame::Fields Touch(double t, const char* key, GesturePoint point = {}, std::int32_t finger = 1) {
  PickerTouchFrame::Fields f;
  f.Hand = L;
  f.Time = t;
  f.Finger = finger;
  // A std::string must not be built from a null pointer, so without a key the optional simply
  // stays empty.
  if (key) f.ContactKey = key;
  f.Point = point;
  f.PoseValid = true;
  f.ContextToken = "run/picker/1/1/1";
  return f;
}

class PickerTouchTest : public ::testing::Test {
 protected:
  // Takes the fields by value, so the caller's copy stays unnumbered. The current time equals the
  // frame time, which makes each frame zero seconds old.
  PickerTouchResult Feed(PickerTouchFrame::Fields f) {
    f.Sequence = ++seq;
    return picker.Update(PickerTouchFrame(f), f.Time);
  }
  // Touches `key` at `from` and stays on it every 0.05 s until `until`.
  void Hold(double from, double until, const char* key = "picker:tab:2", GesturePoint point = {}) {
    // A failed ASSERT leaves only Hold, not the test that called it, so later failures may just
    // follow from this one.
    ASSERT_EQ(Feed(Touch(from, key, point)).Reason, "CONTACT_CANDIDATE");
    // The last frame lands 0.05 s before `until`, which leaves that moment to the caller:
    // Hold(1.0, 1.1) sends 1.0 and 1.05. Repeated adding of 0.05 is inexact in binary, and the
    // 1e-9 margin keeps a sum that falls just short of `until` from sending one frame too many.
    for (double t = from + 0.05; t < until - 1e-9; t += 0.05) ASSERT_EQ(Feed(Touch(t, key, point)).Reason, "CONTACT_HELD");
  }
  PickerTouchController picker;
  std::uint64_t seq = 0;
};

TEST_F(PickerTouchTest, QuickStillTouchReleasesTheKeyAndSlowOneTimesOut) {
  Hold(1.0, 1.4, "picker:tab:2", {0.0, 0.0, 0.0});
  // Comes 0.4 s after the first touch. The offset is measured from that touch: the root of 0.006²
  // + 0.008² is 0.010.
  const auto released = Feed(Touch(1.4, nullptr, {0.006, 0.008, 0.0}));  // 10 mm sideways
  EXPECT_EQ(released.Reason, "RELEASED");
  EXPECT_EQ(released.ReleasedKey, std::optional<std::string>("picker:tab:2"));
  EXPECT_FALSE(picker.Snapshot(L).Active);

  // A normal release needs no separate rearming frame, so this touch is a candidate at once. It is
  // still held at 2.70, and the lift at 2.8 comes 0.8 s after the touch.
  Hold(2.0, 2.75);
  const auto late = Feed(Touch(2.8, nullptr));
  EXPECT_EQ(late.Reason, "CONTACT_TIMEOUT");
  EXPECT_FALSE(late.ReleasedKey.has_value());
  // The late frame already shows no contact, yet it does not count as the exit itself.
  EXPECT_TRUE(late.Snapshot.RequiresExit);
}

TEST_F(PickerTouchTest, OnlySurfaceMotionCountsAsSliding) {
  struct Case {
    const char* name;
    GesturePoint moved;
    const char* reason;
  };
  // The limit lies between 18 and 19 mm and applies to the distance in the X and Y plane. The
  // diagonal row moves less than 14 mm on each axis, but the root of 0.0134² + 0.0135² is about
  // 0.0190. Depth does not count, so 30 mm along Z is still a hold.
  const Case cases[] = {
      {"19 mm along X", {0.019, 0.0, 0.0}, "CONTACT_SLID"},
      {"19 mm diagonal", {0.0134, 0.0135, 0.0}, "CONTACT_SLID"},
      {"18 mm along Y", {0.0, 0.018, 0.0}, "CONTACT_HELD"},
      {"30 mm in depth", {0.0, 0.0, 0.03}, "CONTACT_HELD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts at 1.0 again, which a used controller would see as time running backwards.
    picker = PickerTouchController();
    seq = 0;
    Hold(1.0, 1.1);
    const auto r = Feed(Touch(1.1, "picker:tab:2", c.moved));
    EXPECT_EQ(r.Reason, c.reason);
    EXPECT_EQ(r.IsSliding(), std::string(c.reason) == "CONTACT_SLID");
  }
}

TEST_F(PickerTouchTest, AfterACancelOnlyTheSameFingerLeavingEveryKeyRearms) {
  Hold(1.0, 1.1);
  auto changed = Touch(1.1, "picker:tab:2");
  // One differing part of the token is enough to cancel, although key, finger and point are
  // unchanged.
  changed.ContextToken = "run/picker/1/2/1";
  EXPECT_EQ(Feed(changed).Reason, "CONTEXT_CHANGED");
  // Moving on to another key is not leaving the surface.
  EXPECT_EQ(Feed(Touch(1.15, "picker:tab:3")).Reason, "WAIT_FOR_RELIABLE_SURFACE_EXIT");
  // No key is touched here, but finger 2 did not make the cancelled contact, so its absence proves
  // nothing about finger 1.
  EXPECT_EQ(Feed(Touch(1.2, nullptr, {}, 2)).Reason, "WAIT_FOR_RELIABLE_SURFACE_EXIT");
  EXPECT_EQ(Feed(Touch(1.25, nullptr)).Reason, "REARMED_AFTER_RELIABLE_EXIT");
  EXPECT_EQ(picker.Snapshot(L).CurrentFinger, -1);
  EXPECT_EQ(Feed(Touch(1.3, "picker:tab:3")).Reason, "CONTACT_CANDIDATE");
}

TEST_F(PickerTouchTest, ContactArrivingUnderABlockLocksAndMustLeaveFirst) {
  struct Case {
    const char* name;
    void (*spoil)(PickerTouchFrame::Fields&);
    const char* reason;
  };
  const Case cases[] = {
      {"unreliable", [](auto& f) { f.Reliability = Rel::NotTracked; }, "TRACKING_UNRELIABLE"},
      {"pose invalid", [](auto& f) { f.PoseValid = false; }, "POSE_INVALID"},
      {"point invalid", [](auto& f) { f.Point.X = std::numeric_limits<double>::quiet_NaN(); }, "POINT_INVALID"},
      {"suppressed", [](auto& f) { f.Suppressed = true; }, "INPUT_SUPPRESSED"},
  };
  // The controller is kept across the rows on purpose. Each row ends rearmed, and the next starts
  // a second later.
  double t = 1.0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = Touch(t, "picker:close");
    c.spoil(f);
    const auto blocked = Feed(f);
    EXPECT_EQ(blocked.Reason, c.reason);
    // The contact is recorded in spite of the block. That is how the controller knows, once the
    // block is gone, that this finger was already down.
    EXPECT_TRUE(blocked.Snapshot.Active);
    EXPECT_TRUE(blocked.Snapshot.RequiresExit);
    EXPECT_EQ(Feed(Touch(t + 0.05, "picker:close")).Reason, "WAIT_FOR_RELIABLE_SURFACE_EXIT");
    const auto lifted = Feed(Touch(t + 0.1, nullptr));
    EXPECT_EQ(lifted.Reason, "REARMED_AFTER_RELIABLE_EXIT");
    // Leaving after a block only rearms. A touch that began while blocked can never turn into a
    // press.
    EXPECT_FALSE(lifted.ReleasedKey.has_value());
    t += 1.0;
  }
}

TEST_F(PickerTouchTest, FrameOrderAndGapChecks) {
  Hold(1.0, 1.05);
  auto stale = Touch(1.05, "picker:tab:2");
  // Reuses the number Hold sent last, with a later time, so the sequence alone makes this frame
  // stale.
  stale.Sequence = seq;
  EXPECT_EQ(picker.Update(PickerTouchFrame(stale), 1.05).Reason, "STALE_TRACKING_SAMPLE");
  // The same stale frame now reports the clock, which shows that the clock is checked before the
  // sequence.
  EXPECT_EQ(picker.Update(PickerTouchFrame(stale), 0.5).Reason, "CLOCK_REGRESSED");
  EXPECT_TRUE(picker.Snapshot(L).HasCandidate);
  // The refused frames did not count as observations, so the gap runs from 1.0 to 1.2.
  EXPECT_EQ(Feed(Touch(1.2, "picker:tab:2")).Reason, "OBSERVATION_GAP");

  picker = PickerTouchController();
  seq = 0;
  Hold(1.0, 1.05);
  auto old = Touch(1.05, "picker:tab:2");
  old.Sequence = ++seq;
  // The frame is 0.15 s old when it arrives.
  EXPECT_EQ(picker.Update(PickerTouchFrame(old), 1.2).Reason, "EXPIRED_FRAME");
  auto otherFinger = Touch(1.1, "picker:tab:2", {}, 2);
  otherFinger.Sequence = ++seq;
  // This one is 0.1 s old and passes the age check. The wait shows that the expired frame ended
  // the contact and locked the hand.
  EXPECT_EQ(picker.Update(PickerTouchFrame(otherFinger), 1.2).Reason, "WAIT_FOR_RELIABLE_SURFACE_EXIT");

  EXPECT_THROW(picker.Update(PickerTouchFrame(Touch(1.3, nullptr)), -1.0), engine::ArgumentOutOfRangeException);
  EXPECT_THROW((void)picker.Snapshot(static_cast<GestureHand>(2)), engine::ArgumentOutOfRangeException);
  auto badFinger = Touch(1.3, nullptr);
  badFinger.Sequence = 99;
  badFinger.Finger = 5;
  // The constructor checks the finger, so such a frame never reaches a controller.
  EXPECT_THROW(PickerTouchFrame{badFinger}, engine::ArgumentOutOfRangeException);
}

TEST_F(PickerTouchTest, OtherFingerOrKeyCancelsAndInterruptForcesAnExit) {
  Hold(1.0, 1.05);
  EXPECT_EQ(Feed(Touch(1.05, "picker:tab:2", {}, 2)).Reason, "FINGER_CHANGED");
  picker = PickerTouchController();
  seq = 0;
  Hold(1.0, 1.05);
  EXPECT_EQ(Feed(Touch(1.05, "picker:tab:3")).Reason, "CONTACT_KEY_CHANGED");
  picker = PickerTouchController();
  seq = 0;
  Hold(1.0, 1.05);
  picker.Interrupt();
  // The same lift without the interrupt would be a release, so the interrupt has taken the press
  // away.
  EXPECT_EQ(Feed(Touch(1.1, nullptr)).Reason, "REARMED_AFTER_RELIABLE_EXIT");
}

// The runtime writes each frame, result and snapshot over kept ones. Fed the same steps, the kept
// records must read exactly as fresh ones: no key, context or reason of an earlier step may show
// through (a release followed by holds, locks after a rearm, a blank key, a changed context).
TEST_F(PickerTouchTest, KeptRecordsReadAsFreshOnes) {
  struct Step {
    double t;
    const char* key;
    const char* context;
  };
  constexpr const char* kContext = "run/picker/1/1/1";
  const Step steps[] = {
      {1.00, "picker:run/picker/1:tab:tab-codex", kContext},  // candidate
      {1.05, "picker:run/picker/1:tab:tab-codex", kContext},  // held
      {1.10, nullptr, kContext},                               // released: a key in the result
      {1.15, nullptr, kContext},                               // no contact: the key is gone again
      {1.20, "picker:run/picker/1:close", kContext},           // candidate on another key
      {1.25, "picker:run/picker/1:close", "run/picker/1/2/1"},  // context changed: must exit
      {1.30, "picker:run/picker/1:tab:tab-notes", kContext},  // still waiting for the exit
      {1.35, "   ", kContext},                                 // a blank key counts as none: rearmed
      {1.40, "picker:run/picker/1:tab:tab-notes", nullptr},   // candidate without a context
      {1.45, "picker:run/picker/1:tab:tab-mail", nullptr},    // key changed
      {1.50, nullptr, nullptr},                                // rearmed
      {1.55, "picker:run/picker/1:tab:tab-mail", kContext},
  };
  PickerTouchController kept;
  PickerTouchFrame frame;
  // Filled with text no step produces, so a field the first Update fails to write is caught.
  PickerTouchResult result{std::string("stale:released"), "STALE_REASON", {}};
  PickerTouchSnapshot snapshot;
  snapshot.ContactKey = "stale:key";
  snapshot.ContextToken = "stale:context";
  snapshot.CurrentFinger = 3;
  const auto same = [](const PickerTouchSnapshot& a, const PickerTouchSnapshot& b) {
    EXPECT_EQ(a.CurrentFinger, b.CurrentFinger);
    EXPECT_EQ(a.ContactKey, b.ContactKey);
    EXPECT_EQ(a.Active, b.Active);
    EXPECT_EQ(a.HasCandidate, b.HasCandidate);
    EXPECT_EQ(a.RequiresExit, b.RequiresExit);
    EXPECT_EQ(a.IsSliding, b.IsSliding);
    EXPECT_EQ(a.ContextToken, b.ContextToken);
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.t);
    auto fields = Touch(step.t, step.key);
    if (step.context) {
      fields.ContextToken = step.context;
    } else {
      // Touch has already put in its default token, so a step without a context must clear it.
      fields.ContextToken.reset();
    }
    fields.Sequence = ++seq;
    const PickerTouchFrame fresh(fields);
    frame.Assign(fields);
    EXPECT_EQ(frame.ContactKey(), fresh.ContactKey());
    EXPECT_EQ(frame.ContextToken(), fresh.ContextToken());
    const PickerTouchResult expected = picker.Update(fresh, step.t);
    kept.Update(frame, step.t, result);
    EXPECT_EQ(result.ReleasedKey, expected.ReleasedKey);
    EXPECT_EQ(result.Reason, expected.Reason);
    same(result.Snapshot, expected.Snapshot);
    kept.Snapshot(L, snapshot);
    same(snapshot, picker.Snapshot(L));
  }
  // A refused refill leaves the kept frame as it was.
  auto bad = Touch(2.0, "picker:run/picker/1:tab:tab-codex", {}, 5);
  bad.Sequence = ++seq;
  EXPECT_THROW(frame.Assign(bad), engine::ArgumentOutOfRangeException);
  // The refused fields carry another key as well as finger 5, so a partly written frame would show
  // here.
  EXPECT_EQ(frame.ContactKey(), std::optional<std::string>("picker:run/picker/1:tab:tab-mail"));
  EXPECT_EQ(frame.Finger(), 1);
}

}  // namespace
}  // namespace oxu
