#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/math/bounds.h"
#include "platform/engine/math/color.h"
#include "platform/engine/math/plane.h"
#include "platform/engine/math/pose.h"
#include "platform/engine/math/ray.h"
#include "platform/engine/math/rect.h"
#include "tests/platform/engine/math/math_matchers.h"

namespace oxu::engine {
namespace {

using testing::NearVector;

TEST(RectContains, IsHalfOpen) {
  const Rect rect{-5.0F, 0.0F, 10.0F, 4.0F};
  struct Case {
    Vector2 point;
    bool inside;
  };
  const Case cases[] = {
      {{-5.0F, 0.0F}, true},    {{4.999F, 3.999F}, true}, {{5.0F, 1.0F}, false},   {{0.0F, 4.0F}, false},
      {{-5.001F, 1.0F}, false}, {{0.0F, -0.001F}, false}, {{0.0F, 2.0F}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.point);
    EXPECT_EQ(rect.Contains(c.point), c.inside);
    EXPECT_EQ(rect.Contains(Vector3(c.point.x, c.point.y, 9.0F)), c.inside);
  }

  // A rectangle of negative size contains nothing unless inverse is allowed; then it covers (max, min].
  const Rect inverted{5.0F, 4.0F, -10.0F, -4.0F};
  EXPECT_FALSE(inverted.Contains(Vector2(0.0F, 2.0F)));
  EXPECT_TRUE(inverted.Contains(Vector3(0.0F, 2.0F, 0.0F), true));
  EXPECT_TRUE(inverted.Contains(Vector3(5.0F, 4.0F, 0.0F), true));
  EXPECT_FALSE(inverted.Contains(Vector3(-5.0F, 0.0F, 0.0F), true));
}

TEST(RectGeometry, EdgesCentreAndOverlap) {
  Rect rect{1.0F, 2.0F, 4.0F, 6.0F};
  EXPECT_EQ(rect.xMax(), 5.0F);
  EXPECT_EQ(rect.yMax(), 8.0F);
  EXPECT_TRUE(rect.center().Equals(Vector2(3.0F, 5.0F)));
  rect.set_xMin(0.0F);  // keeps xMax
  EXPECT_EQ(rect.width(), 5.0F);
  EXPECT_EQ(rect.xMax(), 5.0F);
  rect.set_center({0.0F, 0.0F});
  EXPECT_TRUE(rect.min().Equals(Vector2(-2.5F, -3.0F)));
  EXPECT_EQ(Rect::MinMaxRect(1.0F, 2.0F, 3.0F, 5.0F), Rect(1.0F, 2.0F, 2.0F, 3.0F));

  const Rect a{0.0F, 0.0F, 2.0F, 2.0F};
  EXPECT_TRUE(a.Overlaps(Rect(1.0F, 1.0F, 2.0F, 2.0F)));
  EXPECT_FALSE(a.Overlaps(Rect(2.0F, 0.0F, 2.0F, 2.0F)));  // shared edge only
  EXPECT_FALSE(a.Overlaps(Rect(3.0F, 1.0F, -2.0F, 1.0F)));
  EXPECT_TRUE(a.Overlaps(Rect(3.0F, 1.0F, -2.0F, 1.0F), true));
  EXPECT_TRUE(Rect::PointToNormalized(a, {3.0F, 1.0F}).Equals(Vector2(1.0F, 0.5F)));
  EXPECT_EQ(Rect(1.0F, 2.0F, 3.5F, 0.125F).ToString(), "(x:1.00, y:2.00, width:3.50, height:0.13)");
}

TEST(BoundsQueries, ContainmentDistanceAndClosestPoint) {
  const Bounds box{{1.0F, 0.0F, 0.0F}, {2.0F, 4.0F, 6.0F}};
  EXPECT_TRUE(box.min().Equals(Vector3(0.0F, -2.0F, -3.0F)));
  EXPECT_TRUE(box.max().Equals(Vector3(2.0F, 2.0F, 3.0F)));
  struct Case {
    Vector3 point;
    bool inside;
    float sqrDistance;
    Vector3 closest;
  };
  const Case cases[] = {
      {{1.0F, 0.0F, 0.0F}, true, 0.0F, {1.0F, 0.0F, 0.0F}},
      {{2.0F, 2.0F, 3.0F}, true, 0.0F, {2.0F, 2.0F, 3.0F}},  // faces are inside
      {{3.0F, 0.0F, 0.0F}, false, 1.0F, {2.0F, 0.0F, 0.0F}},
      {{-1.0F, 4.0F, -5.0F}, false, 9.0F, {0.0F, 2.0F, -3.0F}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.point);
    EXPECT_EQ(box.Contains(c.point), c.inside);
    EXPECT_FLOAT_EQ(box.SqrDistance(c.point), c.sqrDistance);
    EXPECT_THAT(box.ClosestPoint(c.point), NearVector(c.closest, 0.0F));
  }
}

TEST(BoundsGrowth, EncapsulateAndExpand) {
  Bounds box{Vector3::zero, Vector3::zero};
  box.Encapsulate(Vector3(2.0F, -1.0F, 0.0F));
  box.Encapsulate(Bounds({-1.0F, 0.0F, 0.0F}, {2.0F, 2.0F, 2.0F}));
  EXPECT_TRUE(box.min().Equals(Vector3(-2.0F, -1.0F, -1.0F)));
  EXPECT_TRUE(box.max().Equals(Vector3(2.0F, 1.0F, 1.0F)));
  box.Expand(2.0F);
  EXPECT_TRUE(box.size().Equals(Vector3(6.0F, 4.0F, 4.0F)));
  EXPECT_TRUE(box.Intersects(Bounds({4.0F, 0.0F, 0.0F}, {2.0F, 2.0F, 2.0F})));  // touching faces
  EXPECT_FALSE(box.Intersects(Bounds({4.5F, 0.0F, 0.0F}, {2.0F, 2.0F, 2.0F})));
}

TEST(PlaneRaycast, ReportsHitsAheadOnly) {
  const Plane floor{Vector3::up * 2.0F, Vector3(0.0F, 1.0F, 0.0F)};  // y = 1, normal up
  EXPECT_THAT(floor.normal(), NearVector(Vector3::up, 0.0F));
  EXPECT_EQ(floor.distance(), -1.0F);
  struct Case {
    const char* name;
    Ray ray;
    bool hit;
    float enter;
  };
  const Case cases[] = {
      {"down onto it", Ray({0.0F, 3.0F, 0.0F}, {0.0F, -2.0F, 0.0F}), true, 2.0F},
      {"slanted", Ray({0.0F, 3.0F, 0.0F}, {1.0F, -1.0F, 0.0F}), true, 2.828427F},
      {"pointing away", Ray({0.0F, 3.0F, 0.0F}, Vector3::up), false, -2.0F},
      {"parallel", Ray({0.0F, 3.0F, 0.0F}, Vector3::right), false, 0.0F},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    float enter = 99.0F;
    EXPECT_EQ(floor.Raycast(c.ray, enter), c.hit);
    EXPECT_NEAR(enter, c.enter, 1e-5F);
  }
}

TEST(PlaneDistance, SignedByTheNormal) {
  const Plane plane{Vector3::zero, Vector3::up, Vector3::right};  // normal = Cross(up, right) = back
  EXPECT_THAT(plane.normal(), NearVector(Vector3::back, 0.0F));
  EXPECT_FLOAT_EQ(plane.GetDistanceToPoint({5.0F, 5.0F, -2.0F}), 2.0F);
  EXPECT_TRUE(plane.GetSide({0.0F, 0.0F, -1.0F}));
  EXPECT_FALSE(plane.SameSide({0.0F, 0.0F, -1.0F}, {0.0F, 0.0F, 1.0F}));
  EXPECT_THAT(plane.ClosestPointOnPlane({3.0F, 4.0F, 5.0F}), NearVector(Vector3(3.0F, 4.0F, 0.0F), 0.0F));
  EXPECT_FLOAT_EQ(plane.flipped().GetDistanceToPoint({5.0F, 5.0F, -2.0F}), -2.0F);
  EXPECT_FLOAT_EQ(Plane::Translate(plane, Vector3::back).GetDistanceToPoint(Vector3::zero), 1.0F);
}

TEST(RayPoints, DirectionIsNormalised) {
  const Ray ray{{1.0F, 0.0F, 0.0F}, {0.0F, 0.0F, 5.0F}};
  EXPECT_THAT(ray.direction(), NearVector(Vector3::forward, 0.0F));
  EXPECT_THAT(ray.GetPoint(2.5F), NearVector(Vector3(1.0F, 0.0F, 2.5F), 0.0F));
  EXPECT_TRUE(Ray(Vector3::zero, Vector3::zero).direction().Equals(Vector3::zero));
}

TEST(PoseTransform, ComposesIntoTheParentSpace) {
  const Pose parent{{0.0F, 1.0F, 0.0F}, Quaternion::Euler(0.0F, 90.0F, 0.0F)};
  const Pose local{{0.0F, 0.0F, 2.0F}, Quaternion::Euler(0.0F, 90.0F, 0.0F)};
  const Pose world = local.GetTransformedBy(parent);
  EXPECT_THAT(world.position, NearVector(Vector3(2.0F, 1.0F, 0.0F), 1e-6F));
  EXPECT_THAT(world.forward(), NearVector(Vector3::back, 1e-6F));
  EXPECT_TRUE(Pose().rotation.Equals(Quaternion::identity));
  EXPECT_EQ(Pose::identity, Pose(Vector3::zero, Quaternion::identity));
}

TEST(ColorConversion, BytesRoundToEvenAndClamp) {
  struct Case {
    Color color;
    Color32 bytes;
  };
  const Case cases[] = {
      {{0.5F, 0.0F, 1.0F, 1.0F}, {128, 0, 255, 255}},  // 127.5 rounds to even
      {{1.5F, -0.2F, 0.1F, 0.0F}, {255, 0, 26, 0}},    // 25.5 rounds to even
      {{0.3F, 0.7F, 0.002F, 0.998F}, {76, 178, 1, 254}},  // 0.7F·255 rounds to 178.5 in float
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.color);
    EXPECT_EQ(Color32(c.color), c.bytes);
  }
  EXPECT_EQ(static_cast<Color>(Color32(255, 0, 51, 255)), Color(1.0F, 0.0F, 0.2F, 1.0F));
  EXPECT_EQ(Color32::Lerp({0, 0, 0, 0}, {255, 10, 3, 100}, 0.5F), Color32(127, 5, 1, 50));  // truncates
  EXPECT_EQ(Color32::Lerp({0, 0, 0, 0}, {255, 10, 3, 100}, 3.0F), Color32(255, 10, 3, 100));
  EXPECT_EQ(Color32::LerpUnclamped({10, 0, 0, 0}, {20, 0, 0, 0}, -2.0F), Color32(0, 0, 0, 0));
}

TEST(ColorArithmetic, InterpolatesAndComparesApproximately) {
  EXPECT_EQ(Color::Lerp(Color::black, Color::white, 0.25F), Color(0.25F, 0.25F, 0.25F, 1.0F));
  EXPECT_EQ(Color::Lerp(Color::black, Color::white, 2.0F), Color::white);
  EXPECT_EQ(Color::clear.a, 0.0F);
  EXPECT_TRUE(Color(0.5F, 0.5F, 0.5F, 1.0F) == Color(0.500005F, 0.5F, 0.5F, 1.0F));
  EXPECT_FALSE(Color(0.5F, 0.5F, 0.5F, 1.0F).Equals(Color(0.500005F, 0.5F, 0.5F, 1.0F)));
  EXPECT_FLOAT_EQ(Color::yellow.grayscale(), 0.299F + 0.587F * 0.921568632F + 0.114F * 0.0156862754F);
  EXPECT_EQ((Color::red * 0.5F).r, 0.5F);
  EXPECT_EQ(Color(1.0F, 0.5F, 0.0F, 1.0F).ToString(), "RGBA(1.000, 0.500, 0.000, 1.000)");
}

}  // namespace
}  // namespace oxu::engine
