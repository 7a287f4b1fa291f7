/*
 * Checks that a tracking sample and the gesture frames refuse the same bad tracking fields, in the
 * same order and with the same parameter names. A table of builders hides the differences between
 * the record types, so a single loop can run the bad inputs against them all. The remaining tests
 * cover when samples and snapshots admit input, how blank keys are normalised, and which option
 * values are refused.
 */
#include "gestures/common/hand_tracking_sample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "gestures/attach/gesture_attach_frame.h"
#include "gestures/scroll/gesture_scroll_frame.h"
#include "gestures/common/gesture_validation.h"
#include "gestures/touch/picker_touch_controller.h"
#include "gestures/ray_pinch/ray_pinch_frame.h"
#include "gestures/safari_open/safari_open_gesture_frame.h"
#include "gestures/touch/settings_slider_controller.h"
#include "platform/engine/base/errors.h"

namespace oxu {
namespace {

using engine::ArgumentOutOfRangeException;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Infinity is greater than zero, so it catches checks that test only the lower limit.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Hand and reliability are plain ints so that rows can hold values outside the enums. The last
// field is the exact text expected from the exception.
struct BadSample {
  const char* name;
  int hand;
  std::uint64_t sequence;
  double time;
  int reliability;
  const char* parameter;
};

// Builds one record from the four tracking fields; each recogniser frame must refuse them exactly as a
// tracking sample does, whatever the frame calls its own fields.
using TrackingBuilder = std::function<void(GestureHand, std::uint64_t, double, HandTrackingReliability)>;

// Works for any Fields type that uses these four member names, and a frame that renames one stops
// compiling here. Members other than the four keep their defaults.
template <typename Fields>
Fields Tracked(GestureHand hand, std::uint64_t sequence, double time, HandTrackingReliability reliability) {
  Fields f;
  f.Hand = hand;
  f.Sequence = sequence;
  f.Time = time;
  f.Reliability = reliability;
  return f;
}

// A new frame type with tracking fields needs an entry here to be held to the same rules.
std::vector<std::pair<const char*, TrackingBuilder>> TrackingBuilders() {
  return {
      {"tracking sample",
       [](GestureHand h, std::uint64_t s, double t, HandTrackingReliability r) { (void)HandTrackingSample(h, s, t, r); }},
      {"palm attach frame",
       [](GestureHand h, std::uint64_t s, double t, HandTrackingReliability r) {
         (void)GestureAttachFrame(Tracked<GestureAttachFrame::Fields>(h, s, t, r));
       }},
      {"natural scroll frame",
       [](GestureHand h, std::uint64_t s, double t, HandTrackingReliability r) {
         (void)GestureScrollFrame(Tracked<GestureScrollFrame::Fields>(h, s, t, r));
       }},
      {"safari swipe frame",
       [](GestureHand h, std::uint64_t s, double t, HandTrackingReliability r) {
         auto f = Tracked<SafariOpenGestureFrame::Fields>(h, s, t, r);
         // Revision and Epoch lie outside the four shared fields, so Tracked does not set them and
         // this builder fills them in itself.
         f.Revision = f.Epoch = 1;
         (void)SafariOpenGestureFrame{f};
       }},
      {"picker tap frame",
       [](GestureHand h, std::uint64_t s, double t, HandTrackingReliability r) {
         (void)PickerTouchFrame(Tracked<PickerTouchFrame::Fields>(h, s, t, r));
       }},
      {"settings slider frame",
       [](GestureHand h, std::uint64_t s, double t, HandTrackingReliability r) {
         (void)SettingsSliderFrame(Tracked<SettingsSliderFrame::Fields>(h, s, t, r));
       }},
      {"ray pinch frame",
       [](GestureHand h, std::uint64_t s, double t, HandTrackingReliability r) {
         (void)RayPinchFrame::Create(Tracked<RayPinchFrame::Fields>(h, s, t, r));
       }},
  };
}

TEST(HandTrackingSampleTest, SampleAndEveryFrameRejectEachInvalidFieldNamingItInValidationOrder) {
  // Several rows are wrong in more than one field to fix the order hand, sequence, time,
  // reliability. With hand 7, sequence 0, a NaN time and reliability 9, the error must name the
  // hand.
  const BadSample cases[] = {
      {"undefined hand", 2, 1, 0.0, 1, "hand"},
      {"negative hand", -1, 1, 0.0, 1, "hand"},
      {"hand checked before sequence", 7, 0, kNaN, 9, "hand"},
      {"zero sequence", 0, 0, 0.0, 1, "sequence"},
      {"sequence checked before time", 1, 0, -1.0, 9, "sequence"},
      {"NaN time", 0, 1, kNaN, 1, "timestampSeconds"},
      {"infinite time", 0, 1, kInf, 1, "timestampSeconds"},
      {"negative time", 0, 1, -0.001, 1, "timestampSeconds"},
      {"time checked before reliability", 0, 1, -1.0, 6, "timestampSeconds"},
      {"undefined reliability", 0, 1, 0.0, 6, "reliability"},
      {"negative reliability", 0, 1, 0.0, -1, "reliability"},
  };
  // Seven builders against eleven rows make 77 attempts, and the trace names the record and the
  // row when one fails.
  for (const auto& [record, build] : TrackingBuilders()) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(record) + ": " + c.name);
      // The exception is caught by hand because its text is compared too, which EXPECT_THROW does
      // not do.
      try {
        build(static_cast<GestureHand>(c.hand), c.sequence, c.time,
              static_cast<HandTrackingReliability>(c.reliability));
        ADD_FAILURE() << "no error";
      } catch (const ArgumentOutOfRangeException& e) {
        EXPECT_EQ(std::string(e.what()), c.parameter);
      }
    }
    SCOPED_TRACE(record);
    // Sequence 1 and time 0.0 lie just inside the limits, since 0 and -0.001 are refused above. A
    // system gesture is valid data for a record, even though it admits no input.
    EXPECT_NO_THROW(build(GestureHand::Right, 1, 0.0, HandTrackingReliability::SystemGesture));
  }
}

