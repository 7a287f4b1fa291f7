/*
 * Carries test input to the ray component along two paths. Aim and SetHandState write an SDK hand
 * state to the manual source, and tests then call Step so that the engine frame takes it up. The
 * raw samples in samples_ go straight into TryRead, so editing one affects the next Read without a
 * Step. Tests bind panels through Panel, Bind and RefreshSurfaces, then step, read and inspect the
 * observation or the report.
 */
#pragma once
// A playing engine with a headset fed by a manual tracking source, both raw hands, the
// interaction rig driven by them, and a ray pointer configured over it. Hands point from the
// origin region at panels one metre ahead that face the user.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gestures/ray_pointer/workspace_ray_input.h"
#include "platform/engine/core/clock.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/shader.h"
#include "platform/isdk/touch_visual_rig_prefab.h"
#include "platform/xr/camera_rig.h"
#include "platform/xr/hand_prefab.h"
#include "platform/xr/headset_manager.h"
#include "platform/xr/tracking_source.h"

namespace oxu::testing {

class FixtureHandRig final : public OxuRayHandRig {
 public:
  [[nodiscard]] engine::Ref<engine::GameObject> VisualRig() const override { return visual; }
  // An index other than 0 or 1 yields null instead of reading past the array.
  [[nodiscard]] engine::Ref<xr::TrackedHand> GetRawTracking(int index) const override {
    return index == 0 || index == 1 ? raw[static_cast<std::size_t>(index)] : nullptr;
  }
  engine::Ref<engine::GameObject> visual;
  std::array<engine::Ref<xr::TrackedHand>, 2> raw;
};

class RayInputTest : public ::testing::Test {
 protected:
  using Input = OxuWorkspaceRayInput;
  using Binding = Input::SurfaceBinding;

  // The order matters: the shader registry is settled before the ray component exists, and the raw
  // hands exist before the visual rig is wired to them. The body ends after two frames with both
  // hands aimed at (0, 1.5, 1), the centre at which most tests place their panel.
  explicit RayInputTest(bool withShader = true) : engine_(clock_) {
    // The registry is static and outlives a fixture, so a shader left by an earlier test would
    // defeat withShader = false.
    engine::Shader::UnregisterAll();
    if (withShader) engine::Shader::Register(std::string(Input::FeedbackShader), {{"_Color", engine::ShaderPropertyType::Color}});
    engine_.Play();
    rig_ = xr::CameraRig::Create();
    manager_ = engine::GameObject::Create("HeadsetManager")->AddComponent<xr::HeadsetManager>();
    manager_->set_source(source_);
    source_->SetStatus({true, true, true, true});
    for (const auto hand : {xr::Handedness::Left, xr::Handedness::Right}) {
      auto object = engine::Object::Instantiate(xr::MakeTrackedHandPrefab(hand), rig_->handAnchor(hand));
      hands_.raw[static_cast<std::size_t>(xr::HandIndexOf(hand))] = object->GetComponent<xr::TrackedHand>();
    }
    hands_.visual = engine::Object::Instantiate(isdk::MakeTouchVisualRigPrefab(), nullptr);
    for (const auto& source : hands_.visual->GetComponentsInChildren<isdk::HandDataSource>(true)) {
      // The parent's Hand component tells the side, so each data source gets the raw hand of the
      // same handedness whatever order the search returns.
      const auto hand = source->transform()->parent()->gameObject()->GetComponent<isdk::Hand>();
      source->set_source(hands_.raw[static_cast<std::size_t>(xr::HandIndexOf(hand->handedness()))]);
    }
    input_ = engine::GameObject::Create("RayInput")->AddComponent<Input>();
    input_->Configure(&hands_);
    input_->SetContext(1, 1, "workspace");
    for (int i = 0; i < 2; ++i) {
      Aim(i, {0, 1.5F, 1.0F});
      samples_[static_cast<std::size_t>(i)] = ReliableSample();
    }
    Step();
    Step();
  }

  // A sample with every flag this code knows set to good. Tests spoil one flag to close the gate
  // and assign a new sample to open it again.
  static OxuWorkspaceHandSample ReliableSample() {
    OxuWorkspaceHandSample s;
    s.handTracked = s.handDataValid = s.handHighConfidence = s.skeletonDataValid = s.skeletonHighConfidence = true;
    s.rawWristValid = true;
    s.rawWrist = {0, 1.2F, 0.2F};
    s.fingerReliable.fill(true);
    s.fingerGeometryValid.fill(true);
    for (auto& tip : s.tips) tip = {0, 1.3F, 0.3F};
    // Keeps indexTip in step with slot 1 of the tips, the same slot that Aim uses for the pinch.
    s.indexTip = s.tips[1];
    return s;
  }

