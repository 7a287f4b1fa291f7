#include "platform/xr/hand_skeleton.h"

#include <algorithm>
#include <cstring>

#include "platform/engine/core/game_object.h"
#include "platform/xr/tracking_space.h"

namespace oxu::xr {

void HandSkeleton::EnsureBones() {
  const int count = SkeletonJointCount(type_);
  if (static_cast<int>(bones_.size()) == count) return;
  bones_.clear();
  auto root = transform()->Find("Bones");
  if (!root) {
    auto object = engine::GameObject::Create("Bones");
    object->transform()->SetParent(transform(), false);
    root = object->transform();
  }
  for (int id = 0; id < count; ++id) {
    const std::string name = "Bone" + std::to_string(id);
    auto bone = root->Find(name);
    if (!bone) {
      auto object = engine::GameObject::Create(name);
      object->transform()->SetParent(root, false);
      bone = object->transform();
    }
    bones_.push_back({id, bone});
  }
}

bool HandSkeleton::SpaceStill(const engine::Transform* space) {
  const std::uint64_t chain = space != nullptr ? space->ChainRevision() : 0;
  const bool still = posedSpaceKnown_ && posedSpace_ == space && posedSpaceChain_ == chain;
  posedSpace_ = space;
  posedSpaceChain_ = chain;
  posedSpaceKnown_ = true;
  return still;
}

void HandSkeleton::Apply(const HandState& state, const engine::Ref<engine::Transform>& trackingSpace) {
  dataValid_ = state.skeletonDataValid;
  highConfidence_ = state.skeletonHighConfidence;
  if (!dataValid_) return;
  EnsureBones();
  if (posed_.size() != bones_.size()) posed_.assign(bones_.size(), {});
  // A hand held still is reported with the same joints frame after frame.
  const engine::Transform* space = trackingSpace.get();
  const bool spaceStill = SpaceStill(space);
  // The chain revision of the bones' common parent, until a write might have changed it.
  const engine::Transform* parent = nullptr;
  std::uint64_t parentChain = 0;
  bool parentKnown = false;
  const bool openXr = IsOpenXrLayout(type_);
  for (std::size_t i = 0; i < bones_.size(); ++i) {
    engine::Transform* transform = bones_[i].transform.get();
    if (transform == nullptr) continue;
    const auto slot = static_cast<std::size_t>(bones_[i].id);
    const engine::Pose& joint = openXr ? state.openXrJoints[slot] : state.legacyBones[slot];
    Posed& posed = posed_[i];
    if (spaceStill && posed.valid && std::memcmp(&posed.joint, &joint, sizeof joint) == 0) {
      // Every change takes a revision above any stamp taken before it.
      if (!parentKnown || transform->ParentRaw() != parent) {
        parent = transform->ParentRaw();
        parentChain = parent != nullptr ? parent->ChainRevision() : 0;
        parentKnown = true;
      }
      if (std::max(transform->ChangeRevision(), parentChain) <= posed.stamp) continue;
    }
    const engine::Pose world = ToWorld(space, joint);
    transform->SetPositionAndRotation(world.position, world.rotation);
    posed = {joint, engine::Transform::GeometryRevision(), true};
    parentKnown = false;
  }
}

}  // namespace oxu::xr
