/*
 * Drives one slider controller with frames from both hands and checks the event, reason, value and
 * owner of each answer. A hand acquires a slider, previews values, and ends with a commit or a
 * cancel, after which it must be seen reliably outside before it can acquire again. OnSlider and
 * Away build the two usual frames, and SliderTest numbers them separately for each hand. The tests
 * at the end compare reused frames and results with newly built ones.
 */
#include "gestures/touch/settings_slider_controller.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "platform/engine/base/errors.h"

namespace oxu {
namespace {

using Ev = SettingsSliderEvent;
using Rel = HandTrackingReliability;
constexpr GestureHand L = GestureHand::Left;
constexpr GestureHand R = GestureHand::Right;

// A frame that can acquire or preview as it stands. The session number matches the one in Away,
// since a change of session cancels an adjustment.
SettingsSliderFrame::Fields OnSlider(GestureHand hand, double t, double value, const char* key = "settings:slider:scale") {
  SettingsSliderFrame::Fields f;
  f.Hand = hand;
  f.Time = t;
  f.SliderKey = key;
  f.NormalizedValue = value;
  f.ControlObserved = true;
  f.Session = 3;
  return f;
}

// Sets ReliablyOutside as well as leaving the key empty. This is the frame that rearms a hand
// after a commit, a cancel or an interrupt.
SettingsSliderFrame::Fields Away(GestureHand hand, double t) {
  SettingsSliderFrame::Fields f;
  f.Hand = hand;
  f.Time = t;
  f.ReliablyOutside = true;
  f.Session = 3;
  return f;
}

class SliderTest : public ::testing::Test {
 protected:
  SettingsSliderResult Feed(SettingsSliderFrame::Fields f) {
    // Each hand has its own count, so the two hands can report at the same time without making
    // each other's frames stale.
    f.Sequence = ++seq[HandIndex(f.Hand)];
    return slider.Update(SettingsSliderFrame(f), f.Time);
  }
  SettingsSliderController slider;
  std::uint64_t seq[2] = {0, 0};
};

TEST_F(SliderTest, AcquirePreviewAndFrontReleaseCommitsTheLastPreviewedValue) {
  const auto acquired = Feed(OnSlider(L, 1.0, 0.2));
  EXPECT_EQ(acquired.Kind, Ev::Acquired);
  EXPECT_EQ(acquired.Reason, "CONTROL_CONTACT_ACQUIRED");
  EXPECT_EQ(acquired.Owner, L);
  EXPECT_EQ(slider.Key(), std::optional<std::string>("settings:slider:scale"));
  const auto preview = Feed(OnSlider(L, 1.05, 0.6));
  EXPECT_EQ(preview.Kind, Ev::Preview);
  EXPECT_DOUBLE_EQ(preview.Value, 0.6);

  auto release = OnSlider(L, 1.1, 0.9);  // the value on the release frame is not taken
  // Key and value stay on the frame, so the test can tell the release value 0.9 from the previewed
  // 0.6.
  release.ControlObserved = false;
  release.ReliableFrontRelease = true;
  const auto committed = Feed(release);
  EXPECT_EQ(committed.Kind, Ev::Committed);
  EXPECT_EQ(committed.Reason, "RELIABLE_FRONT_RELEASE");
  EXPECT_EQ(committed.Key, std::optional<std::string>("settings:slider:scale"));
  EXPECT_DOUBLE_EQ(committed.Value, 0.6);
  // The result still names the key that was committed, but ownership is already gone both here and
  // in the controller.
  EXPECT_FALSE(committed.Owner.has_value());
  EXPECT_FALSE(slider.Owner().has_value());

  // The hand must leave every control reliably before it acquires again.
  EXPECT_EQ(Feed(OnSlider(L, 1.15, 0.5)).Reason, "REQUIRES_RELIABLE_EXIT");
  EXPECT_EQ(Feed(Away(L, 1.2)).Kind, Ev::Rearmed);
  EXPECT_EQ(Feed(OnSlider(L, 1.25, 0.5)).Kind, Ev::Acquired);
}

TEST_F(SliderTest, TheSecondHandWaitsWhileTheFirstOwns) {
  ASSERT_EQ(Feed(OnSlider(L, 1.0, 0.2)).Kind, Ev::Acquired);
  // The right hand touches a different slider and is refused all the same: one owner holds the
  // whole controller, not one slider. The answer names the left hand as owner, not the hand that
  // sent the frame.
  const auto other = Feed(OnSlider(R, 1.0, 0.7, "settings:slider:distance"));
  EXPECT_EQ(other.Kind, Ev::None);
  EXPECT_EQ(other.Reason, "OTHER_HAND_OWNS_CONTROL");
  EXPECT_EQ(other.Owner, L);
  EXPECT_EQ(slider.Owner(), L);
}

TEST_F(SliderTest, OwnerAdjustmentIsCancelledByEachBrokenCondition) {
  struct Case {
    const char* name;
    void (*spoil)(SettingsSliderFrame::Fields&);
    const char* reason;
  };
  // A jump to another slider counts as losing the first one, so an adjustment never moves across.
  // The gap row ends up 0.25 s after the acquisition. Since Feed takes the frame time as the
  // current time, that frame is late but not old.
  const Case cases[] = {
      {"session changed", [](auto& f) { f.Session = 4; }, "SETTINGS_SESSION_CHANGED"},
      {"control lost", [](auto& f) { f.ControlObserved = false; }, "CONTROL_NO_LONGER_OBSERVED"},
      {"other slider", [](auto& f) { f.SliderKey = "settings:slider:height"; }, "CONTROL_NO_LONGER_OBSERVED"},
      {"value above range", [](auto& f) { f.NormalizedValue = 1.2; }, "VALUE_INVALID"},
      {"NaN value", [](auto& f) { f.NormalizedValue = std::numeric_limits<double>::quiet_NaN(); }, "VALUE_INVALID"},
      {"tracking lost", [](auto& f) { f.Reliability = Rel::NotTracked; }, "TRACKING_UNRELIABLE"},
      {"observation gap", [](auto& f) { f.Time += 0.2; }, "OBSERVATION_GAP"},
  };
  double t = 1.0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Feed(OnSlider(L, t, 0.3)).Kind, Ev::Acquired);
    auto f = OnSlider(L, t + 0.05, 0.4);
    c.spoil(f);
    const auto cancelled = Feed(f);
    EXPECT_EQ(cancelled.Kind, Ev::Cancelled);
    EXPECT_EQ(cancelled.Reason, c.reason);
    // The spoiled frame's own 0.4 is not taken. No preview came in between, so 0.3 is both the
    // first and the last accepted value.
    EXPECT_DOUBLE_EQ(cancelled.Value, 0.3);
    EXPECT_EQ(cancelled.Key, std::optional<std::string>("settings:slider:scale"));
    EXPECT_FALSE(slider.Owner().has_value());
    // Counts from f.Time rather than t, because the gap row moves its frame to t + 0.25 and the
    // exit has to come later than that.
    ASSERT_EQ(Feed(Away(L, f.Time + 0.05)).Kind, Ev::Rearmed);
    t += 1.0;
  }
}

