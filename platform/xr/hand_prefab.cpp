#include "platform/xr/hand_prefab.h"

#include <string>

#include "platform/xr/hand_skeleton.h"
#include "platform/xr/tracked_hand.h"

namespace oxu::xr {

SkeletonType SkeletonTypeFor(Handedness hand, SkeletonLayout layout) noexcept {
  const bool left = hand == Handedness::Left;
  if (layout == SkeletonLayout::OpenXr) return left ? SkeletonType::OpenXrLeft : SkeletonType::OpenXrRight;
  return left ? SkeletonType::LegacyLeft : SkeletonType::LegacyRight;
}

engine::Ref<engine::GameObject> MakeTrackedHandPrefab(Handedness hand, SkeletonLayout layout) {
  auto prefab = engine::GameObject::CreatePrefab(std::string(HandednessName(hand)) + "Hand");
  prefab->AddComponent<TrackedHand>(hand);
  prefab->AddComponent<HandSkeleton>(hand, SkeletonTypeFor(hand, layout));
  return prefab;
}

}  // namespace oxu::xr
