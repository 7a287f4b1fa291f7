#pragma once
// TrackedHand: one tracked hand as the headset reports it: tracking flags, the hand's scale, a
// confidence per finger, the system pointer pose (a child transform) and the pinch state per
// finger. The headset manager hands it each frame's state; every such update advances the data
// version and raises `updated`.
#include <array>
#include <cstdint>

#include "platform/engine/base/event.h"
#include "platform/engine/core/instance_registry.h"
#include "platform/engine/core/mono_behaviour.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/core/transform.h"
#include "platform/xr/handedness.h"
#include "platform/xr/tracking_state.h"

namespace oxu::xr {

class TrackedHand final : public engine::Cloneable<TrackedHand, engine::MonoBehaviour> {
 public:
  explicit TrackedHand(Handedness hand = Handedness::Left) : hand_(hand) {}
  // Clones keep the side; their state and pointer transform start afresh.
  TrackedHand(const TrackedHand& other) : Cloneable(other), hand_(other.hand_) {}

  [[nodiscard]] Handedness handType() const noexcept { return hand_; }

  [[nodiscard]] bool isTracked() const noexcept { return state_.tracked; }
  [[nodiscard]] bool isDataValid() const noexcept { return state_.dataValid; }
  [[nodiscard]] bool isDataHighConfidence() const noexcept { return state_.highConfidence; }
  [[nodiscard]] bool isSystemGestureInProgress() const noexcept { return state_.systemGesture; }
  // As reported: NaN or infinite values pass through.
  [[nodiscard]] float handScale() const noexcept { return state_.handScale; }
  [[nodiscard]] TrackingConfidence GetFingerConfidence(HandFinger finger) const;
  [[nodiscard]] bool GetFingerIsPinching(HandFinger finger) const;
  [[nodiscard]] float GetFingerPinchStrength(HandFinger finger) const;

  [[nodiscard]] bool isPointerPoseValid() const noexcept { return state_.pointerPoseValid; }
  // Posed in world space while the pointer pose is valid; keeps its last pose otherwise.
  [[nodiscard]] engine::Ref<engine::Transform> pointerPose();

  // Grows by one with every update from the headset.
  [[nodiscard]] std::int32_t dataVersion() const noexcept { return dataVersion_; }
  engine::Event<> updated;

  // Takes the frame's state; tracking-space poses become world poses through `trackingSpace`
  // (identity when null).
  void Apply(const HandState& state, const engine::Ref<engine::Transform>& trackingSpace);

 private:
  Handedness hand_;
  HandState state_;
  std::int32_t dataVersion_ = 0;
  engine::Ref<engine::Transform> pointer_;
  engine::InstanceRegistry<TrackedHand>::Entry registered_{this};
};

}  // namespace oxu::xr
