#pragma once
// Tracking-space poses to world poses through the rig's tracking space (identity without one).
#include "platform/engine/core/ref.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/math/pose.h"

namespace oxu::xr {

// Through a tracking space already reached (null: identity), for loops over many poses.
[[nodiscard]] inline engine::Pose ToWorld(const engine::Transform* trackingSpace, const engine::Pose& pose) {
  if (trackingSpace == nullptr) return pose;
  return {trackingSpace->TransformPoint(pose.position), trackingSpace->rotation() * pose.rotation};
}

[[nodiscard]] inline engine::Pose ToWorld(const engine::Ref<engine::Transform>& trackingSpace, const engine::Pose& pose) {
  return ToWorld(trackingSpace.get(), pose);
}

}  // namespace oxu::xr
