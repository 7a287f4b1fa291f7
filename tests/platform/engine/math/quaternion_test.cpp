#include "platform/engine/math/quaternion.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/base/log.h"
#include "tests/platform/engine/math/math_matchers.h"

namespace oxu::engine {
namespace {

using testing::NearVector;
using testing::SameRotation;

constexpr float kHalfSqrt2 = 0.707106781F;

// Roll about z first, then pitch about x, then yaw about y; a positive pitch tilts forward down.
TEST(QuaternionEuler, AppliesRollThenPitchThenYaw) {
  struct Case {
    Vector3 euler, input, expected;
  };
  const Case cases[] = {
      {{0.0F, 90.0F, 0.0F}, Vector3::forward, Vector3::right},
      {{90.0F, 0.0F, 0.0F}, Vector3::forward, Vector3::down},
      {{0.0F, 0.0F, 90.0F}, Vector3::right, Vector3::up},
      {{90.0F, 90.0F, 0.0F}, Vector3::right, Vector3::back},  // pitch before yaw
      {{90.0F, 0.0F, 90.0F}, Vector3::right, Vector3::forward},  // roll before pitch
      {{0.0F, -90.0F, 0.0F}, Vector3::forward, Vector3::left},
      {{0.0F, 450.0F, 0.0F}, Vector3::forward, Vector3::right},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.euler);
    EXPECT_THAT(Quaternion::Euler(c.euler) * c.input, NearVector(c.expected, 1e-6F));
  }
  EXPECT_THAT(Quaternion::Euler(0.0F, 90.0F, 0.0F), SameRotation(Quaternion(0.0F, kHalfSqrt2, 0.0F, kHalfSqrt2), 1e-4));
}

TEST(QuaternionEuler, EulerAnglesComeBackInZeroTo360) {
  struct Case {
    Vector3 input, expected;
  };
  const Case cases[] = {
      {{10.0F, 20.0F, 30.0F}, {10.0F, 20.0F, 30.0F}},
      {{-10.0F, -20.0F, -30.0F}, {350.0F, 340.0F, 330.0F}},
      {{0.0F, -90.0F, 0.0F}, {0.0F, 270.0F, 0.0F}},
      {{0.0F, 450.0F, 0.0F}, {0.0F, 90.0F, 0.0F}},
      {{0.0F, 0.0F, 0.0F}, {0.0F, 0.0F, 0.0F}},
      {{180.0F, 0.0F, 0.0F}, {0.0F, 180.0F, 180.0F}},  // same rotation, pitch kept within ±90
      {{89.0F, 45.0F, 10.0F}, {89.0F, 45.0F, 10.0F}},
      {{-89.9F, 200.0F, -5.0F}, {270.1F, 200.0F, 355.0F}},
      // Gimbal lock: roll is folded into yaw.
      {{90.0F, 30.0F, 0.0F}, {90.0F, 30.0F, 0.0F}},
      {{90.0F, 30.0F, 20.0F}, {90.0F, 10.0F, 0.0F}},
      {{-90.0F, 30.0F, 20.0F}, {270.0F, 50.0F, 0.0F}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const Quaternion q = Quaternion::Euler(c.input);
    const Vector3 euler = q.eulerAngles();
    EXPECT_THAT(euler, NearVector(c.expected, 0.02F));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(euler[i], 0.0F);
      EXPECT_LT(euler[i], 360.0F);
    }
    EXPECT_THAT(Quaternion::Euler(euler), SameRotation(q, 0.01));
  }
}

TEST(QuaternionEuler, TinyNegativeAnglesWrapBelow360) {
  const Vector3 euler = Quaternion::Euler(0.0F, -0.001F, 0.0F).eulerAngles();
  EXPECT_NEAR(euler.y, 359.999F, 1e-3F);
  EXPECT_LT(euler.y, 360.0F);
  EXPECT_FALSE(std::signbit(Quaternion::identity.eulerAngles().x));
}

TEST(QuaternionLookRotation, TurnsForwardOntoTheViewDirection) {
  struct Case {
    const char* name;
    Vector3 forward, upwards;
    Quaternion expected;
  };
  const Case cases[] = {
      {"forward", Vector3::forward, Vector3::up, Quaternion::identity},
      {"back", Vector3::back, Vector3::up, {0.0F, 1.0F, 0.0F, 0.0F}},
      {"right", Vector3::right, Vector3::up, {0.0F, kHalfSqrt2, 0.0F, kHalfSqrt2}},
      {"scaled left", Vector3::left * 3.0F, Vector3::up, {0.0F, -kHalfSqrt2, 0.0F, kHalfSqrt2}},
      {"roll from up hint", Vector3::forward, Vector3::right, {0.0F, 0.0F, -kHalfSqrt2, kHalfSqrt2}},
      // Up parallel to forward: the shortest turn from +z.
      {"up", Vector3::up, Vector3::up, {-kHalfSqrt2, 0.0F, 0.0F, kHalfSqrt2}},
      {"down", Vector3::down, Vector3::up, {kHalfSqrt2, 0.0F, 0.0F, kHalfSqrt2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Quaternion q = Quaternion::LookRotation(c.forward, c.upwards);
    EXPECT_THAT(q, SameRotation(c.expected, 1e-3));
    EXPECT_THAT(q * Vector3::forward, NearVector(c.forward.normalized(), 1e-6F));
  }
  EXPECT_NEAR(Quaternion::LookRotation(Vector3::up).eulerAngles().x, 270.0F, 1e-3F);
}

TEST(QuaternionLookRotation, ZeroViewGivesIdentityAndLogs) {
  ScopedLogCapture log;
  EXPECT_TRUE(Quaternion::LookRotation(Vector3::zero).Equals(Quaternion::identity));
  EXPECT_TRUE(log.Contains("Look rotation viewing vector is zero"));
}

// The angle is exactly 0 once the dot passes 0.999999, i.e. below about 0.162 degrees.
TEST(QuaternionAngle, IsZeroNearIdentityAndIgnoresSign) {
  struct Case {
    Quaternion a, b;
    float expected;
  };
  const Quaternion yaw10 = Quaternion::Euler(0.0F, 10.0F, 0.0F);
  const Case cases[] = {
      {Quaternion::identity, yaw10, 10.0F},
      {Quaternion::identity, Quaternion::Euler(0.0F, 180.0F, 0.0F), 180.0F},
      {Quaternion::identity, Quaternion::AngleAxis(0.1F, Vector3::up), 0.0F},
      {Quaternion::identity, Quaternion::AngleAxis(0.16F, Vector3::right), 0.0F},
      {Quaternion::identity, Quaternion::AngleAxis(0.17F, Vector3::right), 0.17F},
      {Quaternion::identity, Quaternion::AngleAxis(0.3F, Vector3::forward), 0.3F},
      {yaw10, {-yaw10.x, -yaw10.y, -yaw10.z, -yaw10.w}, 0.0F},
      {Quaternion::Euler(0.0F, 350.0F, 0.0F), yaw10, 20.0F},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a << " vs " << c.b);
    const float angle = Quaternion::Angle(c.a, c.b);
    if (c.expected == 0.0F) {
      EXPECT_EQ(angle, 0.0F);
    } else {
      EXPECT_NEAR(angle, c.expected, 0.02F * c.expected);
    }
  }
}

TEST(QuaternionEquality, UsesTheDotCutOff) {
  const Quaternion q = Quaternion::Euler(10.0F, 20.0F, 30.0F);
  EXPECT_TRUE(q == q * Quaternion::AngleAxis(0.1F, Vector3::up));
  EXPECT_FALSE(q == q * Quaternion::AngleAxis(0.2F, Vector3::up));
  // -q is the same rotation but not equal under the signed dot.
  EXPECT_FALSE(q == Quaternion(-q.x, -q.y, -q.z, -q.w));
  EXPECT_FALSE(q.Equals(q * Quaternion::AngleAxis(0.1F, Vector3::up)));
}

TEST(QuaternionFromToRotation, TakesFromOntoToIncludingOpposites) {
  struct Case {
    Vector3 from, to;
    Quaternion expected;
  };
  const Case cases[] = {
      {Vector3::forward, Vector3::right, {0.0F, kHalfSqrt2, 0.0F, kHalfSqrt2}},
      {Vector3::forward, Vector3::back, {1.0F, 0.0F, 0.0F, 0.0F}},
      {Vector3::up, Vector3::down, {1.0F, 0.0F, 0.0F, 0.0F}},
      {Vector3::right * 2.0F, Vector3::left * 0.5F, {0.0F, 1.0F, 0.0F, 0.0F}},
      {Vector3::up, Vector3::up * 3.0F, Quaternion::identity},
      {Vector3::zero, Vector3::up, Quaternion::identity},
      {Vector3::up, Vector3(1e-6F, 0.0F, 0.0F), Quaternion::identity},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
    const Quaternion q = Quaternion::FromToRotation(c.from, c.to);
    EXPECT_THAT(q, SameRotation(c.expected, 1e-3));
    EXPECT_NEAR(Quaternion::Dot(q, q), 1.0F, 1e-6F);
  }
  const Vector3 from{1.0F, 2.0F, 3.0F};
  const Vector3 to{-3.0F, 0.5F, 1.0F};
  EXPECT_THAT(Quaternion::FromToRotation(from, to) * from.normalized(), NearVector(to.normalized(), 1e-6F));
  const Vector3 nearlyOpposite = -from + Vector3(0.0F, 1e-7F, 0.0F);
  EXPECT_THAT(Quaternion::FromToRotation(from, nearlyOpposite) * from.normalized(),
              NearVector(nearlyOpposite.normalized(), 1e-5F));
}

TEST(QuaternionRotateTowards, StepsByTheLimitAndLandsExactlyOnTheTarget) {
  const Quaternion to = Quaternion::Euler(0.0F, 90.0F, 0.0F);
  EXPECT_THAT(Quaternion::RotateTowards(Quaternion::identity, to, 30.0F),
              SameRotation(Quaternion::Euler(0.0F, 30.0F, 0.0F), 1e-3));
  EXPECT_TRUE(Quaternion::RotateTowards(Quaternion::identity, to, 100.0F).Equals(to));
  EXPECT_THAT(Quaternion::RotateTowards(Quaternion::identity, to, -30.0F),
              SameRotation(Quaternion::Euler(0.0F, -30.0F, 0.0F), 1e-3));

  Quaternion current = Quaternion::identity;
  int steps = 0;
  while (!current.Equals(to) && steps < 10) {
    current = Quaternion::RotateTowards(current, to, 30.0F);
    ++steps;
  }
  EXPECT_TRUE(current.Equals(to));
  EXPECT_LE(steps, 4);
}

TEST(QuaternionInterpolation, SlerpAndLerpFollowTheShorterArc) {
  const Quaternion a = Quaternion::identity;
  const Quaternion b = Quaternion::Euler(0.0F, 90.0F, 0.0F);
  const Quaternion negB{-b.x, -b.y, -b.z, -b.w};
  struct Case {
    const char* name;
    Quaternion result, expected;
  };
  const Case cases[] = {
      {"slerp half", Quaternion::Slerp(a, b, 0.5F), Quaternion::Euler(0.0F, 45.0F, 0.0F)},
      {"slerp clamps", Quaternion::Slerp(a, b, 2.0F), b},
      {"slerp unclamped", Quaternion::SlerpUnclamped(a, b, 2.0F), Quaternion::Euler(0.0F, 180.0F, 0.0F)},
      {"slerp shorter arc", Quaternion::Slerp(a, negB, 0.5F), Quaternion::Euler(0.0F, 45.0F, 0.0F)},
      {"slerp close", Quaternion::Slerp(a, Quaternion::Euler(0.0F, 10.0F, 0.0F), 0.5F),
       Quaternion::Euler(0.0F, 5.0F, 0.0F)},
      {"lerp half", Quaternion::Lerp(a, b, 0.5F), Quaternion::Euler(0.0F, 45.0F, 0.0F)},
      // Normalised (0, 0.25·sin45, 0, 1 - 0.25·(1 - cos45)): 21.598 degrees, not a quarter of 90.
      {"lerp shorter arc", Quaternion::Lerp(a, negB, 0.25F), Quaternion::Euler(0.0F, 21.598F, 0.0F)},
      {"lerp clamps", Quaternion::Lerp(a, b, -1.0F), a},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THAT(c.result, SameRotation(c.expected, 0.01));
    EXPECT_NEAR(Quaternion::Dot(c.result, c.result), 1.0F, 1e-5F);
  }
  // The shorter-arc path keeps the sign of the start.
  EXPECT_GT(Quaternion::Slerp(a, negB, 0.5F).w, 0.0F);
}

TEST(QuaternionAxisAngle, BuildsAndDecomposesRotations) {
  EXPECT_THAT(Quaternion::AngleAxis(90.0F, Vector3::up * 2.0F), SameRotation(Quaternion::Euler(0.0F, 90.0F, 0.0F), 1e-4));
  EXPECT_TRUE(Quaternion::AngleAxis(90.0F, Vector3::zero).Equals(Quaternion::identity));

  const Vector3 axis = Vector3(1.0F, 2.0F, 3.0F).normalized();
  float angle = 0.0F;
  Vector3 decomposed;
  Quaternion::AngleAxis(70.0F, axis).ToAngleAxis(angle, decomposed);
  EXPECT_NEAR(angle, 70.0F, 1e-3F);
  EXPECT_THAT(decomposed, NearVector(axis, 1e-5F));

  Quaternion::identity.ToAngleAxis(angle, decomposed);
  EXPECT_EQ(angle, 0.0F);
  EXPECT_TRUE(decomposed.Equals(Vector3::right));
}

TEST(QuaternionAlgebra, ComposesRightToLeftAndInverts) {
  const Quaternion yaw = Quaternion::Euler(0.0F, 90.0F, 0.0F);
  const Quaternion pitch = Quaternion::Euler(90.0F, 0.0F, 0.0F);
  EXPECT_THAT((yaw * pitch) * Vector3::forward, NearVector(Vector3::down, 1e-6F));
  EXPECT_THAT((pitch * yaw) * Vector3::forward, NearVector(Vector3::right, 1e-6F));

  const Quaternion q = Quaternion::Euler(12.0F, -40.0F, 75.0F);
  const Vector3 v{0.3F, -2.0F, 5.0F};
  EXPECT_THAT(Quaternion::Inverse(q) * (q * v), NearVector(v, 1e-5F));
  EXPECT_THAT(q * Quaternion::Inverse(q), SameRotation(Quaternion::identity, 1e-3));
}

TEST(QuaternionNormalize, ScalesToUnitOrFallsBackToIdentity) {
  EXPECT_TRUE(Quaternion(0.0F, 0.0F, 0.0F, 2.0F).normalized().Equals(Quaternion::identity));
  EXPECT_TRUE(Quaternion(0.0F, 0.0F, 0.0F, 0.0F).normalized().Equals(Quaternion::identity));
  const Quaternion n = Quaternion(1.0F, 1.0F, 1.0F, 1.0F).normalized();
  EXPECT_NEAR(n.x, 0.5F, 1e-7F);
  EXPECT_NEAR(n.w, 0.5F, 1e-7F);
  Quaternion inPlace{0.0F, 3.0F, 0.0F, 4.0F};
  inPlace.Normalize();
  EXPECT_NEAR(inPlace.y, 0.6F, 1e-7F);
}

}  // namespace
}  // namespace oxu::engine
