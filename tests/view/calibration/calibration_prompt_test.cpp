/*
 * Checks the arithmetic behind the calibration prompt with plain values and no view: limiting the
 * configured distances, accepting or refusing poses and boxes, and placing the panel relative to
 * the head. Placement uses the same limits and defaults as the distance functions, which is why
 * its expected positions follow from the first table.
 */
#include "view/calibration/calibration_prompt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace oxu {
namespace {

using engine::Pose;
using engine::Quaternion;
using engine::Vector3;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(CalibrationPromptTest, DistancesAreClampedAndNonFiniteValuesTakeTheDefault) {
  struct Case {
    float configured;
    float forward;
    float down;
  };
  // Each value goes through both functions. Forward is held to 0.45 to 0.8 and down to 0 to 0.1,
  // so 0.05 becomes 0.45 ahead but stays 0.05 below. Infinity takes the default, 0.6 or 0.03, and
  // not the upper limit.
  const Case cases[] = {
      {2.0F, 0.8F, 0.1F}, {0.05F, 0.45F, 0.05F}, {0.6F, 0.6F, 0.1F}, {-1.0F, 0.45F, 0.0F},
      {kNaN, 0.6F, 0.03F}, {kInf, 0.6F, 0.03F},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(OxuCalibrationPrompt::ForwardDistance(c.configured), c.forward) << c.configured;
    EXPECT_FLOAT_EQ(OxuCalibrationPrompt::DownDistance(c.configured), c.down) << c.configured;
  }
}

TEST(CalibrationPromptTest, PoseNeedsFiniteNumbersAndANormalisedRotation) {
  struct Case {
    Vector3 position;
    Quaternion rotation;
    bool valid;
  };
  // A rotation may be slightly off unit length: 1.004 passes and 1.01 does not, so the limit lies
  // between them. One non-finite component in either part is enough to refuse the pose.
  const Case cases[] = {
      {Vector3(0.0F, 1.6F, 0.0F), Quaternion::identity, true},
      {Vector3::zero, Quaternion(0.0F, 0.0F, 0.0F, 1.004F), true},
      {Vector3::zero, Quaternion(0.0F, 0.0F, 0.0F, 1.01F), false},
      {Vector3::zero, Quaternion(0.0F, 0.0F, 0.0F, 0.0F), false},
      {Vector3(kNaN, 0.0F, 0.0F), Quaternion::identity, false},
      {Vector3::zero, Quaternion(0.0F, kInf, 0.0F, 1.0F), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OxuCalibrationPrompt::IsValidPose(c.position, c.rotation), c.valid);
  }
}

TEST(CalibrationPromptTest, GuideNeedsAStrictlyOrderedBox) {
  const Pose head(Vector3(0.0F, 1.5F, 0.0F), Quaternion::Euler(0.0F, 30.0F, 0.0F));
  // Has to be below the maximum on every axis; equal values fail as well.
  const Vector3 minimum(-0.2F, -0.4F, 0.2F);
  EXPECT_TRUE(OxuCalibrationPrompt::IsValidGuide(head, minimum, Vector3(0.2F, -0.1F, 0.5F)));
  EXPECT_FALSE(OxuCalibrationPrompt::IsValidGuide(head, minimum, Vector3(0.2F, -0.1F, 0.2F)));  // flat in z
  // Only x is out of order here, -0.3 against -0.2; the other axes are fine.
  EXPECT_FALSE(OxuCalibrationPrompt::IsValidGuide(head, minimum, Vector3(-0.3F, -0.1F, 0.5F)));
  EXPECT_FALSE(OxuCalibrationPrompt::IsValidGuide(head, minimum, Vector3(kNaN, -0.1F, 0.5F)));
  // The box is good, but a rotation of length 2 is refused.
  EXPECT_FALSE(OxuCalibrationPrompt::IsValidGuide(Pose(Vector3::zero, Quaternion(0, 0, 0, 2)), minimum,
                                                  Vector3(0.2F, -0.1F, 0.5F)));
}

TEST(CalibrationPromptTest, PromptFloatsAheadAndBelowTheEyesFacingTheHead) {
  // The quarter turn makes the head's forward +x instead of +z, so a placement that ignored the
  // rotation would show up in z.
  const Pose head(Vector3(0.0F, 1.6F, 0.0F), Quaternion::Euler(0.0F, 90.0F, 0.0F));
  const Pose placed = OxuCalibrationPrompt::Place(head, 2.0F, kNaN);
  // Turned to +x: 0.8 m ahead (clamped) and 0.03 m below (default).
  EXPECT_NEAR(placed.position.x, 0.8F, 1e-5F);
  EXPECT_NEAR(placed.position.y, 1.57F, 1e-5F);
  EXPECT_NEAR(placed.position.z, 0.0F, 1e-5F);
  EXPECT_NEAR(Vector3::Distance(placed.forward(), Vector3::right), 0.0F, 1e-5F);
}

TEST(CalibrationPromptTest, HeadLookingStraightDownStillGetsADefinedRotation) {
  // The gaze is parallel to the world's vertical, so world up could not settle how the panel is
  // rolled.
  const Pose head(Vector3(0.0F, 1.6F, 0.0F), Quaternion::Euler(90.0F, 0.0F, 0.0F));
  const Pose placed = OxuCalibrationPrompt::Place(head, 0.6F, 0.0F);
  EXPECT_NEAR(Vector3::Distance(placed.forward(), Vector3::down), 0.0F, 1e-5F);
  // The head's own up (world forward) is kept as the panel's up.
  EXPECT_NEAR(Vector3::Distance(placed.up(), Vector3::forward), 0.0F, 1e-5F);
  // With no drop, the whole 0.6 goes along the gaze: 1.6 - 0.6 = 1.0.
  EXPECT_NEAR(placed.position.y, 1.0F, 1e-5F);
}

}  // namespace
}  // namespace oxu
