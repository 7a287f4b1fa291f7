#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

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

// A hand held still is reported with the same joints every frame, and the bones are not posed
// again while nothing they hang from moved. Whatever does move (the rig, the tracking space, the
// hand's own objects, a bone itself, a joint) must still reach the bones' world poses.
TEST_F(TrackedHandTest, BonesOfAHandHeldStillFollowEverythingTheyHangFrom) {
  auto hand = Spawn(Handedness::Left, SkeletonLayout::OpenXr);
  auto skeleton = hand->GetComponent<HandSkeleton>();
  HandState state = TrackedHandState();
  for (std::size_t i = 0; i < state.openXrJoints.size(); ++i) {
    state.openXrJoints[i] = {{0.1F, 1.0F, 0.01F * static_cast<float>(i)}, Quaternion::Euler(0.0F, 3.0F * static_cast<float>(i), 0.0F)};
  }
  const auto bonesRoot = hand->transform()->Find("Bones");
  ASSERT_TRUE(bonesRoot);
  const auto outside = engine::GameObject::Create("Outside the rig");
  struct Change {
    const char* name;
    std::function<void()> apply;
  };
  const std::vector<Change> changes = {
      {"nothing", [] {}},
      {"the rig moved", [&] { rig_->transform()->set_position({0.0F, 0.0F, 2.0F}); }},
      {"the tracking space turned", [&] { rig_->trackingSpace()->set_localRotation(Quaternion::Euler(0.0F, 90.0F, 0.0F)); }},
      {"the hand's object moved", [&] { hand->transform()->set_localPosition({0.3F, 0.0F, 0.0F}); }},
      {"the bones' root scaled", [&] { bonesRoot->set_localScale({2.0F, 2.0F, 2.0F}); }},
      {"a bone moved by something else", [&] { skeleton->bones()[5].transform->set_position({9.0F, 9.0F, 9.0F}); }},
      {"a joint moved", [&] { state.openXrJoints[5].position.x += 0.05F; }},
      {"a joint turned", [&] { state.openXrJoints[6].rotation = Quaternion::Euler(30.0F, 0.0F, 0.0F); }},
      // Bones that do not hang from the tracking space still follow it.
      {"the hand taken out of the rig", [&] { hand->transform()->SetParent(outside->transform(), true); }},
      {"the tracking space moved away from the hand", [&] { rig_->trackingSpace()->set_localPosition({0.0F, 0.5F, 0.0F}); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    source_->SetHand(Handedness::Left, state);
    Step();
    Step();  // the same joints again: the bones stay as they are
    change.apply();
    source_->SetHand(Handedness::Left, state);
    Step();
    const auto space = rig_->trackingSpace();
    for (const SkeletonBone& bone : skeleton->bones()) {
      const Pose& joint = state.openXrJoints[static_cast<std::size_t>(bone.id)];
      EXPECT_EQ(bone.transform->position(), space->TransformPoint(joint.position)) << "bone " << bone.id;
      EXPECT_EQ(bone.transform->rotation(), space->rotation() * joint.rotation) << "bone " << bone.id;
    }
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
