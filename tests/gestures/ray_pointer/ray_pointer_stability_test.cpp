/*
 * Checks two small pieces behind the ray pointer by feeding them frames, data versions and times
 * by hand. PointerStability smooths a pose from one TryStep to the next, and the tests read Reason
 * after a step to learn whether it filtered, restarted, reused a result or refused. SdkUpdateClock
 * counts update callbacks through Observe and stamps a read with their age and gaps through
 * RecordRead. Both keep state between calls, so the order of calls within a test is part of what
 * it checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gestures/ray_pointer/ray_pointer_stability.h"
#include "gestures/ray_pointer/sdk_update_clock.h"

namespace oxu {
namespace {

using engine::Pose;
using engine::Quaternion;
using engine::Vector3;

// Passed by address, because TryStep takes its options as a pointer and refuses null.
const StabilityOptions kDefaults;

// Resets compare strictly: a jump, turn or gap equal to its limit keeps the filter running.
TEST(PointerStability, ResetsOnlyBeyondTheJumpTurnAndGapLimits) {
  struct Case {
    const char* name;
    Vector3 position;
    float yawDegrees;
    int frame;
    int version;
    double time;
    const char* reason;
  };
  // Each row is the second step after one at the origin with frame 1, version 1 and time 0, so its
  // values are also the differences. The turn rows sit 0.01 degrees either side of the limit, as
  // an angle recovered from float quaternions is not exact.
  const Case cases[] = {
      {"a small step", {0.01F, 0, 0}, 0.5F, 2, 2, 1.0 / 72, "sdk-one-euro-bounded"},
      {"a jump of exactly 0.15 m", {0.15F, 0, 0}, 0, 2, 2, 1.0 / 72, "sdk-one-euro-bounded"},
      {"a jump just over 0.15 m", {0.1501F, 0, 0}, 0, 2, 2, 1.0 / 72, "current-pointer-reset"},
      {"a turn just under 30 degrees", {}, 29.99F, 2, 2, 1.0 / 72, "sdk-one-euro-bounded"},
      {"a turn just over 30 degrees", {}, 30.01F, 2, 2, 1.0 / 72, "current-pointer-reset"},
      {"a gap of exactly 0.1 s", {}, 0, 2, 2, 0.1, "sdk-one-euro-bounded"},
      {"a gap just over 0.1 s", {}, 0, 2, 2, 0.1001, "current-pointer-reset"},
      {"time standing still", {}, 0, 2, 2, 0.0, "current-pointer-reset"},
      {"the frame going back", {}, 0, 0, 2, 1.0 / 72, "current-pointer-reset"},
      {"the data version going back", {}, 0, 2, 0, 1.0 / 72, "current-pointer-reset"},
  };
  for (const Case& c : cases) {
    // A new filter per row, so that every row is measured from the same first step.
    PointerStability stability;
    Pose result;
    ASSERT_TRUE(stability.TryStep({Vector3::zero, Quaternion::identity}, 1, 1, 0.0, &kDefaults, result, false));
    EXPECT_EQ(stability.Reason(), "current-pointer-reset") << "the first step starts afresh";
    ASSERT_TRUE(stability.TryStep({c.position, Quaternion::Euler(0, c.yawDegrees, 0)}, c.frame, c.version, c.time,
                                  &kDefaults, result, false))
        << c.name;
    EXPECT_EQ(stability.Reason(), c.reason) << c.name;
  }
}

TEST(PointerStability, ASecondStepInAFrameIsCachedOrConflicting) {
  PointerStability stability;
  Pose result;
  const Pose pose{{0.1F, 1.2F, 0.3F}, Quaternion::Euler(5, 10, 0)};
  ASSERT_TRUE(stability.TryStep(pose, 5, 5, 1.0, &kDefaults, result, false));
  // Moves 0.1 m and turns about 11 degrees, both below the reset limits, so the stored result
  // comes from a running filter.
  ASSERT_TRUE(stability.TryStep({{0.2F, 1.2F, 0.3F}, Quaternion::identity}, 6, 6, 1.0 + 1.0 / 72, &kDefaults, result,
                                false));
  const Pose first = result;
  // The pose and frame repeat while the time moves on to 1.1. The stored result comes back
  // unchanged, so callers within a frame agree on one pose.
  EXPECT_TRUE(stability.TryStep({{0.2F, 1.2F, 0.3F}, Quaternion::identity}, 6, 6, 1.1, &kDefaults, result, false));
  EXPECT_EQ(stability.Reason(), "cached-same-frame");
  EXPECT_TRUE(result.position.Equals(first.position));
  // A difference of 1 cm in z within the same frame is refused rather than filtered, because one
  // frame can have only one pointer.
  EXPECT_FALSE(stability.TryStep({{0.2F, 1.2F, 0.31F}, Quaternion::identity}, 6, 6, 1.1, &kDefaults, result, false));
  EXPECT_EQ(stability.Reason(), "same-frame-conflicting-pointer");
}

TEST(PointerStability, RefusesUnusablePosesClocksAndOptions) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  PointerStability stability;
  Pose result;
  EXPECT_FALSE(stability.TryStep({{nan, 0, 0}, Quaternion::identity}, 1, 1, 0.0, &kDefaults, result, false));
  EXPECT_EQ(stability.Reason(), "invalid-pointer");
  // This quaternion has length 0.5 and so is not a rotation, even though all its parts are finite.
  EXPECT_FALSE(stability.TryStep({Vector3::zero, Quaternion(0, 0, 0, 0.5F)}, 1, 1, 0.0, &kDefaults, result, false));
  EXPECT_FALSE(stability.TryStep({Vector3::zero, Quaternion::identity}, 1, 1, std::nan(""), &kDefaults, result, false));
  EXPECT_FALSE(stability.TryStep({Vector3::zero, Quaternion::identity}, 1, 1, 0.0, nullptr, result, false));
  stability.Reset();
  EXPECT_EQ(stability.Reason(), "reset-current-on-next-read");
}

// Unusable option values fall back to the defaults, so they bound the offset as the defaults do.
TEST(PointerStability, UnusableOptionsFallBackAndOffsetsStayWithinTheirCeilings) {
  // Covers three kinds of unusable value: a negative cutoff, an infinite position bound and a
  // negative angle bound.
  StabilityOptions broken;
  broken.minCutoff = -1;
  broken.maximumPositionOffsetMetres = std::numeric_limits<float>::infinity();
  broken.maximumDirectionOffsetDegrees = -2;
  StabilityOptions wide;
  wide.maximumPositionOffsetMetres = 1.0F;  // clamped to 0.03 m
  wide.maximumDirectionOffsetDegrees = 90.0F;  // clamped to 5 degrees
  struct Case {
    const char* name;
    const StabilityOptions* options;
    float metres;
    float degrees;
  };
  const Case cases[] = {{"defaults", &kDefaults, 0.012F, 1.5F}, {"unusable", &broken, 0.012F, 1.5F},
                        {"too wide", &wide, 0.03F, 5.0F}};
  for (const Case& c : cases) {
    PointerStability stability;
    Pose result;
    float offset = 0;
    float angle = 0;
    for (int i = 0; i < 20; ++i) {
      // Moves 0.1 m and 1 degree per step, about 7.2 m/s at 72 steps a second. That is fast enough
      // to push the lag against its bound, yet each step stays below the 0.15 m jump that would
      // restart the filter and bring the offset back to zero.
      const Pose raw{{0.1F * static_cast<float>(i), 0, 0}, Quaternion::Euler(0, 1.0F * static_cast<float>(i), 0)};
      ASSERT_TRUE(stability.TryStep(raw, i + 1, i + 1, i / 72.0, c.options, result, false)) << c.name;
      offset = std::max(offset, Vector3::Distance(result.position, raw.position));
      angle = std::max(angle, Vector3::Angle(result.rotation * Vector3::forward, raw.rotation * Vector3::forward));
    }
    EXPECT_LE(offset, c.metres + 1e-6F) << c.name;
    // With the default bound of 0.012 m the largest lag has to exceed 0.0108 m. Without this lower
    // check, a filter that does no smoothing would pass the upper one.
    EXPECT_GT(offset, c.metres * 0.9F) << c.name << ": the bound is what holds the lag";
    EXPECT_LE(angle, c.degrees + 2e-3F) << c.name;
  }
}

TEST(PointerStability, ACapturedPointerIsTheRawPoseAndResetsEveryStep) {
  PointerStability stability;
  Pose result;
  for (int i = 0; i < 3; ++i) {
    // Steps of 0.05 m and 3 degrees are within the limits for smoothing, so an exact match on the
    // second and third step shows that capture bypasses the filter.
    const Pose raw{{0.05F * static_cast<float>(i), 1, 0}, Quaternion::Euler(0, 3.0F * static_cast<float>(i), 0)};
    ASSERT_TRUE(stability.TryStep(raw, i + 1, i + 1, i / 72.0, &kDefaults, result, true));
    EXPECT_EQ(stability.Reason(), "captured-current-system-pointer");
    EXPECT_TRUE(result.position.Equals(raw.position));
    EXPECT_TRUE(result.rotation.Equals(raw.rotation));
  }
}

TEST(SdkUpdateClock, CountsCallbacksRepeatsAndGapsAndStampsReads) {
  SdkUpdateClock clock;
  RayObservation read;
  read.dataVersion = 3;
  // Read before any callback: there is no update to measure from, so the age is 0 and the update
  // counts as not observed.
  clock.RecordRead(read, 0.5);
  EXPECT_FALSE(read.sdkUpdateObserved);
  EXPECT_TRUE(read.sdkVersionChangedSincePreviousRead) << "the first read";
  EXPECT_EQ(read.sdkUpdateAgeSeconds, 0.0);
  // Version 3 twice is one repeat, and the drop to 2 is one step backwards. The gaps are 0.25 s
  // and 0.05 s, so the maximum is 0.25 s.
  clock.Observe(1, 3, 1.0);
  clock.Observe(2, 3, 1.25);
  clock.Observe(3, 2, 1.3);
  clock.Observe(4, 4, std::nan(""));  // ignored
  EXPECT_EQ(clock.Current().callbacks, 3);
  EXPECT_EQ(clock.Current().repeatedVersions, 1);
  EXPECT_EQ(clock.Current().backwardsVersions, 1);
  EXPECT_NEAR(clock.Current().maximumGapSeconds, 0.25, 1e-12);
  // The last counted callback is frame 3 at 1.3, which gives an age of 0.2 s; the previous read at
  // 0.5 gives a read gap of 1.0 s.
  clock.RecordRead(read, 1.5);
  EXPECT_TRUE(read.sdkUpdateObserved);
  EXPECT_EQ(read.sdkUpdateFrame, 3);
  EXPECT_NEAR(read.sdkUpdateAgeSeconds, 0.2, 1e-12);
  EXPECT_NEAR(read.sdkReadGapSeconds, 1.0, 1e-12);
  // The version is compared with that of the previous read, which was also 3, and not with the
  // versions the callbacks reported.
  EXPECT_FALSE(read.sdkVersionChangedSincePreviousRead);
}

}  // namespace
}  // namespace oxu
