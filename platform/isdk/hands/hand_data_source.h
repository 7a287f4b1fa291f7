#pragma once
// HandDataSource: feeds an interaction hand from a raw tracked hand. It reads the tracked hand live,
// so whatever the headset reported this frame is what the interaction side sees; joints come from
// the skeleton on the tracked hand's object, mapped to the interaction side's joint order.
#include "platform/engine/core/mono_behaviour.h"
#include "platform/engine/core/ref.h"
#include "platform/isdk/hands/hand_joint.h"
#include "platform/xr/hand_skeleton.h"
#include "platform/xr/tracked_hand.h"

namespace oxu::isdk {

class HandDataSource final : public engine::Cloneable<HandDataSource, engine::MonoBehaviour>, public HandJointReader {
 public:
  HandDataSource() = default;
  HandDataSource(const HandDataSource& other) : Cloneable(other), source_(other.source_) {}

  [[nodiscard]] const engine::Ref<xr::TrackedHand>& source() const noexcept { return source_; }
  void set_source(engine::Ref<xr::TrackedHand> hand) {
    source_ = std::move(hand);
    skeleton_ = {};
  }

  // The raw hand exists and reports tracked, valid data.
  [[nodiscard]] bool isDataValid() const {
    const auto* hand = source_.get();
    return hand != nullptr && hand->isTracked() && hand->isDataValid();
  }

  bool TryGetRootPose(engine::Pose& pose) const override { return TryGetJointPose(HandJointId::Wrist, pose); }
  // Valid data, a valid skeleton and a finite joint. The legacy layout has no palm and no index,
  // middle or ring metacarpal.
  bool TryGetJointPose(HandJointId joint, engine::Pose& pose) const override;

 private:
  [[nodiscard]] const xr::HandSkeleton* Skeleton() const;

  engine::Ref<xr::TrackedHand> source_;
  mutable engine::Ref<xr::HandSkeleton> skeleton_;
};

}  // namespace oxu::isdk
