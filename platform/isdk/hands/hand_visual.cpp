#include "platform/isdk/hands/hand_visual.h"

#include <array>

namespace oxu::isdk {
namespace {

using J = HandJointId;

// Bone chains from the wrist outwards, one per finger.
constexpr std::array<std::array<J, 5>, 5> kChains = {{
    {J::Wrist, J::ThumbMetacarpal, J::ThumbProximal, J::ThumbDistal, J::ThumbTip},
    {J::IndexMetacarpal, J::IndexProximal, J::IndexIntermediate, J::IndexDistal, J::IndexTip},
    {J::MiddleMetacarpal, J::MiddleProximal, J::MiddleIntermediate, J::MiddleDistal, J::MiddleTip},
    {J::RingMetacarpal, J::RingProximal, J::RingIntermediate, J::RingDistal, J::RingTip},
    {J::LittleMetacarpal, J::LittleProximal, J::LittleIntermediate, J::LittleDistal, J::LittleTip},
}};

// The knuckles across the back of the hand, for a palm that reads as one piece.
constexpr std::array<J, 4> kKnuckles = {J::IndexProximal, J::MiddleProximal, J::RingProximal, J::LittleProximal};

}  // namespace

const HandJointReader* HandVisual::displayedHand() const {
  const auto owner = hand();
  if (!owner) return nullptr;
  if (!synthetic_) synthetic_ = owner->GetComponentInChildren<SyntheticHand>(true);
  if (synthetic_ && synthetic_->isActiveAndEnabled()) return synthetic_.get();
  return owner.get();
}

void HandVisual::CollectSnapshotShapes(engine::SnapshotShapes& shapes) const {
  if (!isVisible()) return;
  const HandJointReader* joints = displayedHand();
  engine::Pose wrist;
  if (joints == nullptr || !joints->TryGetRootPose(wrist)) return;
  shapes.AddSphere(wrist.position, JointRadiusMetres * 1.2F, OutlineColor);
  for (const auto& chain : kChains) {
    // Each finger starts at the wrist; a missing joint (the legacy layout) is bridged.
    engine::Vector3 previous = wrist.position;
    for (const J id : chain) {
      engine::Pose joint;
      if (!joints->TryGetJointPose(id, joint)) continue;
      const bool tip = id == chain.back();
      shapes.AddCapsule(previous, joint.position, BoneRadiusMetres, OutlineColor);
      shapes.AddSphere(joint.position, JointRadiusMetres, tip ? TipColor : OutlineColor);
      previous = joint.position;
    }
  }
  engine::Pose from;
  bool hasFrom = false;
  for (const J id : kKnuckles) {
    engine::Pose at;
    if (!joints->TryGetJointPose(id, at)) continue;
    if (hasFrom) shapes.AddCapsule(from.position, at.position, BoneRadiusMetres, OutlineColor);
    from = at;
    hasFrom = true;
  }
}

}  // namespace oxu::isdk
