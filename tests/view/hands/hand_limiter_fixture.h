#pragma once
// A playing engine with the outline rig driven by two tracked hands (posed by synthetic hands), a
// configured hand display limiter, and 0.3 m x 0.2 m panels facing the user at z = 0.5 (a
// millimetre per canvas unit). Samples are written by hand, so a case says exactly where the palm
// and the tips are.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/clock.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/object.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/isdk/hands/hand.h"
#include "platform/isdk/touch_visual_rig_prefab.h"
#include "platform/xr/hand_skeleton.h"
#include "platform/xr/scripted/hand_shape.h"
#include "platform/xr/scripted/synthetic_hand.h"
#include "platform/xr/tracked_hand.h"
#include "view/hands/hand_surface_visual.h"

namespace oxu::testing {

using engine::Quaternion;
using engine::Ref;
using engine::Vector3;

inline constexpr float kPanelZ = 0.5F;

// A reliable, complete sample; every tip where the index tip is unless moved.
inline OxuWorkspaceHandSample HandSample(const Vector3& palm, const Vector3& indexTip) {
  OxuWorkspaceHandSample s;
  s.reliable = s.indexReliable = s.geometryComplete = true;
  s.palm = palm;
  s.indexTip = indexTip;
  s.rawWrist = palm + Vector3(0.0F, 0.0F, -0.06F);
  s.tips.fill(indexTip);
  s.fingerReliable.fill(true);
  s.fingerGeometryValid.fill(true);
  return s;
}

// A point over the panel centred at x, at `depth` metres behind its plane (negative: in front).
inline Vector3 At(float depth, float x = 0.0F, float y = 1.2F) { return {x, y, kPanelZ + depth}; }

// Runs the test's per-frame updates in the update phase, as the runtime would.
class FrameDriver final : public engine::MonoBehaviour {
 public:
  std::function<void()> step;

 protected:
  void Update() override {
    if (step) step();
  }
};

class HandLimiterTest : public ::testing::Test {
 protected:
  HandLimiterTest() : engine_(clock_) {
    engine_.Play();
    rig_ = engine::Object::Instantiate(isdk::MakeTouchVisualRigPrefab());
    for (int side = 0; side < 2; ++side) {
      const auto handedness = static_cast<xr::Handedness>(side);
      auto raw = engine::GameObject::Create("Raw" + std::to_string(side));
      tracked_[side] = raw->AddComponent<xr::TrackedHand>(handedness);
      skeletons_[side] = raw->AddComponent<xr::HandSkeleton>(
          handedness, side == 0 ? xr::SkeletonType::OpenXrLeft : xr::SkeletonType::OpenXrRight);
    }
    for (const auto& hand : rig_->GetComponentsInChildren<isdk::Hand>(true)) {
      hand->dataSource()->set_source(tracked_[static_cast<int>(hand->handedness())]);
    }
    limiter_ = engine::GameObject::Create("Limiter")->AddComponent<OxuMockHandSurfaceVisual>();
    limiter_->Configure(rig_);
    driver_ = engine::GameObject::Create("Driver")->AddComponent<FrameDriver>();
    PoseTracked();
    engine_.Step(1.0 / 72.0);  // the driver starts
  }

  // Tracked hands somewhere in front, so that root poses exist.
  void PoseTracked() {
    for (int side = 0; side < 2; ++side) {
      const auto handedness = static_cast<xr::Handedness>(side);
      const engine::Pose wrist{Vector3(side == 0 ? -0.2F : 0.2F, 1.2F, 0.3F), Quaternion::identity};
      const auto frame = xr::SyntheticHand::Build(handedness, wrist, 1.0F, *xr::HandShape::Named("point"));
      xr::HandState state;
      state.tracked = state.dataValid = state.highConfidence = true;
      state.skeletonDataValid = state.skeletonHighConfidence = true;
      state.fingerConfidence.fill(xr::TrackingConfidence::High);
      state.root = wrist;
      state.openXrJoints = frame.openXrJoints;
      state.legacyBones = frame.legacyBones;
      tracked_[side]->Apply(state, {});
      skeletons_[side]->Apply(state, {});
    }
  }

  Ref<engine::RectTransform> AddPanel(float x = 0.0F, float z = kPanelZ) {
    auto panel = engine::RectTransform::Create("Panel" + std::to_string(panels_.size()));
    panel->set_sizeDelta(engine::Vector2(300.0F, 200.0F));
    panel->set_localScale(Vector3(0.001F, 0.001F, 0.001F));
    panel->set_position(Vector3(x, 1.2F, z));
    panels_.push_back(panel);
    return panel;
  }

  // One frame: the hands' updates (a null sample skips that hand), then the engine's late step.
  void Frame(const OxuWorkspaceHandSample* left, const OxuWorkspaceHandSample* right, std::string_view leftKey = {},
             std::string_view rightKey = {}) {
    driver_->step = [&] {
      if (left != nullptr) limiter_->UpdateHand(0, left, leftKey, false, std::nullopt);
      if (right != nullptr) limiter_->UpdateHand(1, right, rightKey, false, std::nullopt);
    };
    engine_.Step(1.0 / 72.0);
    driver_->step = nullptr;
  }

  std::shared_ptr<engine::ManualClock> clock_ = std::make_shared<engine::ManualClock>();
  engine::Engine engine_;
  Ref<engine::GameObject> rig_;
  Ref<xr::TrackedHand> tracked_[2];
  Ref<xr::HandSkeleton> skeletons_[2];
  Ref<OxuMockHandSurfaceVisual> limiter_;
  Ref<FrameDriver> driver_;
  std::vector<Ref<engine::RectTransform>> panels_;
};

}  // namespace oxu::testing
