// The hand sampler driven through the headset stand-in with synthetic hands.
#include "runtime/hands/workspace_hands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "platform/engine/base/errors.h"
#include "platform/engine/core/object.h"
#include "platform/engine/services/resources.h"
#include "platform/isdk/hands/hand.h"
#include "platform/isdk/hands/hand_data_source.h"
#include "platform/isdk/hands/hand_visual.h"
#include "platform/isdk/poke/poke_interactor.h"
#include "platform/isdk/camera_rig_ref.h"
#include "platform/isdk/touch_visual_rig_prefab.h"
#include "platform/xr/hand_skeleton.h"
#include "tests/runtime/hands/workspace_hands_test_support.h"

namespace oxu::testing {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vector3;
using xr::Handedness;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class WorkspaceHandsTest : public HeadsetFixture {
 protected:
  void SetUp() override {
    HeadsetFixture::SetUp();
    RegisterResources(layout_);
  }

  OxuWorkspaceHands& Hands() {
    if (!hands_) hands_ = std::make_unique<OxuWorkspaceHands>(rig_);
    return *hands_;
  }
  // Publishes both hands and reads them, left first, as the runtime's frame does.
  const OxuWorkspaceHands::Sample& ReadFrame(const xr::HandState& left, const xr::HandState& right,
                                             bool available = true, int index = 0) {
    SetHand(Handedness::Left, left);
    SetHand(Handedness::Right, right);
    Hands();
    Publish();
    const auto& l = Hands().Read(0, available);
    const auto& r = Hands().Read(1, available);
    return index == 0 ? l : r;
  }
  const OxuWorkspaceHands::Sample& ReadLeft(const xr::HandState& left) {
    return ReadFrame(left, SyntheticHandState(Handedness::Right, "open"));
  }

  xr::SkeletonLayout layout_ = xr::SkeletonLayout::OpenXr;
  std::unique_ptr<OxuWorkspaceHands> hands_;
};

// ---- Construction ----------------------------------------------------------------------------

TEST_F(WorkspaceHandsTest, BuildsInvisibleRawHandsUnderTheAnchorsAndDrivesTheOutlineHandsFromThem) {
  auto& hands = Hands();
  for (int index = 0; index < 2; ++index) {
    const auto side = static_cast<Handedness>(index);
    const std::string word(xr::HandednessName(side));
    const auto raw = hands.GetRawTracking(index);
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->gameObject()->name(), "WorkspaceRaw" + word + "Hand");
    EXPECT_EQ(raw->transform()->parent(), rig_->handAnchor(side));
    EXPECT_EQ(raw->handType(), side);

    const auto visual = hands.GetHandVisual(index);
    ASSERT_TRUE(visual);
    const auto hand = visual->hand();
    ASSERT_TRUE(hand);
    EXPECT_EQ(hand->name(), word + "Hand");
    EXPECT_EQ(hand->dataSource()->source(), raw) << "the outline hand reads this side's raw hand";
    for (const auto& poke : hand->GetComponentsInChildren<isdk::PokeInteractor>(true)) {
      EXPECT_FALSE(poke->gameObject()->activeSelf());
    }

    const auto marker = GameObject::Find(word + " actual index contact");
    EXPECT_FALSE(marker) << "the contact marker starts hidden";
  }
  const auto rig = hands.VisualRig();
  ASSERT_TRUE(rig);
  EXPECT_EQ(rig->name(), "Workspace official ISDK hand outlines");
  EXPECT_EQ(rig->transform()->parent(), rig_->transform());
  EXPECT_TRUE(rig->activeSelf());
  EXPECT_EQ(rig->GetComponent<isdk::CameraRigRef>()->cameraRig(), rig_);
}

struct ConstructionFailureCase {
  const char* name;
  std::function<void()> breakResources;
  const char* code;
};

