#include "platform/engine/math/mathf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace oxu::engine {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

TEST(MathfRounding, RoundsHalvesToEvenAndSaturatesOutOfRange) {
  struct Case {
    float value;
    int round, floor, ceil;
  };
  const Case cases[] = {
      {0.5F, 0, 0, 1},   {1.5F, 2, 1, 2},     {2.5F, 2, 2, 3},         {-0.5F, 0, -1, 0},
      {-1.5F, -2, -2, -1}, {-2.5F, -2, -3, -2}, {0.49999997F, 0, 0, 1}, {3.7F, 4, 3, 4},
      {-3.7F, -4, -4, -3}, {0.0F, 0, 0, 0},     {1e10F, kIntMax, kIntMax, kIntMax},
      {-1e10F, kIntMin, kIntMin, kIntMin},       {kNaN, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Mathf::RoundToInt(c.value), c.round);
    EXPECT_EQ(Mathf::FloorToInt(c.value), c.floor);
    EXPECT_EQ(Mathf::CeilToInt(c.value), c.ceil);
  }
  EXPECT_EQ(Mathf::Round(2.5F), 2.0F);
  EXPECT_EQ(Mathf::Round(-3.5F), -4.0F);
}

TEST(MathfAngles, RepeatAndDeltaAngleWrapNegativeInputs) {
  struct RepeatCase {
    float t, length, expected;
  };
  const RepeatCase repeats[] = {{-1.0F, 360.0F, 359.0F}, {370.0F, 360.0F, 10.0F}, {720.0F, 360.0F, 0.0F},
                                {-360.0F, 360.0F, 0.0F}, {-0.25F, 1.0F, 0.75F},   {3.5F, 1.0F, 0.5F}};
  for (const auto& c : repeats) {
    SCOPED_TRACE(::testing::Message() << c.t << " mod " << c.length);
    EXPECT_FLOAT_EQ(Mathf::Repeat(c.t, c.length), c.expected);
  }

  struct DeltaCase {
    float current, target, expected;
  };
  const DeltaCase deltas[] = {{0.0F, 270.0F, -90.0F},  {350.0F, 10.0F, 20.0F},  {10.0F, 350.0F, -20.0F},
                              {-170.0F, 170.0F, -20.0F}, {0.0F, 180.0F, 180.0F}, {0.0F, -180.0F, 180.0F},
                              {720.0F, -30.0F, -30.0F},  {0.0F, 181.0F, -179.0F}};
  for (const auto& c : deltas) {
    SCOPED_TRACE(::testing::Message() << c.current << " -> " << c.target);
    EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.expected, 1e-4F);
  }

  EXPECT_NEAR(Mathf::LerpAngle(350.0F, 10.0F, 0.5F), 360.0F, 1e-4F);
  EXPECT_NEAR(Mathf::LerpAngle(350.0F, 10.0F, 2.0F), 370.0F, 1e-4F);
  EXPECT_NEAR(Mathf::MoveTowardsAngle(350.0F, 10.0F, 5.0F), 355.0F, 1e-4F);
  EXPECT_EQ(Mathf::MoveTowardsAngle(350.0F, 10.0F, 30.0F), 10.0F);
  EXPECT_FLOAT_EQ(Mathf::PingPong(3.0F, 2.0F), 1.0F);
  EXPECT_FLOAT_EQ(Mathf::PingPong(-1.0F, 2.0F), 1.0F);
  EXPECT_FLOAT_EQ(Mathf::PingPong(4.5F, 2.0F), 0.5F);
}

TEST(MathfInterpolation, ClampsWhereTheEngineClamps) {
  EXPECT_EQ(Mathf::Lerp(2.0F, 4.0F, 1.5F), 4.0F);
  EXPECT_EQ(Mathf::Lerp(2.0F, 4.0F, -1.0F), 2.0F);
  EXPECT_EQ(Mathf::LerpUnclamped(2.0F, 4.0F, 1.5F), 5.0F);
  EXPECT_EQ(Mathf::InverseLerp(0.0F, 10.0F, 5.0F), 0.5F);
  EXPECT_EQ(Mathf::InverseLerp(0.0F, 10.0F, 20.0F), 1.0F);
  EXPECT_EQ(Mathf::InverseLerp(2.0F, 2.0F, 5.0F), 0.0F);
  EXPECT_EQ(Mathf::SmoothStep(0.0F, 1.0F, 0.25F), 0.15625F);
  EXPECT_EQ(Mathf::SmoothStep(0.0F, 1.0F, 2.0F), 1.0F);
  EXPECT_EQ(Mathf::MoveTowards(0.0F, 10.0F, 3.0F), 3.0F);
  EXPECT_EQ(Mathf::MoveTowards(0.0F, 10.0F, 30.0F), 10.0F);
  EXPECT_EQ(Mathf::MoveTowards(0.0F, 10.0F, -1.0F), -1.0F);
  EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
}

