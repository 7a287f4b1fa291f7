#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/engine/math/quaternion.h"
#include "runtime/placement/placement_geometry.h"
#include "platform/engine/base/saturating.h"

namespace oxu {
namespace {

using engine::Quaternion;

TEST(PlacementAnglesTest, YawDifferenceWrapsIntoHalfTurns) {
  struct Case {
    float a, b, expected;
  };
  const Case cases[] = {
      {10, 350, 20}, {350, 10, -20}, {180, 0, 180}, {181, 0, -179}, {0, 180, 180},
      {725, 0, 5},   {-725, 0, -5},  {90, 90, 0},   {0, 359.5F, 0.5F},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(placement::YawDifferenceDegrees(c.a, c.b), c.expected, 1e-3F) << c.a << " - " << c.b;
  }
}

TEST(PlacementAnglesTest, YawIsTheHeadingRegardlessOfPitchAndRoll) {
  struct Case {
    Quaternion rotation;
    float yaw;
  };
  const Case cases[] = {
      {Quaternion::identity, 0},
      {Quaternion::Euler(0, -30, 0), 330},
      {Quaternion::Euler(35, 120, -20), 120},
      {Quaternion::Euler(0, 450, 0), 90},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(placement::YawDegrees(c.rotation), c.yaw, 1e-3F) << c.rotation;
  }
}

TEST(PlacementAnglesTest, RotationAngleIgnoresTheQuaternionSignAndTinyDifferences) {
  const Quaternion turned = Quaternion::Euler(0, 30, 0);
  const Quaternion negated{-turned.x, -turned.y, -turned.z, -turned.w};
  EXPECT_NEAR(placement::RotationAngleRadians(Quaternion::identity, turned), 0.5235988F, 1e-5F);
  EXPECT_NEAR(placement::RotationAngleRadians(Quaternion::identity, negated), 0.5235988F, 1e-5F);
  EXPECT_EQ(placement::RotationAngleRadians(turned, negated), 0.0F);
  EXPECT_EQ(placement::RotationAngleRadians(Quaternion::identity, Quaternion::Euler(0, 0.1F, 0)), 0.0F);
}

}  // namespace
}  // namespace oxu
