#pragma once
// A headset with a camera rig fed from a manual tracking source, the sampler's resources, and hand
// states built from synthetic hands.
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/math/pose.h"
#include "platform/engine/math/quaternion.h"
#include "platform/xr/camera_rig.h"
#include "platform/xr/hand_prefab.h"
#include "platform/xr/headset_manager.h"
#include "platform/xr/scripted/hand_shape.h"
#include "platform/xr/scripted/synthetic_hand.h"
#include "platform/xr/tracking_source.h"
#include "runtime/hands/workspace_hand_resources.h"

namespace oxu::testing {

// A tracked, valid, confident hand with every finger confident, posed from a synthetic hand.
inline const engine::Pose kWrist{engine::Vector3(0.1F, 1.2F, 0.35F), engine::Quaternion::Euler(-20.0F, 10.0F, 0.0F)};

inline xr::HandState SyntheticHandState(xr::Handedness hand, const xr::HandShape& shape, float scale = 1.0F,
                                        const engine::Pose& wrist = kWrist) {
  const xr::SyntheticHandFrame frame = xr::SyntheticHand::Build(hand, wrist, scale, shape);
  xr::HandState state;
  state.tracked = true;
  state.dataValid = true;
  state.highConfidence = true;
  state.handScale = scale;
  state.fingerConfidence.fill(xr::TrackingConfidence::High);
  state.root = wrist;
  state.pointerPoseValid = true;
  state.pointerPose = frame.pointerPose;
  state.skeletonDataValid = true;
  state.skeletonHighConfidence = true;
  state.openXrJoints = frame.openXrJoints;
  state.legacyBones = frame.legacyBones;
  return state;
}

inline xr::HandState SyntheticHandState(xr::Handedness hand, const char* shape, float scale = 1.0F,
                                        const engine::Pose& wrist = kWrist) {
  return SyntheticHandState(hand, *xr::HandShape::Named(shape), scale, wrist);
}

class HeadsetFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_.Play();
    source_ = std::make_shared<xr::ManualTrackingSource>();
    source_->SetStatus({true, true, true, true});
    manager_ = engine::GameObject::Create("OVRManager")->AddComponent<xr::HeadsetManager>();
    manager_->set_source(source_);
    rig_ = xr::CameraRig::Create();
  }
  void TearDown() override { OxuWorkspaceHandResources::Unregister(); }

  void RegisterResources(xr::SkeletonLayout layout = xr::SkeletonLayout::OpenXr) {
    OxuWorkspaceHandResources::Register(layout);
  }
  void SetHand(xr::Handedness hand, const xr::HandState& state) { source_->SetHand(hand, state); }
  // Publishes the source's state to the rig, hands and skeletons, as the start of a frame does.
  void Publish() { manager_->Refresh(); }

  engine::Engine engine_;
  std::shared_ptr<xr::ManualTrackingSource> source_;
  engine::Ref<xr::HeadsetManager> manager_;
  engine::Ref<xr::CameraRig> rig_;
};

}  // namespace oxu::testing
