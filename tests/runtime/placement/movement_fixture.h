#pragma once
// A standing user whose head the tests walk, turn or hold still, sampled every 20 ms.
#include <cstdint>
#include <functional>

#include "platform/engine/math/pose.h"
#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/vector3.h"
#include "runtime/placement/workspace_movement_controller.h"

namespace oxu::testing {

struct MovementScene {
  using Controller = OxuWorkspaceMovementController;
  static constexpr double kFrame = 0.02;

  double seconds = 100.0;
  bool following = true;
  engine::Pose head{{0.0F, 1.6F, 0.0F}, engine::Quaternion::identity};
  engine::Pose root{{0.0F, 1.5F, 0.5F}, engine::Quaternion::identity};
  std::uint64_t epoch = 1;

  [[nodiscard]] Controller::Observation Current() const {
    Controller::Observation o;
    o.seconds = seconds;
    o.poseSeconds = seconds - 0.005;
    o.following = following;
    o.currentPoseAvailable = true;
    o.focused = true;
    o.trackingEpoch = epoch;
    o.headPose = head;
    o.rootPose = root;
    return o;
  }

  Controller::Observation Next() {
    seconds += kFrame;
    return Current();
  }

  // Steps for a duration while the head moves at a constant horizontal velocity; returns the last
  // status, and calls each (optional) with every status on the way.
  Controller::Status Walk(Controller& controller, engine::Vector3 velocity, double duration,
                          const std::function<void(const Controller::Status&)>& each = {}) {
    Controller::Status status = controller.Snapshot();
    const int frames = static_cast<int>(duration / kFrame + 0.5);
    for (int i = 0; i < frames; ++i) {
      head.position += velocity * static_cast<float>(kFrame);
      status = controller.Step(Next());
      if (each) each(status);
    }
    return status;
  }

  Controller::Status Stand(Controller& controller, double duration,
                           const std::function<void(const Controller::Status&)>& each = {}) {
    return Walk(controller, engine::Vector3::zero, duration, each);
  }
};

}  // namespace oxu::testing