TEST(MathfSign, ZeroCountsAsPositive) {
  EXPECT_EQ(Mathf::Sign(0.0F), 1.0F);
  EXPECT_EQ(Mathf::Sign(-0.0F), 1.0F);
  EXPECT_EQ(Mathf::Sign(-2.0F), -1.0F);
  EXPECT_EQ(Mathf::Sign(3.0F), 1.0F);
}

TEST(MathfApproximately, UsesRelativeToleranceWithATinyAbsoluteFloor) {
  struct Case {
    float a, b;
    bool expected;
  };
  const Case cases[] = {
      {1.0F, 1.000001F, true},    // 8 ulps: 9.54e-7 below 1e-6
      {1.0F, 1.0000011F, false},  // 9 ulps: 1.07e-6 above
      {1000.0F, 1000.0009F, true},
      {1000.0F, 1000.002F, false},
      {0.0F, Mathf::Epsilon * 7.0F, true},
      {0.0F, Mathf::Epsilon * 8.0F, false},
      {0.0F, 1e-30F, false},
      {-1.0F, -1.000001F, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a << " vs " << c.b);
    EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.expected);
    EXPECT_EQ(Mathf::Approximately(c.b, c.a), c.expected);
  }
}

TEST(MathfConstants, MatchTheEngineValues) {
  EXPECT_EQ(Mathf::PI, 3.14159274F);
  EXPECT_EQ(Mathf::Deg2Rad, 0.0174532924F);
  EXPECT_EQ(Mathf::Rad2Deg, 57.2957802F);
  EXPECT_EQ(Mathf::Epsilon, 1.40129846e-45F);
}

// Expected values follow the published spring step in float: omega = 2 / smoothTime,
// decay = 1 / (1 + x + 0.48x² + 0.235x³) with x = omega·dt.
TEST(MathfSmoothDamp, StepsFollowTheCriticallyDampedSpring) {
  constexpr float kInf = Mathf::Infinity;
  struct Case {
    const char* name;
    float current, target, velocity, smoothTime, maxSpeed, deltaTime;
    float expected, expectedVelocity;
  };
  const Case cases[] = {
      {"from rest", 0.0F, 10.0F, 0.0F, 1.0F, kInf, 0.1F, 0.172634125F, 3.27578855F},
      {"speed clamp", 0.0F, 10.0F, 0.0F, 1.0F, 2.0F, 0.1F, 0.034526825F, 0.655157745F},
      {"carried velocity", 0.0F, 10.0F, 3.0F, 0.3F, kInf, 0.02F, 0.132091522F, 10.056591F},
      {"moving down", 5.0F, -5.0F, 0.0F, 0.5F, kInf, 1.0F / 60.0F, 4.97938919F, -2.4948473F},
      {"overshoot guard", 9.99F, 10.0F, 100.0F, 1.0F, kInf, 0.1F, 10.0F, 0.0F},
      {"smooth time floored", 0.0F, 10.0F, 0.0F, 0.0F, kInf, 0.1F, 9.99998951F, 0.212548643F},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    float velocity = c.velocity;
    const float result = Mathf::SmoothDamp(c.current, c.target, velocity, c.smoothTime, c.maxSpeed, c.deltaTime);
    EXPECT_NEAR(result, c.expected, 2e-6F * std::fmax(1.0F, std::fabs(c.expected)));
    EXPECT_NEAR(velocity, c.expectedVelocity, 2e-6F * std::fmax(1.0F, std::fabs(c.expectedVelocity)));
  }
}

TEST(MathfSmoothDamp, ConvergesWithoutPassingTheTargetAndRestsAtIt) {
  float current = 0.0F;
  float velocity = 0.0F;
  for (int frame = 0; frame < 200; ++frame) {
    current = Mathf::SmoothDamp(current, 1.0F, velocity, 0.325F, Mathf::Infinity, 0.1F);
    ASSERT_LE(current, 1.0F) << "frame " << frame;
  }
  EXPECT_NEAR(current, 1.0F, 1e-5F);

  // A zero time step at the target keeps the spring at rest instead of producing NaN velocity.
  float restVelocity = 0.0F;
  EXPECT_EQ(Mathf::SmoothDamp(1.0F, 1.0F, restVelocity, 0.2F, 2.0F, 0.0F), 1.0F);
  EXPECT_EQ(restVelocity, 0.0F);
}

TEST(MathfSmoothDamp, AngleVariantTakesTheShortWayRound) {
  float velocity = 0.0F;
  const float result = Mathf::SmoothDampAngle(350.0F, 10.0F, velocity, 0.5F, Mathf::Infinity, 0.1F);
  EXPECT_GT(result, 350.0F);
  EXPECT_GT(velocity, 0.0F);
}

}  // namespace
}  // namespace oxu::engine
