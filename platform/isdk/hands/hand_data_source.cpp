#include "platform/isdk/hands/hand_data_source.h"

#include <array>
#include <cmath>

#include "platform/engine/core/game_object.h"
#include "platform/xr/skeleton_layout.h"

namespace oxu::isdk {
namespace {

// Legacy bone per interaction joint; -1 where the layout has none.
constexpr std::array<int, kHandJointCount> kLegacyBones = {
    -1, 0,              // palm, wrist
    3, 4, 5, 19,        // thumb: Thumb1..Thumb3, tip
    -1, 6, 7, 8, 20,    // index
    -1, 9, 10, 11, 21,  // middle
    -1, 12, 13, 14, 22, // ring
    15, 16, 17, 18, 23, // little: Pinky0..Pinky3, tip
};

bool Finite(const engine::Pose& pose) {
  return std::isfinite(pose.position.x) && std::isfinite(pose.position.y) && std::isfinite(pose.position.z) &&
         std::isfinite(pose.rotation.x) && std::isfinite(pose.rotation.y) && std::isfinite(pose.rotation.z) &&
         std::isfinite(pose.rotation.w);
}

}  // namespace

const xr::HandSkeleton* HandDataSource::Skeleton() const {
  if (!skeleton_ && source_) skeleton_ = source_->GetComponent<xr::HandSkeleton>();
  return skeleton_.get();
}

bool HandDataSource::TryGetJointPose(HandJointId joint, engine::Pose& pose) const {
  const int id = static_cast<int>(joint);
  if (id < 0 || id >= kHandJointCount || !isDataValid()) return false;
  const xr::HandSkeleton* skeleton = Skeleton();
  if (skeleton == nullptr || !skeleton->isDataValid()) return false;
  const int bone = xr::IsOpenXrLayout(skeleton->skeletonType()) ? id : kLegacyBones[static_cast<std::size_t>(id)];
  const auto& bones = skeleton->bones();
  if (bone < 0 || bone >= static_cast<int>(bones.size())) return false;
  const engine::Transform* node = bones[static_cast<std::size_t>(bone)].transform.get();
  if (node == nullptr) return false;
  const engine::Pose read{node->position(), node->rotation()};
  if (!Finite(read)) return false;
  pose = read;
  return true;
}

}  // namespace oxu::isdk