void ReplaceVisualRig(const std::function<void(const Ref<GameObject>&)>& edit) {
  auto prefab = isdk::MakeTouchVisualRigPrefab();
  edit(prefab);
  engine::Resources::Register<GameObject>(OxuWorkspaceHandResources::TouchVisualRigPath, prefab.Lock());
}

Ref<isdk::Hand> HandIn(const Ref<GameObject>& rig, Handedness side) {
  for (const auto& hand : rig->GetComponentsInChildren<isdk::Hand>(true)) {
    if (hand->handedness() == side) return hand;
  }
  return {};
}

class ConstructionFailures : public WorkspaceHandsTest,
                             public ::testing::WithParamInterface<ConstructionFailureCase> {};

TEST_P(ConstructionFailures, FailWithTheCodeOfTheMissingPiece) {
  GetParam().breakResources();
  try {
    OxuWorkspaceHands hands(rig_);
    FAIL() << "construction succeeded";
  } catch (const engine::InvalidOperationException& error) {
    EXPECT_STREQ(error.what(), GetParam().code);
  }
}

INSTANTIATE_TEST_SUITE_P(
    OneResourceRemoved, ConstructionFailures,
    ::testing::Values(
        ConstructionFailureCase{"LeftHandTemplate",
                                [] { engine::Resources::Unregister(OxuWorkspaceHandResources::LeftHandPath); },
                                "MOCK_RAW_HAND_PREFAB_MISSING"},
        ConstructionFailureCase{"RightHandTemplate",
                                [] { engine::Resources::Unregister(OxuWorkspaceHandResources::RightHandPath); },
                                "MOCK_RAW_HAND_PREFAB_MISSING"},
        ConstructionFailureCase{"ContactMaterial",
                                [] { engine::Resources::Unregister(OxuWorkspaceHandResources::ContactMaterialPath); },
                                "MOCK_CONTACT_MATERIAL_MISSING"},
        ConstructionFailureCase{"TrackedHandOnTemplate",
                                [] {
                                  auto prefab = GameObject::CreatePrefab("RightHand");
                                  prefab->AddComponent<xr::HandSkeleton>(Handedness::Right, xr::SkeletonType::OpenXrRight);
                                  engine::Resources::Register<GameObject>(OxuWorkspaceHandResources::RightHandPath,
                                                                          prefab.Lock());
                                },
                                "MOCK_RAW_HAND_SOURCE_MISSING"},
        ConstructionFailureCase{"SkeletonOnTemplate",
                                [] {
                                  auto prefab = GameObject::CreatePrefab("LeftHand");
                                  prefab->AddComponent<xr::TrackedHand>(Handedness::Left);
                                  engine::Resources::Register<GameObject>(OxuWorkspaceHandResources::LeftHandPath,
                                                                          prefab.Lock());
                                },
                                "MOCK_RAW_HAND_SOURCE_MISSING"},
        ConstructionFailureCase{"VisualRig",
                                [] { engine::Resources::Unregister(OxuWorkspaceHandResources::TouchVisualRigPath); },
                                "MOCK_ISDK_VISUAL_PREFAB_MISSING"},
        ConstructionFailureCase{"HandIdentity",
                                [] {
                                  ReplaceVisualRig([](const Ref<GameObject>& rig) {
                                    HandIn(rig, Handedness::Right)->gameObject()->set_name("RightHandCopy");
                                  });
                                },
                                "MOCK_ISDK_HAND_IDENTITY_MISMATCH"},
        ConstructionFailureCase{"HandVisual",
                                [] {
                                  ReplaceVisualRig([](const Ref<GameObject>& rig) {
                                    auto visual = HandIn(rig, Handedness::Left)->GetComponentInChildren<isdk::HandVisual>(true);
                                    engine::Object::DestroyImmediate(visual->gameObject());
                                  });
                                },
                                "MOCK_ISDK_HAND_VISUAL_MISSING"}),
    [](const ::testing::TestParamInfo<ConstructionFailureCase>& param) { return std::string(param.param.name); });

