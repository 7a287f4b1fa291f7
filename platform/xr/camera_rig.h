#pragma once
// CameraRig: the head-tracked camera rig. Its object holds a tracking space whose children are the
// centre-eye anchor (with the eye anchors and their cameras below it) and the two hand anchors.
// The headset manager poses the anchors from the tracking source at the start of every frame;
// an anchor keeps its last pose while its device is not tracked.
#include "platform/engine/core/instance_registry.h"
#include "platform/engine/core/mono_behaviour.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/core/transform.h"
#include "platform/xr/handedness.h"
#include "platform/xr/tracking_state.h"

namespace oxu::xr {

class CameraRig final : public engine::Cloneable<CameraRig, engine::MonoBehaviour> {
 public:
  static constexpr float kEyeSeparationMetres = 0.064F;

  CameraRig() = default;
  // Clones find their own anchors again (see EnsureAnchors).
  CameraRig(const CameraRig& other) : Cloneable(other) {}

  // A new rig object named "CameraRig" with its anchors and cameras.
  static engine::Ref<CameraRig> Create(std::string name = "CameraRig");

  [[nodiscard]] engine::Ref<engine::Transform> trackingSpace() const { return trackingSpace_; }
  [[nodiscard]] engine::Ref<engine::Transform> centerEyeAnchor() const { return centerEye_; }
  [[nodiscard]] engine::Ref<engine::Transform> leftEyeAnchor() const { return leftEye_; }
  [[nodiscard]] engine::Ref<engine::Transform> rightEyeAnchor() const { return rightEye_; }
  [[nodiscard]] engine::Ref<engine::Transform> leftHandAnchor() const { return leftHand_; }
  [[nodiscard]] engine::Ref<engine::Transform> rightHandAnchor() const { return rightHand_; }
  [[nodiscard]] engine::Ref<engine::Transform> handAnchor(Handedness hand) const {
    return hand == Handedness::Left ? leftHand_ : rightHand_;
  }

  // Finds the anchors below the rig by name, creating the missing ones. Runs on Awake.
  void EnsureAnchors();
  // Poses the anchors: the centre eye from the head (each part only while it is tracked), each
  // hand anchor from its hand's root while the hand is tracked.
  void UpdateAnchors(const HeadState& head, const HandState& left, const HandState& right);

 protected:
  void Awake() override { EnsureAnchors(); }

 private:
  engine::Ref<engine::Transform> trackingSpace_;
  engine::Ref<engine::Transform> centerEye_;
  engine::Ref<engine::Transform> leftEye_;
  engine::Ref<engine::Transform> rightEye_;
  engine::Ref<engine::Transform> leftHand_;
  engine::Ref<engine::Transform> rightHand_;
  engine::InstanceRegistry<CameraRig>::Entry registered_{this};
};

}  // namespace oxu::xr