TEST_F(SliderTest, OutOfRangeFirstContactIsRejectedAndAcquiresNothing) {
  const auto rejected = Feed(OnSlider(L, 1.0, 1.2));
  EXPECT_EQ(rejected.Kind, Ev::Rejected);
  EXPECT_EQ(rejected.Reason, "VALUE_INVALID");
  EXPECT_FALSE(slider.Owner().has_value());
  // A rejected first contact locks nothing, so the same hand acquires without leaving first. The
  // value 1.0 is still in range.
  EXPECT_EQ(Feed(OnSlider(L, 1.05, 1.0)).Kind, Ev::Acquired);
}

TEST_F(SliderTest, StaleFramesAndInterrupt) {
  ASSERT_EQ(Feed(OnSlider(L, 1.0, 0.25)).Kind, Ev::Acquired);
  auto stale = OnSlider(L, 1.0, 0.5);
  // Index 0 is the left hand's counter. The number has been used already, which is enough to make
  // the frame stale.
  stale.Sequence = seq[0];
  EXPECT_EQ(slider.Update(SettingsSliderFrame(stale), 1.0).Reason, "STALE_OBSERVATION");
  stale.Sequence = seq[0] + 1;
  // The number is now new, but the current time 0.9 lies before the 1.0 of the last accepted
  // frame.
  EXPECT_EQ(slider.Update(SettingsSliderFrame(stale), 0.9).Reason, "STALE_OBSERVATION");
  EXPECT_EQ(slider.Update(SettingsSliderFrame(stale), 1.0).Reason, "STALE_OBSERVATION");  // time not later
  // Stale frames are ignored, not treated as lost contact, so the adjustment goes on.
  EXPECT_EQ(slider.Owner(), L);
  // A current time that is not finite is an error of the caller and throws, where a stale frame
  // gets a reason.
  EXPECT_THROW(slider.Update(SettingsSliderFrame(stale), std::numeric_limits<double>::infinity()),
               engine::ArgumentOutOfRangeException);

  const auto interrupted = slider.Interrupt("SETTINGS_CLOSED");
  EXPECT_EQ(interrupted.Kind, Ev::Cancelled);
  EXPECT_EQ(interrupted.Reason, "SETTINGS_CLOSED");
  EXPECT_DOUBLE_EQ(interrupted.Value, 0.25);
  // Nothing is owned any more, so there is nothing to cancel and no second Cancelled event.
  EXPECT_EQ(slider.Interrupt("AGAIN").Kind, Ev::None);
  // Both hands must now leave before touching again.
  EXPECT_EQ(Feed(OnSlider(R, 1.1, 0.5)).Reason, "REQUIRES_RELIABLE_EXIT");
}