  // Points hand `side` from beside the head at a world point.
  void Aim(int side, const engine::Vector3& at, bool pinch = false) {
    // Works on the stored state, so fields not set here survive from earlier calls. Refilling the
    // confidences with High also undoes a finger that a test lowered.
    xr::HandState& state = hand_[static_cast<std::size_t>(side)];
    state.tracked = state.dataValid = state.highConfidence = true;
    state.skeletonDataValid = state.skeletonHighConfidence = true;
    state.fingerConfidence.fill(xr::TrackingConfidence::High);
    state.pointerPoseValid = true;
    const engine::Vector3 origin = Origin(side);
    // The target must differ from the hand's origin, or there is no direction to normalize.
    state.pointerPose = {origin, engine::Quaternion::LookRotation((at - origin).normalized())};
    state.pinching[1] = pinch;
    state.pinchStrength[1] = pinch ? 1.0F : 0.0F;
    source_->SetHand(side == 0 ? xr::Handedness::Left : xr::Handedness::Right, state);
  }
  static engine::Vector3 Origin(int side) { return {side == 0 ? -0.15F : 0.15F, 1.3F, 0.2F}; }
  void SetHandState(int side, const xr::HandState& state) {
    hand_[static_cast<std::size_t>(side)] = state;
    source_->SetHand(side == 0 ? xr::Handedness::Left : xr::Handedness::Right, state);
  }
  // Changes made through this reference stay local until SetHandState passes the state to the
  // source.
  xr::HandState& HandStateOf(int side) { return hand_[static_cast<std::size_t>(side)]; }

  void Step(double seconds = 1.0 / 72.0) { engine_.Step(seconds); }

  // A 400 x 300 mm panel whose centre is at `centre` (1 unit = 1 mm), facing the user.
  engine::Ref<engine::RectTransform> Panel(const std::string& name, const engine::Vector3& centre) {
    auto rect = engine::RectTransform::Create(name);
    rect->set_sizeDelta({400, 300});
    // Turns 400 x 300 units into 0.4 x 0.3 m, so the panel reaches 0.2 m sideways and 0.15 m up
    // and down from its centre.
    rect->set_localScale({0.001F, 0.001F, 0.001F});
    rect->transform()->set_position(centre);
    panels_.push_back(rect);
    return rect;
  }

  static Binding Bind(const std::string& key, const engine::Ref<engine::RectTransform>& surface,
                      std::string identity = {}) {
    Binding binding;
    binding.key = key;
    binding.identity = identity.empty() ? key : std::move(identity);
    // Uses binding.identity because the parameter may have been moved from one line earlier. The
    // prefix agrees with the "workspace" context set by the constructor; under another context the
    // binding no longer fits.
    binding.contextToken = "workspace/" + binding.identity;
    binding.surface = surface;
    // Takes the rectangle as it is now, so a test that resizes the panel later has a region that
    // differs from the live one.
    binding.region = surface->rect();
    binding.generation = 1;
    return binding;
  }

  // Drops the result of TryRead, since tests judge by the valid flag and the reason in the
  // observation.
  RayObservation Read(int side, bool available = true) {
    RayObservation observation;
    (void)input_->TryRead(side, &samples_[static_cast<std::size_t>(side)], available, observation);
    return observation;
  }

  // Has to be declared before engine_, whose initializer uses it: members are initialized in
  // declaration order.
  std::shared_ptr<engine::ManualClock> clock_ = std::make_shared<engine::ManualClock>();
  engine::Engine engine_;
  std::shared_ptr<xr::ManualTrackingSource> source_ = std::make_shared<xr::ManualTrackingSource>();
  engine::Ref<xr::CameraRig> rig_;
  engine::Ref<xr::HeadsetManager> manager_;
  FixtureHandRig hands_;
  engine::Ref<Input> input_;
  std::array<xr::HandState, 2> hand_{};
  std::array<OxuWorkspaceHandSample, 2> samples_{};
  std::vector<engine::Ref<engine::RectTransform>> panels_;
};

}  // namespace oxu::testing