TEST(HandTrackingSampleTest, OnlyReliableAdmitsInput) {
  // Runs through the values 0 to 5; 6 is already refused by the constructor. The snapshot has to
  // agree with the sample it was made from.
  for (int r = 0; r <= 5; ++r) {
    const auto reliability = static_cast<HandTrackingReliability>(r);
    const HandTrackingSample sample(GestureHand::Right, 3, 0.0, reliability);
    EXPECT_EQ(sample.AllowsApplicationInput(), reliability == HandTrackingReliability::Reliable) << r;
    EXPECT_EQ(HandTrackingSnapshot(sample).AllowsApplicationInput(), sample.AllowsApplicationInput());
  }
}

TEST(HandTrackingSnapshotTest, EmptySnapshotNeverAdmitsInputAndSampleSnapshotCopiesIt) {
  const HandTrackingSnapshot empty(GestureHand::Left);
  EXPECT_FALSE(empty.HasSample());
  EXPECT_EQ(empty.Reliability(), HandTrackingReliability::Unavailable);
  // A real sample cannot have sequence 0, so this value does not clash with one.
  EXPECT_EQ(empty.Sequence(), 0u);
  EXPECT_FALSE(empty.AllowsApplicationInput());

  const HandTrackingSnapshot taken(HandTrackingSample(GestureHand::Right, 42, 1.5, HandTrackingReliability::Reliable));
  EXPECT_TRUE(taken.HasSample());
  EXPECT_EQ(taken.Hand(), GestureHand::Right);
  EXPECT_EQ(taken.Sequence(), 42u);
  EXPECT_DOUBLE_EQ(taken.TimestampSeconds(), 1.5);
}

TEST(GestureValidationTest, BlankKeysBecomeAbsentOthersStayVerbatim) {
  EXPECT_EQ(NormalizeKey(std::nullopt), std::nullopt);
  EXPECT_EQ(NormalizeKey(std::string()), std::nullopt);
  EXPECT_EQ(NormalizeKey(std::string(" \t\r\n")), std::nullopt);
  // Only wholly blank keys are dropped. Nothing is trimmed, so the same name with and without
  // outer spaces remains two different keys.
  EXPECT_EQ(NormalizeKey(std::string(" app:notes ")), std::optional<std::string>(" app:notes "));
}

TEST(GestureValidationTest, OptionChecksNameTheParameter) {
  struct Case {
    double value;
    bool positiveOk;
    bool rangeOk;  // range [0.1, 1]
  };
  // The row 1.5 separates the two checks, being positive but above the range. The rows 0.1 and 1.0
  // show that both ends of the range are included, and infinity fails even the check for a
  // positive value.
  const Case cases[] = {{0.5, true, true}, {0.0, false, false}, {-0.1, false, false}, {kNaN, false, false},
                        {kInf, false, false}, {1.0, true, true}, {1.5, true, false}, {0.1, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    if (c.positiveOk) {
      EXPECT_NO_THROW(RequirePositiveOption(c.value, "p"));
    } else {
      EXPECT_THROW(RequirePositiveOption(c.value, "p"), ArgumentOutOfRangeException);
    }
    if (c.rangeOk) {
      EXPECT_NO_THROW(RequireOptionInRange(c.value, 0.1, 1.0, "r"));
    } else {
      EXPECT_THROW(RequireOptionInRange(c.value, 0.1, 1.0, "r"), ArgumentOutOfRangeException);
    }
  }
}

}  // namespace
}  // namespace oxu
