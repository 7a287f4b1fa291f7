#include "platform/xr/hand_skeleton.h"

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

void HandSkeleton::Apply(const HandState& state, const engine::Ref<engine::Transform>& trackingSpace) {
  dataValid_ = state.skeletonDataValid;
  highConfidence_ = state.skeletonHighConfidence;
  if (!dataValid_) return;
  EnsureBones();
  const bool openXr = IsOpenXrLayout(type_);
  for (const auto& bone : bones_) {
    if (!bone.transform) continue;
    const auto slot = static_cast<std::size_t>(bone.id);
    const engine::Pose& joint = openXr ? state.openXrJoints[slot] : state.legacyBones[slot];
    const engine::Pose world = ToWorld(trackingSpace, joint);
    bone.transform->SetPositionAndRotation(world.position, world.rotation);
  }
}

}  // namespace oxu::xr
