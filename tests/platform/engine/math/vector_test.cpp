#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "platform/engine/base/errors.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/math/vector4.h"
#include "tests/platform/engine/math/math_matchers.h"

namespace oxu::engine {
namespace {

using testing::NearVector;

TEST(Vector3Normalize, GivesUnitLengthOrZeroAtTheEpsilon) {
  struct Case {
    Vector3 input, expected;
  };
  const Case cases[] = {
      {{3.0F, 4.0F, 0.0F}, {0.6F, 0.8F, 0.0F}},
      {{0.0F, -2.0F, 0.0F}, Vector3::down},
      {{1e-5F, 0.0F, 0.0F}, Vector3::zero},  // magnitude must exceed 1e-5
      {{2e-5F, 0.0F, 0.0F}, Vector3::right},
      {Vector3::zero, Vector3::zero},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_THAT(c.input.normalized(), NearVector(c.expected, 1e-6F));
    Vector3 inPlace = c.input;
    inPlace.Normalize();
    EXPECT_TRUE(inPlace.Equals(c.input.normalized()));
  }
  EXPECT_THAT(Vector2(0.0F, 5.0F).normalized().y, 1.0F);
  EXPECT_TRUE(Vector4(1e-6F, 0.0F, 0.0F, 0.0F).normalized().Equals(Vector4::zero));
}

TEST(Vector3Equality, OperatorIsApproximateAndEqualsIsExact) {
  const Vector3 a{1.0F, 2.0F, 3.0F};
  const Vector3 close{1.000009F, 2.0F, 3.0F};  // squared distance ~8e-11
  const Vector3 apart{1.000011F, 2.0F, 3.0F};  // squared distance ~1.2e-10
  EXPECT_TRUE(a == close);
  EXPECT_FALSE(a.Equals(close));
  EXPECT_TRUE(a != apart);
  EXPECT_TRUE(a.Equals(Vector3(1.0F, 2.0F, 3.0F)));

  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Vector3 withNaN{nan, 0.0F, 0.0F};
  EXPECT_FALSE(withNaN == withNaN);
  EXPECT_TRUE(withNaN.Equals(withNaN));
  EXPECT_TRUE(Vector2(0.0F, 0.0F) == Vector2(9e-6F, 0.0F));
  EXPECT_FALSE(Vector4::zero == Vector4(1.1e-5F, 0.0F, 0.0F, 0.0F));
}

TEST(Vector3Angle, UnsignedAndSignedDegrees) {
  struct Case {
    Vector3 from, to, axis;
    float angle, signedAngle;
  };
  const Case cases[] = {
      {Vector3::forward, Vector3::right, Vector3::up, 90.0F, 90.0F},
      {Vector3::forward, Vector3::left, Vector3::up, 90.0F, -90.0F},
      {Vector3::forward, Vector3::right, Vector3::down, 90.0F, -90.0F},
      {Vector3::forward, Vector3::back, Vector3::up, 180.0F, 180.0F},
      {{1.0F, 1.0F, 0.0F}, {5.0F, 0.0F, 0.0F}, Vector3::forward, 45.0F, -45.0F},
      {Vector3::up, Vector3::up, Vector3::right, 0.0F, 0.0F},
      {Vector3::zero, Vector3::forward, Vector3::up, 0.0F, 0.0F},
      // Magnitude product 1e-16 falls under the 1e-15 cut-off.
      {{1e-8F, 0.0F, 0.0F}, {0.0F, 1e-8F, 0.0F}, Vector3::forward, 0.0F, 0.0F},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
    EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.angle, 1e-4F);
    EXPECT_NEAR(Vector3::SignedAngle(c.from, c.to, c.axis), c.signedAngle, 1e-4F);
  }
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.0F, 1e-4F);
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::up, Vector2::right), -90.0F, 1e-4F);
  EXPECT_NEAR(Vector2::Angle(Vector2::right, -Vector2::right), 180.0F, 1e-4F);
}

