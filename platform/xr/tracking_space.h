#pragma once
// Tracking-space poses to world poses through the rig's tracking space (identity without one).
#include "platform/engine/core/ref.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/math/pose.h"

namespace oxu::xr {

[[nodiscard]] inline engine::Pose ToWorld(const engine::Ref<engine::Transform>& trackingSpace, const engine::Pose& pose) {
  if (!trackingSpace) return pose;
  return {trackingSpace->TransformPoint(pose.position), trackingSpace->rotation() * pose.rotation};
}

}  // namespace oxu::xr
