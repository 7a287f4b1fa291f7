#include <gtest/gtest.h>

#include <string>

#include "platform/xr/scripted/synthetic_hand.h"
#include "tests/platform/xr/scripted/hand_measure.h"

namespace oxu::xr::testing {
namespace {

using engine::Pose;
using engine::Quaternion;
using engine::Vector3;

// The hand sampler's thresholds, in metres for a hand of scale 1.
constexpr float kOpenExtension = 0.88F;
constexpr float kThumbOpenExtension = 0.8F;
constexpr float kClosedExtension = 0.64F;
constexpr float kThumbSpread = 0.04F;
constexpr float kThumbWrap = 0.03F;
constexpr float kThumbInward = 0.01F;

struct Variant {
  Handedness hand;
  bool openXr;
  float scale;
  Pose wrist;
};

std::string Describe(const Variant& v) {
  return std::string(HandednessName(v.hand)) + (v.openXr ? " OpenXR" : " legacy") + " scale " + std::to_string(v.scale);
}

std::vector<Variant> Variants() {
  // Wrist poses: palm down straight ahead, palm up at the chest, and an awkward turn.
  const Pose poses[] = {{{0.1F, 1.2F, 0.3F}, Quaternion::identity},
                        {{-0.15F, 1.35F, 0.35F}, Quaternion::Euler(0.0F, 0.0F, 180.0F)},
                        {{0.3F, 0.9F, -0.2F}, Quaternion::Euler(35.0F, -120.0F, 70.0F)}};
  std::vector<Variant> variants;
  for (const Handedness hand : {Handedness::Left, Handedness::Right}) {
    for (const bool openXr : {true, false}) {
      for (const float scale : {0.8F, 1.0F, 1.2F}) {
        for (const Pose& wrist : poses) variants.push_back({hand, openXr, scale, wrist});
      }
    }
  }
  return variants;
}

HandMeasure MeasureShape(const Variant& v, const char* shape) {
  return Measure(SyntheticHand::Build(v.hand, v.wrist, v.scale, *HandShape::Named(shape)), v.openXr);
}

TEST(SyntheticHand, OpenPalmMeetsTheOpenThresholdsWithTheThumbSpread) {
  for (const Variant& v : Variants()) {
    SCOPED_TRACE(Describe(v));
    const HandMeasure m = MeasureShape(v, "open");
    EXPECT_GT(m.extension[0], kThumbOpenExtension);
    for (int f = 1; f < 5; ++f) EXPECT_GE(m.extension[f], kOpenExtension) << "finger " << f;
    EXPECT_GE(m.thumbIndexSpread, kThumbSpread * v.scale);
  }
}

TEST(SyntheticHand, FistCurlsEveryFingerAndWrapsTheThumbAcrossTheIndex) {
  for (const Variant& v : Variants()) {
    SCOPED_TRACE(Describe(v));
    const HandMeasure m = MeasureShape(v, "fist");
    for (int f = 1; f < 5; ++f) EXPECT_LE(m.extension[f], kClosedExtension) << "finger " << f;
    EXPECT_LE(m.wrapDistance, kThumbWrap * v.scale);
    EXPECT_GE(m.inwardTravel, kThumbInward * v.scale);
  }
}

TEST(SyntheticHand, OtherShapesAreNeitherOpenPalmNorFist) {
  for (const Variant& v : Variants()) {
    SCOPED_TRACE(Describe(v));
    const HandMeasure relaxed = MeasureShape(v, "relaxed");
    EXPECT_LT(relaxed.extension[4], kOpenExtension);
    EXPECT_GT(relaxed.extension[1], kClosedExtension);

    const HandMeasure point = MeasureShape(v, "point");
    EXPECT_GE(point.extension[1], kOpenExtension);
    for (int f = 2; f < 5; ++f) EXPECT_LE(point.extension[f], kClosedExtension);

    // A pinch closes the thumb on the index tip, so the palm never reads as spread open.
    const HandMeasure pinch = MeasureShape(v, "pinch");
    EXPECT_LT(pinch.thumbIndexSpread, SyntheticHand::kPinchingDistanceMetres * v.scale);
  }
}

TEST(SyntheticHand, BothLayoutsDescribeTheSameJointsPalmAndWrist) {
  for (const Variant& v : Variants()) {
    if (!v.openXr) continue;
    SCOPED_TRACE(Describe(v));
    for (const char* shape : {"open", "fist", "pinch"}) {
      const SyntheticHandFrame frame = SyntheticHand::Build(v.hand, v.wrist, v.scale, *HandShape::Named(shape));
      const HandMeasure xr = Measure(frame, true);
      const HandMeasure legacy = Measure(frame, false);
      EXPECT_EQ(xr.palm, legacy.palm);
      EXPECT_EQ(xr.palm, frame.palm);
      for (int f = 0; f < 5; ++f) EXPECT_EQ(xr.tips[f], legacy.tips[f]);
      EXPECT_EQ(frame.openXrJoints[1].position, v.wrist.position);
      EXPECT_EQ(frame.legacyBones[0].position, v.wrist.position);
      EXPECT_EQ(frame.openXrJoints[1].rotation, v.wrist.rotation);
      EXPECT_EQ(frame.indexTip, xr.tips[1]);
    }
  }
}

TEST(SyntheticHand, SegmentsHaveAdultLengthsTimesTheScale) {
  for (const float scale : {0.8F, 1.0F, 1.2F}) {
    const SyntheticHandFrame frame = SyntheticHand::Build(Handedness::Right, Pose::identity, scale, *HandShape::Named("open"));
    const auto& j = frame.openXrJoints;
    const float handLength = Vector3::Distance(j[1].position, j[15].position);  // wrist to middle tip
    EXPECT_NEAR(handLength, 0.185F * scale, 0.015F * scale);
    const float middleFinger = Vector3::Distance(j[12].position, j[15].position);
    EXPECT_NEAR(middleFinger, 0.095F * scale, 0.01F * scale);
  }
}

TEST(SyntheticHand, MirrorsTheThumbToEachHandsOwnSide) {
  // Palm down, fingers forward: the right thumb is on the left (-x), the left thumb on the right.
  for (const auto& [hand, sign] : {std::pair{Handedness::Right, -1.0F}, std::pair{Handedness::Left, 1.0F}}) {
    const SyntheticHandFrame frame = SyntheticHand::Build(hand, Pose::identity, 1.0F, *HandShape::Named("open"));
    const auto& j = frame.openXrJoints;
    EXPECT_GT(sign * j[5].position.x, 0.04F) << HandednessName(hand);
    EXPECT_GT(sign * (j[10].position.x - j[25].position.x), 0.03F) << HandednessName(hand);
  }
}

TEST(SyntheticHand, PinchStrengthFollowsTheThumbToIndexGap) {
  struct Case {
    const char* shape;
    float strength;
    bool pinching;
  };
  for (const Case c : {Case{"pinch", 1.0F, true}, Case{"open", 0.0F, false}, Case{"fist", 0.0F, false}}) {
    for (const float scale : {0.8F, 1.2F}) {
      const auto frame = SyntheticHand::Build(Handedness::Left, Pose::identity, scale, *HandShape::Named(c.shape));
      EXPECT_NEAR(frame.pinchStrength, c.strength, 0.05F) << c.shape;
      EXPECT_EQ(frame.indexPinching, c.pinching) << c.shape;
    }
  }
}

TEST(SyntheticHand, PointerPoseStartsAtTheHandAndLooksAlongIt) {
  const Pose wrist{{0.2F, 1.1F, 0.3F}, Quaternion::Euler(-20.0F, 30.0F, 0.0F)};
  for (const char* shape : {"open", "point", "pinch"}) {
    const auto frame = SyntheticHand::Build(Handedness::Right, wrist, 1.0F, *HandShape::Named(shape));
    EXPECT_LT(Vector3::Distance(frame.pointerPose.position, frame.palm), 0.06F) << shape;
    EXPECT_GT(Vector3::Dot(frame.pointerPose.forward(), wrist.forward()), 0.95F) << shape;
  }
}

TEST(HandShape, NamesTheKnownShapesOnly) {
  for (const char* name : {"open", "fist", "point", "pinch", "relaxed"}) EXPECT_TRUE(HandShape::Named(name)) << name;
  EXPECT_FALSE(HandShape::Named("Open"));
  EXPECT_FALSE(HandShape::Named(""));
  EXPECT_TRUE(HandShape::Named("pinch")->pinch);
}

}  // namespace
}  // namespace oxu::xr::testing
