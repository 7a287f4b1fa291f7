#pragma once
// One frame of input to the movement controller, and the head samples it keeps.
#include <cstdint>

#include "platform/engine/math/pose.h"
#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/vector3.h"

namespace oxu {

struct OxuWorkspaceMovementObservation {
  double seconds = 0;
  double poseSeconds = 0;
  bool following = false;
  bool currentPoseAvailable = false;
  bool focused = false;
  bool paused = false;
  bool systemBlocked = false;
  bool originRecoveryPending = false;
  std::uint64_t trackingEpoch = 0;
  engine::Pose headPose;
  engine::Pose rootPose;
};

struct OxuWorkspaceMovementSample {
  double seconds = 0;
  engine::Vector3 position;
  engine::Quaternion rotation = engine::Quaternion::identity;
};

}  // namespace oxu
