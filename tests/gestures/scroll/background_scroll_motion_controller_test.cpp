/*
 * Checks how a scroll list moves under a drag, after release and when its input is bad, by reading
 * back its offset, velocity and phase name. A test places a list in the range [0, 1], feeds it
 * timed deltas, then releases it and steps it in frames, or interrupts it. The phase is direct
 * while dragging, then inertia or returning, and idle once motion has stopped. The tests supply
 * the times themselves, and a delta must not carry an earlier time than the last one.
 */
#include "gestures/scroll/background_scroll_motion_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/engine/base/errors.h"

namespace oxu {
namespace {

using engine::ArgumentOutOfRangeException;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

std::string ErrorOf(auto&& action) {
  try {
    action();
  } catch (const ArgumentOutOfRangeException& e) {
    return e.what();
  }
  return "no error";
}

// A list whose offset may range over [0, 1], placed at `position`.
BackgroundScrollMotionController ListAt(double position) {
  BackgroundScrollMotionController list;
  list.Reset(position, 0.0, 1.0);
  return list;
}

// Drives a drag that leaves the list moving at `speed` (m/s, signed) at time 0.01.
void DragAtSpeed(BackgroundScrollMotionController& list, double speed) {
  // The zero delta only sets the time from which the next one is measured. At 0.5 m/s the second
  // delta is 0.005 m over 0.01 s, so the list has also moved 5 mm by then.
  list.ApplyDelta(0.0, 0.0);
  list.ApplyDelta(speed * 0.01, 0.01);
}

// Steps at 90 Hz until the list stops (bounded), tracking the extremes the offset reached.
struct Extremes {
  // Starting at opposite infinities lets the first step set both values. A list that does not move
  // leaves them there, and bounds checked against them hold trivially, so callers assert a moving
  // phase first.
  double minimum = kInf;
  double maximum = -kInf;
};
Extremes AnimateUntilIdle(BackgroundScrollMotionController& list) {
  Extremes run;
  // 2000 steps are about 22 s of motion, so a list that fails to settle trips the caller's idle
  // check instead of hanging the run.
  for (int i = 0; i < 2000 && list.IsMoving(); ++i) {
    list.Advance(1.0 / 90.0);
    run.minimum = std::min(run.minimum, list.OffsetMetres());
    run.maximum = std::max(run.maximum, list.OffsetMetres());
  }
  return run;
}

TEST(BackgroundScrollMotionOptionsTest, DefaultsAndEachInvalidValue) {
  const BackgroundScrollMotionOptions defaults;
  EXPECT_DOUBLE_EQ(defaults.OvershootMetres(), 0.024);
  EXPECT_DOUBLE_EQ(defaults.DragResistance(), 0.35);
  EXPECT_DOUBLE_EQ(defaults.ReleaseSampleAgeSeconds(), 0.08);

  for (int field = 0; field < 8; ++field) {
    for (double bad : {0.0, -1.0, kNaN, kInf}) {
      double v[8] = {0.024, 0.35, 0.8, 8, 22, 0.035, 0.04, 0.08};
      v[field] = bad;
      SCOPED_TRACE("field " + std::to_string(field) + " value " + std::to_string(bad));
      EXPECT_EQ(ErrorOf([&] { BackgroundScrollMotionOptions(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]); }),
                "value");
    }
  }
  // A resistance of exactly 1 is allowed and anything above it is not. The upper limit is reported
  // under its own name, unlike the shared check that gives "value".
  EXPECT_EQ(ErrorOf([] { BackgroundScrollMotionOptions(0.024, 1.0 + 1e-12); }), "dragResistance");
  EXPECT_EQ(ErrorOf([] { BackgroundScrollMotionOptions(0.024, 1.0); }), "no error");
}

TEST(BackgroundScrollMotionControllerTest, ResetClampsAndRejectsInvalidRanges) {
  EXPECT_DOUBLE_EQ(ListAt(2.0).OffsetMetres(), 1.0);
  EXPECT_DOUBLE_EQ(ListAt(-2.0).OffsetMetres(), 0.0);
  BackgroundScrollMotionController list;
  EXPECT_EQ(list.Phase(), "idle");
  const double bad[][3] = {{kNaN, 0, 1}, {0, kInf, 1}, {0, 0, kNaN}, {0, 1, 0.5}};
  for (const auto& r : bad) {
    EXPECT_EQ(ErrorOf([&] { list.Reset(r[0], r[1], r[2]); }), "position");
  }
  EXPECT_EQ(ErrorOf([&] { list.Reset(3.0, 3.0, 3.0); }), "no error");
}

TEST(BackgroundScrollMotionControllerTest, DragIsResistedBeyondEitherEnd) {
  struct Case {
    const char* name;
    double start;
    double delta;
    double expected;
  };
  // From 0.995 a delta of 0.01 uses 0.005 to reach the end and 0.35 of the other 0.005 beyond it,
  // giving 1.00175. Applying the share to the entire delta would give 0.9985.
  const Case cases[] = {
      {"at the maximum only the resisted share applies", 1.0, 0.01, 1.0035},
      {"at the minimum likewise", 0.0, -0.01, -0.0035},
      {"the part inside the range applies in full", 0.995, 0.01, 1.0 + 0.005 * 0.35},
      {"crossing the minimum from inside", 0.004, -0.01, -0.006 * 0.35},
      {"inside the range nothing is resisted", 0.5, 0.2, 0.7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto list = ListAt(c.start);
    EXPECT_TRUE(list.ApplyDelta(c.delta, 1.0));
    EXPECT_NEAR(list.OffsetMetres(), c.expected, 1e-12);
    EXPECT_EQ(list.Phase(), "direct");
  }
}

TEST(BackgroundScrollMotionControllerTest, OverscrollGrowsEverLessAndStopsAtTheOvershootBound) {
  auto list = ListAt(1.0);
  double previousStep = kInf;
  // At a steady 0.0035 m a step the 0.024 m bound is met on the seventh, and the remaining steps
  // check that pushing on adds nothing.
  for (int i = 0; i < 400; ++i) {
    const double before = list.OffsetMetres();
    list.ApplyDelta(0.01, 0.01 * i);
    const double step = list.OffsetMetres() - before;
    EXPECT_LE(step, previousStep + 1e-15);
    previousStep = step;
    EXPECT_LE(list.OffsetMetres(), 1.024);
  }
  EXPECT_DOUBLE_EQ(list.OffsetMetres(), 1.024);
  EXPECT_FALSE(list.ApplyDelta(0.01, 4.0));

  // Moving back toward the range is not resisted.
  list.ApplyDelta(-0.03, 4.01);
  EXPECT_NEAR(list.OffsetMetres(), 0.994, 1e-12);
}

TEST(BackgroundScrollMotionControllerTest, ReleaseCoastsOnlyWithAFreshFastEnoughDrag) {
  struct Case {
    const char* name;
    double speed;
    double releaseAfter;
    bool coasts;
  };
  // The drag ends at 0.01 s, so releaseAfter is the age of the last sample, set against the 0.08 s
  // limit. The slow pair brackets the least speed that still coasts, between 0.03 and 0.04 m/s.
  const Case cases[] = {
      {"0.05 s after a 0.5 m/s drag", 0.5, 0.05, true},
      {"0.09 s after the last delta", 0.5, 0.09, false},
      {"released at 0.03 m/s", 0.03, 0.0, false},
      {"released at 0.04 m/s", 0.04, 0.0, true},
      {"negative speeds coast too", -0.5, 0.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto list = ListAt(0.5);
    DragAtSpeed(list, c.speed);
    EXPECT_NEAR(list.VelocityMetresPerSecond(), c.speed, 1e-9);
    list.Release(0.01 + c.releaseAfter);
    EXPECT_FALSE(list.IsManipulating());
    EXPECT_EQ(list.Phase(), c.coasts ? "inertia" : "idle");
    EXPECT_EQ(list.VelocityMetresPerSecond() != 0.0, c.coasts);
  }
}

TEST(BackgroundScrollMotionControllerTest, VelocityIsBoundedAndFilteredWhileTheDirectionHolds) {
  auto list = ListAt(0.2);
  DragAtSpeed(list, 5.0);
  EXPECT_DOUBLE_EQ(list.VelocityMetresPerSecond(), 0.8);

  auto filtered = ListAt(0.2);
  DragAtSpeed(filtered, 0.2);
  filtered.ApplyDelta(0.006, 0.02);  // 0.6 m/s measured
  // With 0.01 s between deltas and a 0.04 s time constant the blend is about 0.221, so the
  // estimate moves from 0.2 to about 0.288 m/s rather than straight to 0.6.
  const double blend = 1.0 - std::exp(-0.01 / 0.04);
  EXPECT_NEAR(filtered.VelocityMetresPerSecond(), 0.2 + (0.6 - 0.2) * blend, 1e-9);

  filtered.ApplyDelta(-0.003, 0.03);  // a reversal replaces the estimate
  EXPECT_NEAR(filtered.VelocityMetresPerSecond(), -0.3, 1e-9);

  filtered.ApplyDelta(0.001, 0.2);  // too long after the previous delta to measure anything
  EXPECT_DOUBLE_EQ(filtered.VelocityMetresPerSecond(), 0.0);
}

TEST(BackgroundScrollMotionControllerTest, CoastTravelsAtMostVelocityOverDecelerationAndStops) {
  auto list = ListAt(0.5);
  DragAtSpeed(list, 0.8);
  const double released = list.OffsetMetres();
  list.Release(0.01);
  ASSERT_EQ(list.Phase(), "inertia");
  AnimateUntilIdle(list);
  const double travelled = list.OffsetMetres() - released;
  // Decaying exponentially at 8 per second from 0.8 m/s, a coast cannot cover more than 0.8 / 8 =
  // 0.1 m. Being cut off near 0.035 m/s leaves about 0.096 m, hence the lower bound of 0.09.
  EXPECT_GT(travelled, 0.09);
  EXPECT_LE(travelled, 0.8 / 8.0);
  EXPECT_EQ(list.Phase(), "idle");
  EXPECT_DOUBLE_EQ(list.VelocityMetresPerSecond(), 0.0);
}

TEST(BackgroundScrollMotionControllerTest, SpringBackReachesTheEndWithoutPassingIt) {
  struct Case {
    const char* name;
    double start;
    double delta;
    double speedOut;  // extra drag speed pushing further out at release
    double end;
  };
  // Dividing by 0.35 undoes the drag resistance: 0.5 reaches the end and 0.02 / 0.35 more lands
  // 0.02 m past it. The third case starts 0.01 m out, and its 0.008 m push adds 0.0028 m.
  const Case cases[] = {
      {"0.02 m past the maximum", 0.5, 0.5 + 0.02 / 0.35, 0.0, 1.0},
      {"0.02 m past the minimum", 0.5, -0.5 - 0.02 / 0.35, 0.0, 0.0},
      {"released while still pushing out", 0.5, 0.5 + 0.01 / 0.35, 0.8, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto list = ListAt(c.start);
    list.ApplyDelta(c.delta, 0.0);
    if (c.speedOut != 0.0) list.ApplyDelta(c.speedOut * 0.01, 0.01);
    list.Release(0.01);
    ASSERT_EQ(list.Phase(), "returning");
    const Extremes run = AnimateUntilIdle(list);
    EXPECT_EQ(list.Phase(), "idle");
    EXPECT_DOUBLE_EQ(list.OffsetMetres(), c.end);
    // The inner side is bounded by the end itself, so a spring that swings through it fails even
    // if it later settles there; the outer side may use the full overshoot.
    EXPECT_GE(run.minimum, c.end == 0.0 ? -0.024 : c.end);
    EXPECT_LE(run.maximum, c.end == 0.0 ? c.end : 1.024);
  }
}

TEST(BackgroundScrollMotionControllerTest, CoastRunningPastAnEndTurnsIntoSpringBack) {
  // The drag leaves the list at 0.988, and a coast of nearly 0.1 m is far more than the 0.012 m
  // that remains.
  auto list = ListAt(0.98);
  DragAtSpeed(list, 0.8);
  list.Release(0.01);
  ASSERT_EQ(list.Phase(), "inertia");
  bool returned = false;
  for (int i = 0; i < 2000 && list.IsMoving(); ++i) {
    list.Advance(1.0 / 90.0);
    returned = returned || list.Phase() == "returning";
    EXPECT_LE(list.OffsetMetres(), 1.024);
  }
  EXPECT_TRUE(returned);
  EXPECT_DOUBLE_EQ(list.OffsetMetres(), 1.0);
}

TEST(BackgroundScrollMotionControllerTest, LongFrameStopsACoastButStillSettlesAnOverscroll) {
  auto coasting = ListAt(0.5);
  DragAtSpeed(coasting, 0.5);
  coasting.Release(0.01);
  const double before = coasting.OffsetMetres();
  // A frame of 0.5 s would carry a coast far in one visible leap, so it ends where it stood. An
  // overscroll cannot be dropped that way, since the list would stay outside its range.
  EXPECT_FALSE(coasting.Advance(0.5));
  EXPECT_DOUBLE_EQ(coasting.OffsetMetres(), before);
  EXPECT_EQ(coasting.Phase(), "idle");

  auto longFrame = ListAt(0.5);
  auto shortFrame = ListAt(0.5);
  for (auto* list : {&longFrame, &shortFrame}) {
    list->ApplyDelta(0.5 + 0.02 / 0.35, 0.0);
    list->Release(0.01);
  }
  EXPECT_TRUE(longFrame.Advance(0.5));
  // Equal offsets show that a long frame moves the spring no further than 0.1 s would.
  shortFrame.Advance(0.1);
  EXPECT_DOUBLE_EQ(longFrame.OffsetMetres(), shortFrame.OffsetMetres());
  EXPECT_LT(longFrame.OffsetMetres(), 1.02);
}

TEST(BackgroundScrollMotionControllerTest, AdvanceDoesNothingWhileDraggingIdleOrForBadDurations) {
  auto list = ListAt(0.5);
  list.ApplyDelta(0.6, 0.0);  // overscrolled, still dragging
  EXPECT_FALSE(list.Advance(0.016));
  list.Release(0.0);
  for (double bad : {0.0, -0.01, kNaN, kInf}) EXPECT_FALSE(list.Advance(bad));
  EXPECT_EQ(list.Phase(), "returning");
  EXPECT_FALSE(ListAt(0.5).Advance(0.016));
}

TEST(BackgroundScrollMotionControllerTest, InvalidInputStopsMotionAndClampsWithoutRaising) {
  struct Case {
    const char* name;
    double delta;
    double now;
  };
  const Case cases[] = {
      {"non-finite delta", kNaN, 0.02},
      {"non-finite time", 0.01, kInf},
      {"time before the last delta", 0.01, 0.005},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto list = ListAt(0.9);
    list.ApplyDelta(0.2, 0.01);  // overscrolled
    ASSERT_GT(list.OffsetMetres(), 1.0);
    // The bad call drops the drag and puts the list on its end at once, without a spring back.
    EXPECT_FALSE(list.ApplyDelta(c.delta, c.now));
    EXPECT_DOUBLE_EQ(list.OffsetMetres(), 1.0);
    EXPECT_EQ(list.Phase(), "idle");
  }
}

TEST(BackgroundScrollMotionControllerTest, BrakeAndCancelStopMotion) {
  auto braked = ListAt(0.5);
  DragAtSpeed(braked, 0.5);
  braked.Release(0.01);
  // A brake holds the list like a new drag with no speed, so the phase is direct and not idle.
  braked.Brake(0.02);
  EXPECT_EQ(braked.Phase(), "direct");
  EXPECT_DOUBLE_EQ(braked.VelocityMetresPerSecond(), 0.0);

  auto overscrolled = [] {
    auto list = ListAt(0.9);
    list.ApplyDelta(0.2, 0.0);
    return list;
  };
  auto clamped = overscrolled();
  clamped.Brake(kNaN);
  EXPECT_DOUBLE_EQ(clamped.OffsetMetres(), 1.0);
  EXPECT_FALSE(clamped.IsManipulating());

  auto settled = overscrolled();
  settled.Cancel(true);
  EXPECT_DOUBLE_EQ(settled.OffsetMetres(), 1.0);
  EXPECT_EQ(settled.Phase(), "idle");

  auto springing = overscrolled();
  springing.Cancel(false);
  EXPECT_EQ(springing.Phase(), "returning");
  EXPECT_GT(springing.OffsetMetres(), 1.0);
}

}  // namespace
}  // namespace oxu
