#pragma once
// Templates of a raw tracked hand: an object named "<Side>Hand" carrying a TrackedHand and a
// HandSkeleton of the chosen layout, ready to be instantiated under a rig's hand anchor.
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/ref.h"
#include "platform/xr/handedness.h"
#include "platform/xr/skeleton_layout.h"

namespace oxu::xr {

enum class SkeletonLayout { OpenXr, Legacy };

[[nodiscard]] SkeletonType SkeletonTypeFor(Handedness hand, SkeletonLayout layout) noexcept;

[[nodiscard]] engine::Ref<engine::GameObject> MakeTrackedHandPrefab(Handedness hand, SkeletonLayout layout = SkeletonLayout::OpenXr);

}  // namespace oxu::xr
