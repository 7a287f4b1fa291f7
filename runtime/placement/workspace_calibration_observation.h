#pragma once
// One frame of input to the calibration controller, built by the runtime from the head, the
// workspace root and both hand samples.
#include <cstdint>
#include <string>

#include "platform/engine/math/pose.h"
#include "platform/engine/math/vector3.h"

namespace oxu {

struct OxuWorkspaceCalibrationHand {
  bool reliable = false;
  bool open = false;
  engine::Vector3 palm;
  engine::Vector3 wrist;
  engine::Vector3 wristForward;
  engine::Vector3 wristUp;
  bool wristOrientationValid = false;
  // Hint texts shown while the hand is not reliable / not open; empty picks a default.
  std::string trackingReason;
  std::string openReason;
  std::string trackingCode;
  std::string openCode;
};

struct OxuWorkspaceCalibrationObservation {
  double seconds = 0;
  double poseSeconds = 0;
  bool currentHeadAvailable = false;
  bool focused = false;
  bool paused = false;
  bool systemBlocked = false;
  bool originPending = false;
  std::uint64_t trackingEpoch = 0;
  engine::Pose head;
  engine::Pose root;
  OxuWorkspaceCalibrationHand left;
  OxuWorkspaceCalibrationHand right;
};

}  // namespace oxu
