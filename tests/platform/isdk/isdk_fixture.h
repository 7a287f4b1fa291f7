#pragma once
// A playing engine with one tracked right hand (posed by a synthetic "point" hand), the outline
// rig driven by it, and poke panels facing the user.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/core/clock.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/object.h"
#include "platform/isdk/hands/hand.h"
#include "platform/isdk/hands/hand_poke_limiter_visual.h"
#include "platform/isdk/hands/hand_visual.h"
#include "platform/isdk/hands/synthetic_hand.h"
#include "platform/isdk/plane_surfaces.h"
#include "platform/isdk/poke/poke_interactable.h"
#include "platform/isdk/poke/poke_interactor.h"
#include "platform/isdk/tag_set.h"
#include "platform/isdk/touch_visual_rig_prefab.h"
#include "platform/xr/hand_skeleton.h"
#include "platform/xr/scripted/hand_shape.h"
#include "platform/xr/scripted/synthetic_hand.h"
#include "platform/xr/tracked_hand.h"

namespace oxu::isdk::testing {

using engine::Pose;
using engine::Quaternion;
using engine::Vector3;

// Panels face the user at z = 0.5 (their forward axis +z points away).
inline constexpr float kPanelZ = 0.5F;

class IsdkTest : public ::testing::Test {
 protected:
  IsdkTest() : engine_(clock_) {
    engine_.Play();
    auto raw = engine::GameObject::Create("RawRightHand");
    tracked_ = raw->AddComponent<xr::TrackedHand>(xr::Handedness::Right);
    skeleton_ = raw->AddComponent<xr::HandSkeleton>(xr::Handedness::Right, xr::SkeletonType::OpenXrRight);
    rig_ = engine::Object::Instantiate(MakeTouchVisualRigPrefab());
    for (const auto& hand : rig_->GetComponentsInChildren<Hand>(true)) {
      if (hand->handedness() == xr::Handedness::Right) hand_ = hand;
    }
    hand_->dataSource()->set_source(tracked_);
    synthetic_ = hand_->GetComponentInChildren<SyntheticHand>(true);
    poke_ = hand_->GetComponentInChildren<PokeInteractor>(true);
    limiter_ = hand_->GetComponentInChildren<HandPokeLimiterVisual>(true);
    visual_ = hand_->GetComponentInChildren<HandVisual>(true);
  }

  // A panel 0.3 m x 0.2 m centred at (x, 1.2, kPanelZ), tagged.
  engine::Ref<PokeInteractable> AddPanel(const std::string& tag, float x) {
    auto panel = engine::GameObject::Create("Panel " + tag);
    panel->transform()->set_position(Vector3(x, 1.2F, kPanelZ));
    auto plane = panel->AddComponent<PlaneSurface>();
    auto clip = panel->AddComponent<BoundsClipper>();
    clip->set_size(Vector3(0.3F, 0.2F, 1.0F));
    auto patch = panel->AddComponent<ClippedPlaneSurface>();
    patch->Configure(plane, {clip});
    panel->AddComponent<TagSet>()->AddTag(tag);
    auto interactable = panel->AddComponent<PokeInteractable>();
    interactable->InjectSurfacePatch(patch);
    return interactable;
  }

  // Poses the hand so that its index tip is at (x, 1.2, kPanelZ + depth): past the panel for a
  // positive depth. Then runs one frame.
  void TipAt(float depth, float x = 0.0F) {
    const xr::HandShape shape = *xr::HandShape::Named("point");
    const Vector3 tip(x, 1.2F, kPanelZ + depth);
    const Pose wrist{tip - xr::SyntheticHand::LocalIndexTip(xr::Handedness::Right, 1.0F, shape), Quaternion::identity};
    const xr::SyntheticHandFrame frame = xr::SyntheticHand::Build(xr::Handedness::Right, wrist, 1.0F, shape);
    xr::HandState state;
    state.tracked = state.dataValid = state.highConfidence = true;
    state.skeletonDataValid = state.skeletonHighConfidence = true;
    state.fingerConfidence.fill(xr::TrackingConfidence::High);
    state.root = wrist;
    state.openXrJoints = frame.openXrJoints;
    state.legacyBones = frame.legacyBones;
    tracked_->Apply(state, {});
    skeleton_->Apply(state, {});
    engine_.Step(1.0 / 72.0);
  }

  void Lose() {
    tracked_->Apply(xr::HandState{}, {});
    skeleton_->Apply(xr::HandState{}, {});
    engine_.Step(1.0 / 72.0);
  }

  [[nodiscard]] Vector3 Joint(const HandJointReader& reader, HandJointId id) const {
    Pose pose;
    EXPECT_TRUE(reader.TryGetJointPose(id, pose));
    return pose.position;
  }

  std::shared_ptr<engine::ManualClock> clock_ = std::make_shared<engine::ManualClock>();
  engine::Engine engine_;
  engine::Ref<xr::TrackedHand> tracked_;
  engine::Ref<xr::HandSkeleton> skeleton_;
  engine::Ref<engine::GameObject> rig_;
  engine::Ref<Hand> hand_;
  engine::Ref<SyntheticHand> synthetic_;
  engine::Ref<PokeInteractor> poke_;
  engine::Ref<HandPokeLimiterVisual> limiter_;
  engine::Ref<HandVisual> visual_;
};

}  // namespace oxu::isdk::testing
