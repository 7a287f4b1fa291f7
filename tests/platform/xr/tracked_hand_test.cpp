#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/xr/hand_prefab.h"
#include "platform/xr/hand_skeleton.h"
#include "platform/xr/passthrough_layer.h"
#include "platform/xr/tracked_hand.h"
#include "tests/platform/xr/headset_fixture.h"

namespace oxu::xr::testing {
namespace {

using engine::Pose;
using engine::Quaternion;
using engine::Vector3;

class TrackedHandTest : public HeadsetTest {
 protected:
  engine::Ref<engine::GameObject> Spawn(Handedness hand, SkeletonLayout layout) {
    return engine::Object::Instantiate(MakeTrackedHandPrefab(hand, layout), rig_->handAnchor(hand));
  }
};

TEST_F(TrackedHandTest, ReportsFlagsScaleConfidencePinchAndPointerPoseOfItsOwnSide) {
  rig_->transform()->set_position({0.0F, 0.0F, 1.0F});
  auto right = Spawn(Handedness::Right, SkeletonLayout::OpenXr)->GetComponent<TrackedHand>();
  HandState state = TrackedHandState();
  state.systemGesture = true;
  state.handScale = std::numeric_limits<float>::quiet_NaN();
  state.fingerConfidence[1] = TrackingConfidence::Low;
  state.pinching[1] = true;
  state.pinchStrength[1] = 0.9F;
  state.pointerPoseValid = true;
  state.pointerPose = {{0.1F, 1.2F, 0.3F}, Quaternion::Euler(10.0F, 0.0F, 0.0F)};
  source_->SetHand(Handedness::Right, state);
  source_->SetHand(Handedness::Left, HandState{});
  int updates = 0;
  right->updated.Subscribe([&] { ++updates; });
  Step();
  Step();

  EXPECT_TRUE(right->isTracked());
  EXPECT_TRUE(right->isSystemGestureInProgress());
  EXPECT_TRUE(std::isnan(right->handScale()));
  EXPECT_EQ(right->GetFingerConfidence(HandFinger::Index), TrackingConfidence::Low);
  EXPECT_EQ(right->GetFingerConfidence(HandFinger::Thumb), TrackingConfidence::High);
  EXPECT_TRUE(right->GetFingerIsPinching(HandFinger::Index));
  EXPECT_FLOAT_EQ(right->GetFingerPinchStrength(HandFinger::Index), 0.9F);
  EXPECT_TRUE(right->isPointerPoseValid());
  EXPECT_EQ(right->pointerPose()->position(), Vector3(0.1F, 1.2F, 1.3F));
  EXPECT_EQ(right->pointerPose()->rotation(), state.pointerPose.rotation);
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(right->dataVersion(), 2);
  EXPECT_THROW((void)right->GetFingerConfidence(static_cast<HandFinger>(5)), engine::ArgumentOutOfRangeException);
}

TEST_F(TrackedHandTest, PointerPoseHoldsItsLastPoseWhileInvalid) {
  auto left = Spawn(Handedness::Left, SkeletonLayout::OpenXr)->GetComponent<TrackedHand>();
  HandState state = TrackedHandState();
  state.pointerPoseValid = true;
  state.pointerPose = {{0.2F, 1.0F, 0.4F}, Quaternion::identity};
  source_->SetHand(Handedness::Left, state);
  Step();
  state.pointerPoseValid = false;
  state.pointerPose = {{7.0F, 7.0F, 7.0F}, Quaternion::identity};
  source_->SetHand(Handedness::Left, state);
  Step();
  EXPECT_FALSE(left->isPointerPoseValid());
  EXPECT_EQ(left->pointerPose()->position(), Vector3(0.2F, 1.0F, 0.4F));
}

TEST_F(TrackedHandTest, SkeletonBonesFollowTheirLayoutAndHoldWhileDataIsInvalid) {
  struct Case {
    SkeletonLayout layout;
    SkeletonType type;
    std::size_t bones;
    int tipId;
  };
  for (const Case c : {Case{SkeletonLayout::OpenXr, SkeletonType::OpenXrRight, 26, 10},
                       Case{SkeletonLayout::Legacy, SkeletonType::LegacyRight, 24, 20}}) {
    SCOPED_TRACE(SkeletonTypeName(c.type));
    auto skeleton = Spawn(Handedness::Right, c.layout)->GetComponent<HandSkeleton>();
    EXPECT_EQ(skeleton->skeletonType(), c.type);
    ASSERT_EQ(skeleton->bones().size(), c.bones);
    for (std::size_t i = 0; i < c.bones; ++i) EXPECT_EQ(skeleton->bones()[i].id, static_cast<int>(i));

    HandState state = TrackedHandState();
    for (std::size_t i = 0; i < state.openXrJoints.size(); ++i) state.openXrJoints[i].position = {0.0F, 1.0F, 0.01F * static_cast<float>(i)};
    for (std::size_t i = 0; i < state.legacyBones.size(); ++i) state.legacyBones[i].position = {1.0F, 1.0F, 0.01F * static_cast<float>(i)};
    state.openXrJoints[10].position.y = std::numeric_limits<float>::quiet_NaN();  // a lost joint
    source_->SetHand(Handedness::Right, state);
    Step();
    EXPECT_TRUE(skeleton->isDataValid());
    const Vector3 tip = skeleton->bones()[static_cast<std::size_t>(c.tipId)].transform->position();
    if (c.layout == SkeletonLayout::OpenXr) {
      EXPECT_TRUE(std::isnan(tip.y));
    } else {
      EXPECT_EQ(tip, Vector3(1.0F, 1.0F, 0.2F));
    }

    HandState invalid = state;
    invalid.skeletonDataValid = false;
    for (auto& joint : invalid.legacyBones) joint.position = Vector3::zero;
    source_->SetHand(Handedness::Right, invalid);
    Step();
    EXPECT_FALSE(skeleton->isDataValid());
    EXPECT_EQ(skeleton->bones()[2].transform->position(), c.layout == SkeletonLayout::OpenXr ? Vector3(0.0F, 1.0F, 0.02F) : Vector3(1.0F, 1.0F, 0.02F));
    engine::Object::DestroyImmediate(skeleton->gameObject());
  }
}

TEST_F(TrackedHandTest, PrefabIsNotDrivenUntilInstantiatedUnderAnAnchor) {
  auto prefab = MakeTrackedHandPrefab(Handedness::Left, SkeletonLayout::Legacy);
  source_->SetHand(Handedness::Left, TrackedHandState());
  Step();
  EXPECT_FALSE(prefab->GetComponent<TrackedHand>()->isTracked());
  EXPECT_TRUE(prefab->GetComponent<HandSkeleton>()->bones().empty());
  auto live = engine::Object::Instantiate(prefab, rig_->leftHandAnchor());
  Step();
  EXPECT_TRUE(live->GetComponent<TrackedHand>()->isTracked());
  EXPECT_EQ(live->GetComponent<TrackedHand>()->handType(), Handedness::Left);
  EXPECT_EQ(live->GetComponent<HandSkeleton>()->skeletonType(), SkeletonType::LegacyLeft);
}

TEST_F(HeadsetTest, PassthroughLayerResumesWhenShownAndAgainAfterAnAppPause) {
  auto layer = engine::GameObject::Create("Passthrough")->AddComponent<PassthroughLayer>();
  layer->set_overlayType(OverlayType::Underlay);
  int resumed = 0;
  layer->passthroughLayerResumed.Subscribe([&] { ++resumed; });
  Step();
  EXPECT_EQ(resumed, 0);  // the manager's passthrough is off
  manager_->set_passthroughEnabled(true);
  Step();
  Step();
  EXPECT_EQ(resumed, 1);
  EXPECT_TRUE(layer->isShowing());
  engine_.SetApplicationPause(true);
  EXPECT_FALSE(layer->isShowing());
  engine_.SetApplicationPause(false);
  Step();
  EXPECT_EQ(resumed, 2);
}

}  // namespace
}  // namespace oxu::xr::testing