TEST(Vector3Projection, ProjectsOntoNormalsAndPlanes) {
  const Vector3 v{1.0F, 2.0F, 3.0F};
  EXPECT_THAT(Vector3::Project(v, Vector3::up * 4.0F), NearVector(Vector3(0.0F, 2.0F, 0.0F), 1e-6F));
  EXPECT_THAT(Vector3::ProjectOnPlane(v, Vector3::up * 4.0F), NearVector(Vector3(1.0F, 0.0F, 3.0F), 1e-6F));
  // A zero normal projects to zero, and leaves the vector as it is on its "plane".
  EXPECT_TRUE(Vector3::Project(v, Vector3::zero).Equals(Vector3::zero));
  EXPECT_TRUE(Vector3::ProjectOnPlane(v, Vector3::zero).Equals(v));
  EXPECT_THAT(Vector3::Reflect(Vector3(1.0F, -1.0F, 0.0F), Vector3::up), NearVector(Vector3(1.0F, 1.0F, 0.0F), 1e-6F));
}

TEST(Vector3Motion, MoveTowardsClampMagnitudeAndLerp) {
  struct MoveCase {
    float maxDelta;
    Vector3 expected;
  };
  const Vector3 target{10.0F, 0.0F, 0.0F};
  const MoveCase moves[] = {{3.0F, {3.0F, 0.0F, 0.0F}}, {10.0F, target}, {20.0F, target}, {-1.0F, {-1.0F, 0.0F, 0.0F}}};
  for (const auto& c : moves) {
    SCOPED_TRACE(c.maxDelta);
    EXPECT_THAT(Vector3::MoveTowards(Vector3::zero, target, c.maxDelta), NearVector(c.expected, 1e-6F));
  }
  EXPECT_TRUE(Vector3::MoveTowards(target, target, -5.0F).Equals(target));

  EXPECT_THAT(Vector3::ClampMagnitude(Vector3(3.0F, 4.0F, 0.0F), 2.5F), NearVector(Vector3(1.5F, 2.0F, 0.0F), 1e-6F));
  EXPECT_TRUE(Vector3::ClampMagnitude(Vector3(3.0F, 4.0F, 0.0F), 5.0F).Equals(Vector3(3.0F, 4.0F, 0.0F)));

  const Vector3 a{0.0F, 0.0F, 0.0F};
  const Vector3 b{2.0F, 4.0F, -2.0F};
  EXPECT_TRUE(Vector3::Lerp(a, b, 1.5F).Equals(b));
  EXPECT_TRUE(Vector3::Lerp(a, b, -1.0F).Equals(a));
  EXPECT_TRUE(Vector3::LerpUnclamped(a, b, 1.5F).Equals(Vector3(3.0F, 6.0F, -3.0F)));
  EXPECT_TRUE(Vector3::Scale(b, Vector3(0.5F, 0.25F, 2.0F)).Equals(Vector3(1.0F, 1.0F, -4.0F)));
  EXPECT_TRUE(Vector3::Min(b, Vector3::one).Equals(Vector3(1.0F, 1.0F, -2.0F)));
  EXPECT_TRUE(Vector3::Max(b, Vector3::one).Equals(Vector3(2.0F, 4.0F, 1.0F)));
  EXPECT_FLOAT_EQ(Vector3::Distance(Vector3(1.0F, 2.0F, 3.0F), Vector3(4.0F, 6.0F, 3.0F)), 5.0F);
  EXPECT_TRUE(Vector3::Cross(Vector3::right, Vector3::up).Equals(Vector3::forward));  // left-handed
}

