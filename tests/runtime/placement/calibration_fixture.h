#pragma once
// A seated user at the origin: head 1.6 m up looking along +z, the root already on the target a
// fresh reference gives, and two open hands resting on the chest guides. Each Next() advances the
// clock by one 50 ms frame.
#include "platform/engine/math/pose.h"
#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/vector3.h"
#include "runtime/placement/workspace_calibration_controller.h"

namespace oxu::testing {

struct CalibrationScene {
  using Observation = OxuWorkspaceCalibrationController::Observation;

  static constexpr double kFrame = 0.05;

  double seconds = 10.0;
  engine::Pose head{{0.0F, 1.6F, 0.0F}, engine::Quaternion::identity};
  engine::Pose root{{0.0F, 1.52F, 0.48F}, engine::Quaternion::identity};
  OxuWorkspaceCalibrationController::Hand left = OpenHand({-0.14F, 1.24F, 0.385F});
  OxuWorkspaceCalibrationController::Hand right = OpenHand({0.14F, 1.24F, 0.385F});

  static OxuWorkspaceCalibrationController::Hand OpenHand(const engine::Vector3& palm) {
    OxuWorkspaceCalibrationController::Hand hand;
    hand.reliable = true;
    hand.open = true;
    hand.palm = palm;
    hand.wrist = palm - engine::Vector3(0.0F, 0.0F, 0.07F);
    hand.wristForward = engine::Vector3::forward;
    hand.wristUp = engine::Vector3::up;
    hand.wristOrientationValid = true;
    return hand;
  }

  // The observation of the current frame, without advancing the clock.
  [[nodiscard]] Observation Current() const {
    Observation o;
    o.seconds = seconds;
    o.poseSeconds = seconds - 0.01;
    o.currentHeadAvailable = true;
    o.focused = true;
    o.trackingEpoch = 1;
    o.head = head;
    o.root = root;
    o.left = left;
    o.right = right;
    return o;
  }

  Observation Next() {
    seconds += kFrame;
    return Current();
  }
};

}  // namespace oxu::testing
