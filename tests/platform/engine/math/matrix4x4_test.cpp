#include "platform/engine/math/matrix4x4.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/base/errors.h"
#include "tests/platform/engine/math/math_matchers.h"

namespace oxu::engine {
namespace {

using testing::NearVector;
using testing::SameRotation;

struct TrsCase {
  const char* name;
  Vector3 position;
  Quaternion rotation;
  Vector3 scale;
};

const TrsCase kTrsCases[] = {
    {"identity", Vector3::zero, Quaternion::identity, Vector3::one},
    {"translated yaw", {1.0F, 2.0F, 3.0F}, Quaternion::Euler(0.0F, 90.0F, 0.0F), Vector3::one},
    {"mixed", {-4.0F, 0.5F, 10.0F}, Quaternion::Euler(30.0F, -45.0F, 170.0F), {2.0F, 0.5F, 3.0F}},
    {"mirrored", {0.0F, 1.6F, 0.4F}, Quaternion::Euler(5.0F, 200.0F, -20.0F), {-1.0F, 2.0F, 1.0F}},
};

TEST(Matrix4x4Trs, InverseUndoesTheTransformAndDecomposesBack) {
  for (const auto& c : kTrsCases) {
    SCOPED_TRACE(c.name);
    const Matrix4x4 m = Matrix4x4::TRS(c.position, c.rotation, c.scale);
    const Matrix4x4 product = m * m.inverse();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(product[i], Matrix4x4::identity[i], 1e-5F) << "element " << i;
    const Vector3 p{0.25F, -3.0F, 7.0F};
    EXPECT_THAT(m.inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), NearVector(p, 1e-4F));
    EXPECT_THAT(m.lossyScale(), NearVector(c.scale, 1e-5F));
    EXPECT_THAT(m.rotation(), SameRotation(c.rotation, 0.01));
    EXPECT_NEAR(m.determinant(), c.scale.x * c.scale.y * c.scale.z, 1e-4F);
    EXPECT_TRUE(m.ValidTRS());
  }
}

TEST(Matrix4x4Trs, AppliesScaleThenRotationThenTranslation) {
  const Matrix4x4 m = Matrix4x4::TRS({1.0F, 2.0F, 3.0F}, Quaternion::Euler(0.0F, 90.0F, 0.0F), {2.0F, 2.0F, 2.0F});
  EXPECT_THAT(m.MultiplyPoint3x4(Vector3::forward), NearVector(Vector3(3.0F, 2.0F, 3.0F), 1e-6F));
  EXPECT_THAT(m.MultiplyPoint(Vector3::forward), NearVector(Vector3(3.0F, 2.0F, 3.0F), 1e-6F));
  EXPECT_THAT(m.MultiplyVector(Vector3::forward), NearVector(Vector3(2.0F, 0.0F, 0.0F), 1e-6F));

  // Composition: (a * b) applies b first.
  const Matrix4x4 a = Matrix4x4::Translate({0.0F, 0.0F, 5.0F});
  const Matrix4x4 b = Matrix4x4::Rotate(Quaternion::Euler(0.0F, 90.0F, 0.0F));
  EXPECT_THAT((a * b).MultiplyPoint3x4(Vector3::forward), NearVector(Vector3(1.0F, 0.0F, 5.0F), 1e-6F));
  EXPECT_THAT((b * a).MultiplyPoint3x4(Vector3::forward), NearVector(Vector3(6.0F, 0.0F, 0.0F), 1e-5F));
  EXPECT_THAT(Matrix4x4::Scale({1.0F, 2.0F, 3.0F}).MultiplyPoint3x4(Vector3::one),
              NearVector(Vector3(1.0F, 2.0F, 3.0F), 0.0F));
}

TEST(Matrix4x4Layout, StoresColumnsContiguously) {
  const Matrix4x4 m = Matrix4x4::Translate({7.0F, 8.0F, 9.0F});
  EXPECT_EQ(m[12], 7.0F);
  EXPECT_EQ(m.m03, 7.0F);
  EXPECT_EQ(m(1, 3), 8.0F);
  EXPECT_TRUE(m.GetColumn(3).Equals(Vector4(7.0F, 8.0F, 9.0F, 1.0F)));
  EXPECT_TRUE(m.GetRow(0).Equals(Vector4(1.0F, 0.0F, 0.0F, 7.0F)));
  EXPECT_TRUE(m.transpose().GetRow(3).Equals(Vector4(7.0F, 8.0F, 9.0F, 1.0F)));

  Matrix4x4 edited = Matrix4x4::identity;
  edited.SetRow(2, {1.0F, 2.0F, 3.0F, 4.0F});
  EXPECT_EQ(edited.m21, 2.0F);
  edited.SetColumn(0, {5.0F, 6.0F, 7.0F, 8.0F});
  EXPECT_EQ(edited[3], 8.0F);
  EXPECT_THROW((void)m[16], ArgumentOutOfRangeException);
  EXPECT_THROW((void)m(0, 4), ArgumentOutOfRangeException);
  EXPECT_TRUE(Matrix4x4::identity.isIdentity());
  EXPECT_FALSE(m.isIdentity());
}

TEST(Matrix4x4Projection, MultiplyPointDividesByW) {
  Matrix4x4 m = Matrix4x4::identity;
  m.m32 = 1.0F;  // w = z
  m.m33 = 0.0F;
  EXPECT_THAT(m.MultiplyPoint({2.0F, 4.0F, 2.0F}), NearVector(Vector3(1.0F, 2.0F, 1.0F), 1e-6F));
  EXPECT_THAT(m.MultiplyPoint3x4({2.0F, 4.0F, 2.0F}), NearVector(Vector3(2.0F, 4.0F, 2.0F), 0.0F));
  EXPECT_TRUE((m * Vector4(2.0F, 4.0F, 2.0F, 1.0F)).Equals(Vector4(2.0F, 4.0F, 2.0F, 2.0F)));
  EXPECT_FALSE(m.ValidTRS());
}

TEST(Matrix4x4Inverse, SingularMatricesGiveZero) {
  EXPECT_TRUE(Matrix4x4::Scale({1.0F, 0.0F, 1.0F}).inverse().Equals(Matrix4x4::zero));
  EXPECT_TRUE(Matrix4x4::zero.inverse().Equals(Matrix4x4::zero));
  EXPECT_FALSE(Matrix4x4::Scale({1.0F, 0.0F, 1.0F}).ValidTRS());

  Matrix4x4 sheared = Matrix4x4::identity;
  sheared.m01 = 0.5F;
  EXPECT_FALSE(sheared.ValidTRS());
  EXPECT_THAT(sheared.inverse().MultiplyVector(sheared.MultiplyVector(Vector3::one)), NearVector(Vector3::one, 1e-6F));
}

}  // namespace
}  // namespace oxu::engine