// The vector spring clamps the lag by length and guards overshoot on the whole vector; per axis
// it matches the scalar spring when neither applies.
TEST(Vector3SmoothDamp, FollowsTheScalarSpringAndClampsTheLagByLength) {
  Vector3 velocity;
  const Vector3 step =
      Vector3::SmoothDamp(Vector3::zero, Vector3(10.0F, 0.0F, 0.0F), velocity, 1.0F, Mathf::Infinity, 0.1F);
  EXPECT_NEAR(step.x, 0.172634125F, 2e-6F);
  EXPECT_NEAR(velocity.x, 3.27578855F, 5e-6F);

  // Lag along (6, 8, 0) of length 10 clamped to maxSpeed·smoothTime = 2: as a scalar spring of lag 2
  // along that direction.
  Vector3 clampedVelocity;
  const Vector3 clamped =
      Vector3::SmoothDamp(Vector3::zero, Vector3(6.0F, 8.0F, 0.0F), clampedVelocity, 1.0F, 2.0F, 0.1F);
  EXPECT_THAT(clamped, NearVector(Vector3(0.6F, 0.8F, 0.0F) * 0.034526825F, 2e-6F));
  EXPECT_THAT(clampedVelocity, NearVector(Vector3(0.6F, 0.8F, 0.0F) * 0.655157745F, 5e-6F));

  Vector3 fastVelocity{100.0F, 0.0F, 0.0F};
  const Vector3 arrived =
      Vector3::SmoothDamp(Vector3(9.99F, 0.0F, 0.0F), Vector3(10.0F, 0.0F, 0.0F), fastVelocity, 1.0F, Mathf::Infinity, 0.1F);
  EXPECT_TRUE(arrived.Equals(Vector3(10.0F, 0.0F, 0.0F)));
  EXPECT_TRUE(fastVelocity.Equals(Vector3::zero));

  Vector2 velocity2;
  const Vector2 step2 = Vector2::SmoothDamp(Vector2::zero, Vector2(0.0F, 10.0F), velocity2, 1.0F, Mathf::Infinity, 0.1F);
  EXPECT_NEAR(step2.y, 0.172634125F, 2e-6F);
}

TEST(VectorIndexing, ReachesComponentsAndRejectsOthers) {
  Vector3 v{1.0F, 2.0F, 3.0F};
  v[2] = 7.0F;
  EXPECT_EQ(v[0], 1.0F);
  EXPECT_EQ(v.z, 7.0F);
  EXPECT_THROW((void)v[3], ArgumentOutOfRangeException);
  EXPECT_THROW((void)v[-1], ArgumentOutOfRangeException);
  EXPECT_THROW((void)Vector2{}[2], ArgumentOutOfRangeException);
  EXPECT_EQ(Vector4(1.0F, 2.0F, 3.0F, 4.0F)[3], 4.0F);
  EXPECT_THROW((void)Vector4{}[4], ArgumentOutOfRangeException);
}

TEST(VectorText, FormatsWithTwoDecimals) {
  EXPECT_EQ(Vector3(1.0F, -2.5F, 0.125F).ToString(), "(1.00, -2.50, 0.13)");
  EXPECT_EQ(Vector2(0.0F, 3.0F).ToString(), "(0.00, 3.00)");
  EXPECT_EQ(Vector4(1.0F, 2.0F, 3.0F, 4.0F).ToString(), "(1.00, 2.00, 3.00, 4.00)");
}

TEST(VectorConversions, DropOrZeroTheMissingComponents) {
  EXPECT_TRUE(Vector3(Vector2(1.0F, 2.0F)).Equals(Vector3(1.0F, 2.0F, 0.0F)));
  EXPECT_TRUE(static_cast<Vector2>(Vector3(1.0F, 2.0F, 3.0F)).Equals(Vector2(1.0F, 2.0F)));
  EXPECT_TRUE(Vector4(Vector3(1.0F, 2.0F, 3.0F)).Equals(Vector4(1.0F, 2.0F, 3.0F, 0.0F)));
  EXPECT_TRUE(static_cast<Vector3>(Vector4(1.0F, 2.0F, 3.0F, 4.0F)).Equals(Vector3(1.0F, 2.0F, 3.0F)));
}

}  // namespace
}  // namespace oxu::engine