TEST_F(WorkspaceHandsTest, RefusesAMissingRigAndHandIndicesOutsideBothHands) {
  EXPECT_THROW(OxuWorkspaceHands(Ref<xr::CameraRig>{}), engine::ArgumentNullException);
  auto& hands = Hands();
  for (int index : {-1, 2}) {
    try {
      (void)hands.Read(index, true);
      FAIL() << "index " << index << " was read";
    } catch (const engine::ArgumentOutOfRangeException& error) {
      EXPECT_STREQ(error.what(), "index");
    }
    EXPECT_THROW((void)hands.GetRawTracking(index), engine::ArgumentOutOfRangeException);
    EXPECT_THROW((void)hands.GetHandVisual(index), engine::ArgumentOutOfRangeException);
  }
}

// ---- Verdicts from synthetic hands -------------------------------------------------------------

struct VerdictCase {
  xr::SkeletonLayout layout;
  Handedness hand;
  const char* shape;
  float scale;
  bool open;
  bool fist;
  const char* openFailure;
  const char* fistFailure;
};

class SyntheticVerdicts : public WorkspaceHandsTest, public ::testing::WithParamInterface<VerdictCase> {
 protected:
  void SetUp() override {
    layout_ = GetParam().layout;
    WorkspaceHandsTest::SetUp();
  }
};

TEST_P(SyntheticVerdicts, OpenPalmsAndFistsAreRecognisedAtEveryScaleInBothLayouts) {
  const VerdictCase& c = GetParam();
  const xr::HandState left = SyntheticHandState(Handedness::Left, c.shape, c.scale);
  const xr::HandState right = SyntheticHandState(Handedness::Right, c.shape, c.scale);
  const auto& s = ReadFrame(left, right, true, xr::HandIndexOf(c.hand));
  ASSERT_TRUE(s.reliable) << s.openFailure;
  EXPECT_TRUE(s.geometryComplete);
  EXPECT_TRUE(s.indexReliable);
  EXPECT_TRUE(s.fingersReliable);
  EXPECT_EQ(s.open, c.open);
  EXPECT_EQ(s.fist, c.fist);
  EXPECT_EQ(s.openFailure, c.openFailure);
  EXPECT_EQ(s.fistFailure, c.fistFailure);
  EXPECT_EQ(s.thumbClosed, c.fist);
  EXPECT_EQ(s.skeletonBoneCount, xr::SkeletonJointCount(xr::SkeletonTypeFor(c.hand, c.layout)));
  EXPECT_EQ(s.validBoneCount, s.skeletonBoneCount);
  EXPECT_EQ(s.handScaleUsed, std::max(0.5F, c.scale));
  EXPECT_EQ(s.indexTip, s.tips[1]);
  EXPECT_TRUE(s.rawWristValid);
  EXPECT_TRUE(s.rawWristOrientationValid);
  EXPECT_EQ(s.skeletonType, xr::SkeletonTypeName(xr::SkeletonTypeFor(c.hand, c.layout)));
}

