// Pose verdicts on samples read from synthetic hands and then adjusted to sit on a threshold.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "platform/engine/base/errors.h"
#include "runtime/hands/hand_pose_options.h"
#include "runtime/hands/workspace_hands.h"
#include "tests/runtime/hands/workspace_hands_test_support.h"

namespace oxu::testing {
namespace {

using engine::Vector3;
using Sample = OxuWorkspaceHands::Sample;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class HandPoseTest : public HeadsetFixture {
 protected:
  void SetUp() override {
    HeadsetFixture::SetUp();
    RegisterResources();
    hands_ = std::make_unique<OxuWorkspaceHands>(rig_);
  }
  // A copy of a reliable right-hand reading of the named shape.
  Sample Read(const char* shape, float scale = 1.0F) {
    SetHand(xr::Handedness::Right, SyntheticHandState(xr::Handedness::Right, shape, scale));
    Publish();
    Sample sample = hands_->Read(1, true);
    EXPECT_TRUE(sample.reliable) << sample.openFailure;
    return sample;
  }

  std::unique_ptr<OxuWorkspaceHands> hands_;
};

struct PoseCase {
  const char* name;
  const char* shape;
  std::function<void(Sample&)> adjust;
  bool open;
  bool fist;
  const char* openFailure;
  const char* fistFailure;
};

class PoseVerdicts : public HandPoseTest, public ::testing::WithParamInterface<PoseCase> {};

TEST_P(PoseVerdicts, FollowTheThresholdsAndNameTheFirstFailure) {
  const PoseCase& c = GetParam();
  Sample sample = Read(c.shape);
  c.adjust(sample);
  OxuWorkspaceHands::EvaluateHandPose(&sample);
  EXPECT_EQ(sample.open, c.open);
  EXPECT_EQ(sample.fist, c.fist);
  EXPECT_EQ(sample.openFailure, c.openFailure);
  EXPECT_EQ(sample.fistFailure, c.fistFailure);
}

// Moves the thumb tip (joint and tip together) to `point`.
void PlaceThumbTip(Sample& s, const Vector3& point) {
  s.rawThumbJoints[3] = point;
  s.tips[0] = point;
}

// The unit knuckle axis of the sample, square to the palm-to-knuckles direction.
Vector3 KnuckleAxis(const Sample& s) {
  const Vector3 n = ((s.rawIndexJoints[0] + s.rawMiddleJoints[0]) * 0.5F - s.palm).normalized();
  const Vector3 axis = s.rawMiddleJoints[0] - s.rawIndexJoints[0];
  return (axis - n * Vector3::Dot(axis, n)).normalized();
}

// A thumb resting beside the index finger's first segment, crossing 5 mm less than needed.
void ThumbBesideIndex(Sample& s) {
  const Vector3 axis = KnuckleAxis(s);
  const Vector3 mid = (s.rawIndexJoints[0] + s.rawIndexJoints[1]) * 0.5F;
  const float wanted = 0.005F;
  const float along = Vector3::Dot(mid - s.rawThumbJoints[1], axis);
  PlaceThumbTip(s, mid - axis * (along - wanted));
}

INSTANTIATE_TEST_SUITE_P(
    Thresholds, PoseVerdicts,
    ::testing::Values(
        PoseCase{"ThumbExtensionExactlyAtOpenRatio", "open", [](Sample& s) { s.extension[0] = 0.8F; }, false, false,
                 "FINGER_EXTENSION_BELOW_OPEN_THRESHOLD", "FINGER_EXTENSION_ABOVE_FIST_THRESHOLD"},
        PoseCase{"ThumbExtensionJustAboveOpenRatio", "open", [](Sample& s) { s.extension[0] = 0.8001F; }, true, false,
                 "", "FINGER_EXTENSION_ABOVE_FIST_THRESHOLD"},
        PoseCase{"FingerExtensionExactlyAtOpenRatio", "open",
                 [](Sample& s) {
                   for (std::size_t f = 1; f < 5; ++f) s.extension[f] = 0.88F;
                 },
                 true, false, "", "FINGER_EXTENSION_ABOVE_FIST_THRESHOLD"},
        PoseCase{"FingerExtensionJustBelowOpenRatio", "open", [](Sample& s) { s.extension[4] = 0.8799F; }, false,
                 false, "FINGER_EXTENSION_BELOW_OPEN_THRESHOLD", "FINGER_EXTENSION_ABOVE_FIST_THRESHOLD"},
        PoseCase{"ThumbSpreadBelowFourCentimetres", "open",
                 [](Sample& s) { s.tips[0] = s.tips[1] + Vector3(0.0F, 0.0399F, 0.0F); }, false, false,
                 "THUMB_SPREAD_BELOW_THRESHOLD", "FINGER_EXTENSION_ABOVE_FIST_THRESHOLD"},
        PoseCase{"SmallHandSpreadThresholdIsTwoCentimetres", "open",
                 [](Sample& s) {
                   s.handScaleRaw = 0.3F;
                   s.handScaleUsed = 0.5F;
                   s.tips[0] = s.tips[1] + Vector3(0.0F, 0.0201F, 0.0F);
                 },
                 true, false, "", "FINGER_EXTENSION_ABOVE_FIST_THRESHOLD"},
        PoseCase{"SmallHandSpreadJustBelowTwoCentimetres", "open",
                 [](Sample& s) {
                   s.handScaleUsed = 0.5F;
                   s.tips[0] = s.tips[1] + Vector3(0.0F, 0.0199F, 0.0F);
                 },
                 false, false, "THUMB_SPREAD_BELOW_THRESHOLD", "FINGER_EXTENSION_ABOVE_FIST_THRESHOLD"},
        PoseCase{"CurledFingerAboveFistRatio", "fist", [](Sample& s) { s.extension[3] = 0.6401F; }, false, false,
                 "FINGER_EXTENSION_BELOW_OPEN_THRESHOLD", "FINGER_EXTENSION_ABOVE_FIST_THRESHOLD"},
        PoseCase{"CurledFingerExactlyAtFistRatio", "fist", [](Sample& s) { s.extension[3] = 0.64F; }, false, true,
                 "FINGER_EXTENSION_BELOW_OPEN_THRESHOLD", ""},
        PoseCase{"ThumbBesideTheIndexWithoutCrossing", "fist", ThumbBesideIndex, false, false,
                 "FINGER_EXTENSION_BELOW_OPEN_THRESHOLD", "THUMB_NOT_WRAPPED_INWARD"},
        PoseCase{"KnucklesWithoutSpan", "fist", [](Sample& s) { s.rawMiddleJoints[0] = s.rawIndexJoints[0]; }, false,
                 false, "FINGER_EXTENSION_BELOW_OPEN_THRESHOLD", "THUMB_WRAP_GEOMETRY_INVALID"},
        PoseCase{"ThumbJointAwayFromItsTip", "fist", [](Sample& s) { s.tips[0] = s.tips[0] + Vector3(0.002F, 0, 0); },
                 false, false, "FINGER_EXTENSION_BELOW_OPEN_THRESHOLD", "THUMB_WRAP_GEOMETRY_INVALID"},
        PoseCase{"ShortIndexChain", "fist",
                 [](Sample& s) { s.rawIndexJoints[1] = s.rawIndexJoints[2] = s.rawIndexJoints[0]; }, false, false,
                 "FINGER_EXTENSION_BELOW_OPEN_THRESHOLD", "THUMB_WRAP_GEOMETRY_INVALID"},
        PoseCase{"ConfidenceIsJudgedBeforeScale", "fist",
                 [](Sample& s) {
                   s.fingerReliable[4] = false;
                   s.handScaleValid = false;
                 },
                 false, false, "FINGER_CONFIDENCE_LOW", "FINGER_CONFIDENCE_LOW"},
        PoseCase{"InvalidScale", "fist", [](Sample& s) { s.handScaleValid = false; }, false, false,
                 "HAND_SCALE_INVALID", "HAND_SCALE_INVALID"},
        PoseCase{"ExtensionAboveOne", "open", [](Sample& s) { s.extension[2] = 1.001F; }, false, false,
                 "BONE_GEOMETRY_INCOMPLETE", "BONE_GEOMETRY_INCOMPLETE"},
        PoseCase{"NonFinitePalm", "fist", [](Sample& s) { s.palm.x = kNaN; }, false, false, "BONE_GEOMETRY_INCOMPLETE",
                 "BONE_GEOMETRY_INCOMPLETE"},
        PoseCase{"UnreliableHand", "fist", [](Sample& s) { s.reliable = false; }, false, false,
                 "HAND_OR_SKELETON_UNRELIABLE", "HAND_OR_SKELETON_UNRELIABLE"}),
    [](const ::testing::TestParamInfo<PoseCase>& param) { return std::string(param.param.name); });

TEST_F(HandPoseTest, ThumbWrapThresholdsScaleWithTheHandAndTheOptions) {
  Sample sample = Read("fist", 1.2F);
  OxuWorkspaceHands::EvaluateHandPose(&sample, HandPoseOptions(0.02F, 0.006F, 0.005F));
  EXPECT_TRUE(sample.thumbWrapGeometryValid);
  EXPECT_FLOAT_EQ(sample.thumbWrapThreshold, 1.2F * 0.02F);
  EXPECT_FLOAT_EQ(sample.thumbInwardThreshold, 1.2F * 0.006F);

  // A wrap threshold below the measured distance turns the fist down.
  const float tight = sample.thumbWrapDistance / 1.2F * 0.9F;
  if (tight >= 0.005F) {
    OxuWorkspaceHands::EvaluateHandPose(&sample, HandPoseOptions(tight));
    EXPECT_EQ(sample.fistFailure, "THUMB_AWAY_FROM_CURLED_INDEX");
  }
}

TEST_F(HandPoseTest, EvaluationClearsTheVerdictsOfTheLastEvaluation) {
  Sample sample = Read("fist");
  ASSERT_TRUE(sample.fist && sample.thumbClosed);
  sample.reliable = false;
  OxuWorkspaceHands::EvaluateHandPose(&sample);
  EXPECT_FALSE(sample.fist);
  EXPECT_FALSE(sample.thumbClosed);
  EXPECT_FALSE(sample.indexReliable);
  EXPECT_FALSE(sample.thumbWrapGeometryValid);
  EXPECT_EQ(sample.thumbWrapDistance, 0.0F);
  EXPECT_EQ(sample.thumbInwardThreshold, 0.0F);
}

TEST(HandPoseEvaluation, RefusesANullSample) {
  try {
    OxuWorkspaceHands::EvaluateHandPose(nullptr);
    FAIL() << "evaluated a null sample";
  } catch (const engine::ArgumentNullException& error) {
    EXPECT_STREQ(error.what(), "sample");
  }
}

TEST(HandPoseEvaluation, ANewSampleIsUnreliableWithEmptyTextsAndAllocatedArrays) {
  Sample sample;
  EXPECT_FALSE(sample.reliable);
  EXPECT_TRUE(sample.openFailure.empty() && sample.fistFailure.empty() && sample.skeletonType.empty() &&
              sample.handScaleRawState.empty());
  EXPECT_EQ(sample.tips.size(), 5U);
  EXPECT_EQ(sample.rawMiddleJoints.size(), 4U);
  OxuWorkspaceHands::EvaluateHandPose(&sample);
  EXPECT_EQ(sample.openFailure, "HAND_OR_SKELETON_UNRELIABLE");
}

// ---- Options ---------------------------------------------------------------------------------

struct OptionCase {
  float wrap;
  float inward;
  float span;
  const char* refused;  // the parameter named, or null when accepted
};

class PoseOptionRanges : public ::testing::TestWithParam<OptionCase> {};

TEST_P(PoseOptionRanges, AcceptTheirRangesInclusiveAndNameTheParameterOtherwise) {
  const OptionCase& c = GetParam();
  if (c.refused == nullptr) {
    const HandPoseOptions options(c.wrap, c.inward, c.span);
    EXPECT_EQ(options.MaximumThumbWrapDistanceMetres(), c.wrap);
    EXPECT_EQ(options.MinimumThumbInwardTravelMetres(), c.inward);
    EXPECT_EQ(options.MinimumKnuckleSpanMetres(), c.span);
    return;
  }
  try {
    HandPoseOptions options(c.wrap, c.inward, c.span);
    FAIL() << "accepted";
  } catch (const engine::ArgumentOutOfRangeException& error) {
    EXPECT_STREQ(error.what(), c.refused);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, PoseOptionRanges,
    ::testing::Values(OptionCase{0.03F, 0.01F, 0.008F, nullptr}, OptionCase{0.005F, 0.005F, 0.005F, nullptr},
                      OptionCase{0.04F, 0.025F, 0.02F, nullptr},
                      OptionCase{0.0049F, 0.01F, 0.008F, "maximumThumbWrapDistanceMetres"},
                      OptionCase{0.0401F, 0.01F, 0.008F, "maximumThumbWrapDistanceMetres"},
                      OptionCase{kNaN, 0.01F, 0.008F, "maximumThumbWrapDistanceMetres"},
                      OptionCase{0.03F, 0.0049F, 0.008F, "minimumThumbInwardTravelMetres"},
                      OptionCase{0.03F, 0.0251F, 0.008F, "minimumThumbInwardTravelMetres"},
                      OptionCase{0.03F, std::numeric_limits<float>::infinity(), 0.008F, "minimumThumbInwardTravelMetres"},
                      OptionCase{0.03F, 0.01F, 0.0049F, "minimumKnuckleSpanMetres"},
                      OptionCase{0.03F, 0.01F, 0.0201F, "minimumKnuckleSpanMetres"},
                      OptionCase{0.03F, 0.01F, kNaN, "minimumKnuckleSpanMetres"}));

TEST(HandPoseOptionDefaults, AreTheSamplersNominalThresholds) {
  const HandPoseOptions& defaults = OxuWorkspaceHands::DefaultPoseOptions;
  EXPECT_EQ(defaults.MaximumThumbWrapDistanceMetres(), 0.03F);
  EXPECT_EQ(defaults.MinimumThumbInwardTravelMetres(), 0.01F);
  EXPECT_EQ(defaults.MinimumKnuckleSpanMetres(), 0.008F);
}

}  // namespace
}  // namespace oxu::testing
