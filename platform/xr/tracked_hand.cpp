#include "platform/xr/tracked_hand.h"

#include "platform/engine/base/errors.h"
#include "platform/engine/core/game_object.h"
#include "platform/xr/tracking_space.h"

namespace oxu::xr {

namespace {
std::size_t FingerSlot(HandFinger finger) {
  const auto index = static_cast<int>(finger);
  if (index < 0 || index >= kFingerCount) throw engine::ArgumentOutOfRangeException("finger");
  return static_cast<std::size_t>(index);
}
}  // namespace

TrackingConfidence TrackedHand::GetFingerConfidence(HandFinger finger) const {
  return state_.fingerConfidence[FingerSlot(finger)];
}

bool TrackedHand::GetFingerIsPinching(HandFinger finger) const { return state_.pinching[FingerSlot(finger)]; }

float TrackedHand::GetFingerPinchStrength(HandFinger finger) const {
  return state_.pinchStrength[FingerSlot(finger)];
}

engine::Ref<engine::Transform> TrackedHand::pointerPose() {
  if (!pointer_) {
    auto object = engine::GameObject::Create(std::string(HandednessName(hand_)) + "PointerPose");
    object->transform()->SetParent(transform(), false);
    pointer_ = object->transform();
  }
  return pointer_;
}

void TrackedHand::Apply(const HandState& state, const engine::Ref<engine::Transform>& trackingSpace) {
  state_ = state;
  if (state_.pointerPoseValid) {
    const engine::Pose world = ToWorld(trackingSpace, state_.pointerPose);
    pointerPose()->SetPositionAndRotation(world.position, world.rotation);
  }
  ++dataVersion_;
  updated.Raise();
}

}  // namespace oxu::xr