// The runtime keeps one frame and one result per hand and writes each frame over them. A kept
// result must read exactly as a fresh one, whatever the previous frame left in it: keys appear,
// change and vanish, reasons grow and shrink, the owner comes and goes.
TEST(SettingsSliderKeptRecords, AKeptFrameAndResultReadAsFreshOnes) {
  struct Step {
    const char* name;
    GestureHand hand;
    const char* key;  // none: no slider under the finger
    bool observed;
    bool release;
    bool outside;
    double value;
  };
  // The left hand goes through acquire, preview, loss, exit and a new acquire up to a release,
  // with the right hand in between. The blank key row drops the slider although observed is true,
  // because a key of spaces counts as none. The last row cancels the right hand's adjustment with
  // 1.5.
  const Step steps[] = {
      {"nothing touched", L, nullptr, false, false, true, 0.0},
      {"long key acquired", L, "settings:slider:notification-depth", true, false, false, 0.2},
      {"other hand waits", R, "settings:slider:left-gap", true, false, false, 0.9},
      {"preview", L, "settings:slider:notification-depth", true, false, false, 0.4},
      {"blank key loses the control", L, "   ", true, false, false, 0.4},
      {"must leave first", L, "settings:slider:left-gap", true, false, false, 0.5},
      {"left", L, nullptr, false, false, true, 0.0},
      {"short key acquired", L, "settings:slider:x", true, false, false, 0.7},
      {"released in front", L, nullptr, false, true, false, 0.1},
      {"right touches nothing", R, nullptr, false, false, true, 0.0},
      {"right acquires", R, "settings:slider:left-gap", true, false, false, 0.3},
      {"value out of range", R, "settings:slider:left-gap", true, false, false, 1.5},
  };
  SettingsSliderController kept;
  SettingsSliderController fresh;
  // Empty until a hand's first step, since a frame is built from fields and there are none before
  // that.
  std::optional<SettingsSliderFrame> frames[2];
  // One result serves both hands here, so a right-hand answer is also written over what the left
  // hand left behind.
  SettingsSliderResult result;
  std::uint64_t sequence[2] = {0, 0};
  double t = 1.0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    SettingsSliderFrame::Fields f;
    f.Hand = step.hand;
    f.Sequence = ++sequence[HandIndex(step.hand)];
    f.Time = t;
    if (step.key != nullptr) f.SliderKey = step.key;
    f.ControlObserved = step.observed;
    f.ReliableFrontRelease = step.release;
    f.ReliablyOutside = step.outside;
    f.NormalizedValue = step.value;
    f.Session = 3;
    auto& frame = frames[HandIndex(step.hand)];
    if (frame) {
      // From the second step of a hand on, the old frame is overwritten. This is the path under
      // test; emplace only supplies the first one.
      frame->Assign(f);
    } else {
      frame.emplace(f);
    }
    const SettingsSliderFrame built(f);
    EXPECT_EQ(frame->SliderKey(), built.SliderKey());
    kept.Update(*frame, t, result);
    const SettingsSliderResult expected = fresh.Update(built, t);
    EXPECT_EQ(result.Kind, expected.Kind);
    EXPECT_EQ(result.Key, expected.Key);
    EXPECT_EQ(result.Reason, expected.Reason);
    EXPECT_EQ(result.Owner, expected.Owner);
    // Exact comparison is right here, as both controllers are given the same numbers.
    EXPECT_EQ(result.Value, expected.Value);
    EXPECT_EQ(kept.Key(), fresh.Key());
    // Small steps keep the adjustments clear of the observation gap.
    t += 0.02;
  }
}

TEST(SettingsSliderKeptRecords, AFrameAssignedBadTrackingIsLeftAsItWas) {
  SettingsSliderFrame::Fields f;
  f.Sequence = 1;
  f.Time = 1.0;
  f.SliderKey = "settings:slider:left-angle";
  SettingsSliderFrame frame(f);
  f.Time = std::numeric_limits<double>::quiet_NaN();
  // The key is cleared along with the bad time. If Assign copied anything before checking, the old
  // key would be lost below.
  f.SliderKey.reset();
  EXPECT_THROW(frame.Assign(f), engine::ArgumentOutOfRangeException);
  EXPECT_EQ(frame.Time(), 1.0);
  EXPECT_EQ(frame.SliderKey(), std::optional<std::string>("settings:slider:left-angle"));
}

}  // namespace
}  // namespace oxu