std::vector<VerdictCase> VerdictCases() {
  std::vector<VerdictCase> cases;
  for (auto layout : {xr::SkeletonLayout::OpenXr, xr::SkeletonLayout::Legacy}) {
    for (auto hand : {Handedness::Left, Handedness::Right}) {
      for (float scale : {0.7F, 1.0F, 1.25F}) {
        cases.push_back({layout, hand, "open", scale, true, false, "", "FINGER_EXTENSION_ABOVE_FIST_THRESHOLD"});
        cases.push_back({layout, hand, "fist", scale, false, true, "FINGER_EXTENSION_BELOW_OPEN_THRESHOLD", ""});
      }
      cases.push_back({layout, hand, "point", 1.0F, false, false, "FINGER_EXTENSION_BELOW_OPEN_THRESHOLD",
                       "FINGER_EXTENSION_ABOVE_FIST_THRESHOLD"});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Shapes, SyntheticVerdicts, ::testing::ValuesIn(VerdictCases()),
                         [](const ::testing::TestParamInfo<VerdictCase>& param) {
                           const auto& c = param.param;
                           std::string name = c.layout == xr::SkeletonLayout::OpenXr ? "OpenXr" : "Legacy";
                           name += std::string(xr::HandednessName(c.hand)) + c.shape;
                           return name + std::to_string(static_cast<int>(std::lround(c.scale * 100)));
                         });

TEST_F(WorkspaceHandsTest, AFistWithTheThumbLeftOutIsNotAFist) {
  xr::HandShape shape = *xr::HandShape::Named("fist");
  shape.curls[0] = 0.0F;
  const auto& s = ReadLeft(SyntheticHandState(Handedness::Left, shape));
  ASSERT_TRUE(s.reliable);
  EXPECT_TRUE(s.thumbWrapGeometryValid);
  EXPECT_FALSE(s.fist);
  EXPECT_FALSE(s.thumbClosed);
  EXPECT_EQ(s.fistFailure, "THUMB_AWAY_FROM_CURLED_INDEX");
  EXPECT_GT(s.thumbWrapDistance, s.thumbWrapThreshold);
}

// ---- Reliability -----------------------------------------------------------------------------

TEST_F(WorkspaceHandsTest, ASystemGestureMarksOnlyItsHandEvenWhileInputIsUnavailable) {
  xr::HandState left = SyntheticHandState(Handedness::Left, "open");
  left.systemGesture = true;
  const xr::HandState right = SyntheticHandState(Handedness::Right, "open");
  for (bool available : {true, false}) {
    const auto& l = ReadFrame(left, right, available, 0);
    const auto& r = Hands().Read(1, available);
    EXPECT_FALSE(l.reliable);
    EXPECT_TRUE(l.systemGesture);
    EXPECT_EQ(l.openFailure, "SYSTEM_GESTURE");
    EXPECT_EQ(l.fistFailure, "SYSTEM_GESTURE");
    EXPECT_FALSE(r.systemGesture);
    EXPECT_EQ(r.reliable, available);
    EXPECT_EQ(r.openFailure, available ? "" : "APPLICATION_INPUT_UNAVAILABLE");
  }
}

TEST_F(WorkspaceHandsTest, UnavailableInputLeavesBothHandsUnreliableAndHidesTheOutlineHands) {
  const xr::HandState left = SyntheticHandState(Handedness::Left, "fist");
  const xr::HandState right = SyntheticHandState(Handedness::Right, "open");
  ReadFrame(left, right, false);
  for (int index = 0; index < 2; ++index) {
    const auto& s = Hands().Read(index, false);
    EXPECT_FALSE(s.reliable);
    EXPECT_FALSE(s.open);
    EXPECT_FALSE(s.fist);
    EXPECT_EQ(s.openFailure, "APPLICATION_INPUT_UNAVAILABLE");
    EXPECT_EQ(s.fistFailure, "APPLICATION_INPUT_UNAVAILABLE");
    EXPECT_FALSE(s.geometryComplete) << "no geometry is read for an unusable hand";
    EXPECT_TRUE(s.handTracked) << "the raw flags are still reported";
    EXPECT_FALSE(Hands().GetHandVisual(index)->isVisible());
  }
  ReadFrame(left, right, true);
  for (int index = 0; index < 2; ++index) EXPECT_TRUE(Hands().GetHandVisual(index)->isVisible());
}

TEST_F(WorkspaceHandsTest, EachRawFlagThatFailsMakesTheHandUnreliable) {
  using Flag = bool xr::HandState::*;
  for (Flag flag : {&xr::HandState::tracked, &xr::HandState::dataValid, &xr::HandState::highConfidence,
                    &xr::HandState::skeletonDataValid, &xr::HandState::skeletonHighConfidence}) {
    xr::HandState left = SyntheticHandState(Handedness::Left, "open");
    left.*flag = false;
    const auto& s = ReadLeft(left);
    EXPECT_FALSE(s.reliable);
    EXPECT_EQ(s.openFailure, "HAND_OR_SKELETON_UNRELIABLE");
    EXPECT_EQ(s.fistFailure, "HAND_OR_SKELETON_UNRELIABLE");
    EXPECT_FALSE(Hands().GetHandVisual(0)->isVisible());
  }
}

TEST_F(WorkspaceHandsTest, AMissingFingertipBoneMakesTheGeometryIncompleteThoughTheHeadsetTrustsTheHand) {
  xr::HandState left = SyntheticHandState(Handedness::Left, "open");
  left.openXrJoints[static_cast<int>(xr::OpenXrJoint::IndexTip)].position = Vector3(kNaN, 0.0F, 0.0F);
  const auto& s = ReadLeft(left);
  EXPECT_TRUE(s.handTracked && s.handDataValid && s.handHighConfidence && s.skeletonDataValid);
  EXPECT_FALSE(s.geometryComplete);
  EXPECT_FALSE(s.reliable);
  EXPECT_EQ(s.openFailure, "BONE_GEOMETRY_INCOMPLETE");
  EXPECT_EQ(s.fistFailure, "BONE_GEOMETRY_INCOMPLETE");
  EXPECT_EQ(s.validBoneCount, xr::kOpenXrJointCount - 1);
  EXPECT_EQ(s.validFingerBoneCounts[1], 3);
  EXPECT_EQ(s.validFingerBoneCounts[2], 4);
  EXPECT_FALSE(s.fingerGeometryValid[1]);
  EXPECT_FALSE(s.rawWristValid);
  EXPECT_EQ(s.palm, Vector3::zero);
}

TEST_F(WorkspaceHandsTest, LowIndexConfidenceBlocksBothVerdictsAndTheIndex) {
  xr::HandState left = SyntheticHandState(Handedness::Left, "open");
  left.fingerConfidence[1] = xr::TrackingConfidence::Low;
  const auto& s = ReadLeft(left);
  EXPECT_TRUE(s.reliable);
  EXPECT_FALSE(s.indexReliable);
  EXPECT_FALSE(s.fingersReliable);
  EXPECT_EQ(s.fingerConfidence[1], "Low");
  EXPECT_EQ(s.fingerConfidence[0], "High");
  EXPECT_FALSE(s.fingerReliable[1]);
  EXPECT_EQ(s.openFailure, "FINGER_CONFIDENCE_LOW");
  EXPECT_EQ(s.fistFailure, "FINGER_CONFIDENCE_LOW");
}

// ---- Hand scale ------------------------------------------------------------------------------

struct ScaleCase {
  const char* name;
  float scale;
  bool valid;
  float raw;
  float used;
  const char* state;
};

class HandScales : public WorkspaceHandsTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(HandScales, AreClampedToHalfAndRefusedWhenNotFinitePositive) {
  const ScaleCase& c = GetParam();
  xr::HandState left = SyntheticHandState(Handedness::Left, "fist");
  left.handScale = c.scale;
  const auto& s = ReadLeft(left);
  EXPECT_EQ(s.handScaleValid, c.valid);
  EXPECT_EQ(s.handScaleRaw, c.raw);
  EXPECT_EQ(s.handScaleUsed, c.used);
  EXPECT_EQ(s.handScaleRawState, c.state);
  EXPECT_TRUE(s.reliable) << "the scale judges the verdicts, not the hand";
  if (c.valid) {
    EXPECT_FLOAT_EQ(s.thumbWrapThreshold, c.used * 0.03F);
    EXPECT_FLOAT_EQ(s.thumbInwardThreshold, c.used * 0.01F);
  } else {
    EXPECT_EQ(s.openFailure, "HAND_SCALE_INVALID");
    EXPECT_EQ(s.fistFailure, "HAND_SCALE_INVALID");
    EXPECT_FALSE(s.thumbWrapGeometryValid);
    EXPECT_EQ(s.thumbWrapThreshold, 0.0F);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Reported, HandScales,
    ::testing::Values(ScaleCase{"Small", 0.3F, true, 0.3F, 0.5F, "finite"},
                      ScaleCase{"Large", 1.2F, true, 1.2F, 1.2F, "finite"},
                      ScaleCase{"Zero", 0.0F, false, 0.0F, 0.0F, "finite"},
                      ScaleCase{"Negative", -1.0F, false, -1.0F, 0.0F, "finite"},
                      ScaleCase{"NaN", kNaN, false, 0.0F, 0.0F, "NaN"},
                      ScaleCase{"PositiveInfinity", kInf, false, 0.0F, 0.0F, "positive-infinity"},
                      ScaleCase{"NegativeInfinity", -kInf, false, 0.0F, 0.0F, "negative-infinity"}),
    [](const ::testing::TestParamInfo<ScaleCase>& param) { return std::string(param.param.name); });

// ---- Palm and wrist ------------------------------------------------------------------------------

TEST_F(WorkspaceHandsTest, TheOpenXrPalmComesFromItsPalmJoint) {
  xr::HandState left = SyntheticHandState(Handedness::Left, "open");
  const Vector3 palmJoint = left.openXrJoints[0].position + Vector3(0.0F, 0.02F, 0.0F);
  left.openXrJoints[0].position = palmJoint;
  const auto& s = ReadLeft(left);
  ASSERT_TRUE(s.geometryComplete);
  EXPECT_LT(Vector3::Distance(s.palm, palmJoint), 1e-5F);
}

class LegacyHandsTest : public WorkspaceHandsTest {
 protected:
  void SetUp() override {
    layout_ = xr::SkeletonLayout::Legacy;
    WorkspaceHandsTest::SetUp();
  }
};

TEST_F(LegacyHandsTest, TheLegacyPalmLiesAtTwoThirdsFromTheWristToTheMiddleBase) {
  xr::HandState left = SyntheticHandState(Handedness::Left, "open");
  // Moving the middle base moves the palm; nothing else of the hand does.
  auto& middleBase = left.legacyBones[static_cast<int>(xr::LegacyBone::Middle1)].position;
  middleBase = middleBase + Vector3(0.0F, 0.01F, 0.0F);
  const Vector3 wrist = left.legacyBones[0].position;
  const auto& s = ReadLeft(left);
  ASSERT_TRUE(s.geometryComplete);
  EXPECT_LT(Vector3::Distance(s.palm, wrist + (middleBase - wrist) * 0.65F), 1e-5F);
  EXPECT_LT(Vector3::Distance(s.rawWrist, wrist), 1e-5F);
}

struct WristCase {
  const char* name;
  engine::Quaternion rotation;
  bool valid;
};

class WristOrientations : public WorkspaceHandsTest, public ::testing::WithParamInterface<WristCase> {};

TEST_P(WristOrientations, AreTakenOnlyFromAUnitRotation) {
  xr::HandState left = SyntheticHandState(Handedness::Left, "open");
  left.openXrJoints[1].rotation = GetParam().rotation;
  const auto& s = ReadLeft(left);
  ASSERT_TRUE(s.reliable);
  EXPECT_TRUE(s.rawWristValid);
  EXPECT_EQ(s.rawWristOrientationValid, GetParam().valid);
  if (GetParam().valid) {
    EXPECT_LT(Vector3::Distance(s.rawWristForward, GetParam().rotation * Vector3::forward), 1e-4F);
    EXPECT_LT(Vector3::Distance(s.rawWristUp, GetParam().rotation * Vector3::up), 1e-4F);
  } else {
    EXPECT_EQ(s.rawWristForward, Vector3::zero);
    EXPECT_EQ(s.rawWristUp, Vector3::zero);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rotations, WristOrientations,
    ::testing::Values(WristCase{"Turned", engine::Quaternion::Euler(30.0F, -70.0F, 15.0F), true},
                      WristCase{"SlightlyLong", engine::Quaternion(0.0F, 0.0F, 0.0F, 1.005F), true},
                      WristCase{"NaN", engine::Quaternion(kNaN, 0.0F, 0.0F, 1.0F), false},
                      WristCase{"Infinite", engine::Quaternion(0.0F, kInf, 0.0F, 1.0F), false},
                      WristCase{"Zero", engine::Quaternion(0.0F, 0.0F, 0.0F, 0.0F), false},
                      WristCase{"TooLong", engine::Quaternion(0.0F, 0.0F, 0.0F, 1.2F), false},
                      WristCase{"TooShort", engine::Quaternion(0.3F, 0.3F, 0.0F, 0.8F), false}),
    [](const ::testing::TestParamInfo<WristCase>& param) { return std::string(param.param.name); });

// ---- Reuse and presentation ------------------------------------------------------------------

TEST_F(WorkspaceHandsTest, EachReadOverwritesTheSameSampleAndForgetsTheLastFramesGeometry) {
  const auto& first = ReadLeft(SyntheticHandState(Handedness::Left, "fist"));
  ASSERT_TRUE(first.fist);
  xr::HandState lost = SyntheticHandState(Handedness::Left, "fist");
  lost.tracked = false;
  const auto& second = ReadLeft(lost);
  EXPECT_EQ(&first, &second);
  EXPECT_FALSE(second.fist);
  EXPECT_FALSE(second.thumbClosed);
  EXPECT_EQ(second.validBoneCount, 0);
  EXPECT_EQ(second.tips[1], Vector3::zero);
  EXPECT_EQ(second.extension[2], 0.0F);
  EXPECT_EQ(second.rawThumbJoints[3], Vector3::zero);
  EXPECT_EQ(second.thumbWrapDistance, 0.0F);
  EXPECT_EQ(second.thumbIndexDistance, 0.0F);
}

TEST_F(WorkspaceHandsTest, TheContactMarkerShowsOnlyWhenAskedAndTheIndexIsReliable) {
  const xr::HandState open = SyntheticHandState(Handedness::Left, "open");
  const auto findMarker = [] { return GameObject::Find("Left actual index contact"); };
  ReadLeft(open);
  EXPECT_FALSE(findMarker());

  Hands().set_ShowRawContactDiagnostics(true);
  const auto& s = ReadLeft(open);
  const auto marker = findMarker();
  ASSERT_TRUE(marker);
  EXPECT_LT(Vector3::Distance(marker->transform()->position(), s.indexTip), 1e-5F);
  EXPECT_EQ(marker->transform()->localScale(), Vector3(0.007F, 0.007F, 0.007F));

  xr::HandState lowIndex = open;
  lowIndex.fingerConfidence[1] = xr::TrackingConfidence::Low;
  ReadLeft(lowIndex);
  EXPECT_FALSE(findMarker());
}

TEST_F(WorkspaceHandsTest, DisposeRemovesWhatTheSamplerCreated) {
  auto& hands = Hands();
  hands.set_ShowRawContactDiagnostics(true);
  ReadLeft(SyntheticHandState(Handedness::Left, "open"));
  const auto visualRig = hands.VisualRig();
  const auto raw = hands.GetRawTracking(0);
  hands.Dispose();
  engine_.Step(0.016);
  EXPECT_FALSE(visualRig);
  EXPECT_FALSE(raw);
  EXPECT_FALSE(GameObject::Find("Left actual index contact"));
  EXPECT_TRUE(rig_->leftHandAnchor()) << "the rig itself stays";
}

}  // namespace
}  // namespace oxu::testing
