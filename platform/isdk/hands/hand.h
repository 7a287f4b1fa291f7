#pragma once
// Hand: the interaction side's view of one tracked hand. Its data comes from the first hand data
// source below it; visuals, the displayed (synthetic) hand and interactors below it belong to it.
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/mono_behaviour.h"
#include "platform/engine/core/ref.h"
#include "platform/isdk/hands/hand_data_source.h"
#include "platform/isdk/hands/hand_joint.h"
#include "platform/xr/handedness.h"

namespace oxu::isdk {

class Hand final : public engine::Cloneable<Hand, engine::MonoBehaviour>, public HandJointReader {
 public:
  explicit Hand(xr::Handedness handedness = xr::Handedness::Left) : handedness_(handedness) {}
  Hand(const Hand& other) : Cloneable(other), handedness_(other.handedness_) {}

  [[nodiscard]] xr::Handedness handedness() const noexcept { return handedness_; }
  // The data source below this hand (inactive ones included), or null.
  // Kept once found: every joint read of the frame asks for it.
  [[nodiscard]] engine::Ref<HandDataSource> dataSource() const {
    if (!source_) source_ = GetComponentInChildren<HandDataSource>(true);
    return source_;
  }
  // The source's data is valid this frame.
  [[nodiscard]] bool isTrackedDataValid() const {
    const auto source = dataSource();
    return source && source->isDataValid();
  }

  bool TryGetRootPose(engine::Pose& pose) const override {
    const auto source = dataSource();
    return source && source->TryGetRootPose(pose);
  }
  bool TryGetJointPose(HandJointId joint, engine::Pose& pose) const override {
    const auto source = dataSource();
    return source && source->TryGetJointPose(joint, pose);
  }

 private:
  xr::Handedness handedness_;
  mutable engine::Ref<HandDataSource> source_;
};

}  // namespace oxu::isdk
