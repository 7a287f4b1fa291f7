#pragma once
// Joints of an interaction hand, in the OpenXR order the interaction side uses whatever layout the
// tracker reports, and the read both the tracked and the displayed hand answer.
#include "platform/engine/math/pose.h"
#include "platform/xr/skeleton_layout.h"

namespace oxu::isdk {

// The tracker's OpenXR joint numbering is the interaction side's own.
using HandJointId = xr::OpenXrJoint;
inline constexpr int kHandJointCount = xr::kOpenXrJointCount;

// World poses of a hand's joints this frame. False (pose untouched) when the hand has no valid data
// or the joint is missing or not finite.
class HandJointReader {
 public:
  virtual ~HandJointReader() = default;
  // The wrist.
  virtual bool TryGetRootPose(engine::Pose& pose) const = 0;
  virtual bool TryGetJointPose(HandJointId joint, engine::Pose& pose) const = 0;
};

}  // namespace oxu::isdk
