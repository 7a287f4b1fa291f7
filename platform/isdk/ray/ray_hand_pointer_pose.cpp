#include "platform/isdk/ray/ray_hand_pointer_pose.h"

#include <algorithm>

namespace oxu::isdk {

void HandPointerPose::Configure(engine::Ref<Hand> hand, const engine::Pose& offset) {
  updates_.Stop();
  hand_ = HandAccess(std::move(hand));
  offset_ = offset;
  filled_ = 0;
  if (isActiveAndEnabled()) updates_.Start(hand_, [this] { OnHandUpdated(); });
}

bool HandPointerPose::Active() const { return isActiveAndEnabled() && hand_.IsPointerPoseValid(); }

void HandPointerPose::set_updateLag(int updates) noexcept { lag_ = std::clamp(updates, 0, kMaximumLag); }

void HandPointerPose::OnEnable() { updates_.Start(hand_, [this] { OnHandUpdated(); }); }
void HandPointerPose::OnDisable() { updates_.Stop(); }
void HandPointerPose::OnDestroy() { updates_.Stop(); }

void HandPointerPose::OnHandUpdated() {
  engine::Pose pose;
  if (!hand_.GetPointerPose(pose)) return;
  const engine::Pose placed{pose.position + pose.rotation * offset_.position, pose.rotation * offset_.rotation};
  newest_ = (newest_ + 1) % static_cast<int>(history_.size());
  history_[static_cast<std::size_t>(newest_)] = placed;
  filled_ = std::min(filled_ + 1, static_cast<int>(history_.size()));
  const int back = std::min(lag_, filled_ - 1);
  const int at = (newest_ - back + static_cast<int>(history_.size())) % static_cast<int>(history_.size());
  const engine::Pose& shown = history_[static_cast<std::size_t>(at)];
  transform()->SetPositionAndRotation(shown.position, shown.rotation);
}

}  // namespace oxu::isdk
