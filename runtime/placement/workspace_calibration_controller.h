#pragma once
// Decides when the workspace may be placed: the head holds still until its pose becomes the
// reference, the root settles on the target derived from it, then both open hands rest in front of
// the chest for a hold time. Engine-free; time comes only from the observations.
#include <limits>
#include <optional>
#include <string_view>

#include "platform/engine/math/pose.h"
#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/vector3.h"
#include "runtime/placement/workspace_calibration_observation.h"
#include "runtime/placement/workspace_calibration_options.h"
#include "runtime/placement/workspace_calibration_status.h"

namespace oxu {

class OxuWorkspaceCalibrationController {
 public:
  using Options = OxuWorkspaceCalibrationOptions;
  using Hand = OxuWorkspaceCalibrationHand;
  using Observation = OxuWorkspaceCalibrationObservation;
  using HandStatus = OxuWorkspaceCalibrationHandStatus;
  using Status = OxuWorkspaceCalibrationStatus;

  static constexpr float DefaultRootForwardMetres = 0.48F;
  static constexpr float DefaultRootDownMetres = 0.08F;

  // No options means the defaults. Throws ArgumentException on invalid options.
  explicit OxuWorkspaceCalibrationController(const std::optional<Options>& options = std::nullopt);

  // The status after the step; valid until the next call that changes the controller.
  const Status& Step(const Observation& observation);
  // Drops progress that needs continuous input; keeps the reference and the counters. Ignored once
  // completed.
  void Suspend(std::string_view reason);
  // Back to a fresh preparation; forgets the reference and the completion.
  void Reset(std::string_view reason);

  [[nodiscard]] Status Snapshot() const { return status_; }
  [[nodiscard]] Options OptionsSnapshot() const { return options_; }

  // Whether a palm lies strictly inside the chest box in front of the head's yaw frame.
  [[nodiscard]] bool InChest(const engine::Vector3& palm, const engine::Pose& head) const;

  // Where a panel sits in front of a head: forward along its heading (tilted down by a positive
  // pitch) and then straight down. Throws ArgumentException on an invalid pose or option.
  [[nodiscard]] static engine::Vector3 ComfortableRootPosition(const engine::Pose& head, float forwardMetres,
                                                               float downMetres, float pitchDegrees);

  // Finite components and a rotation within 0.01 of unit squared length.
  [[nodiscard]] static bool Valid(const engine::Pose& pose);
  [[nodiscard]] static float Yaw(const engine::Quaternion& rotation);
  [[nodiscard]] static bool Finite(const engine::Vector3& value);
  [[nodiscard]] static bool Finite(double value);
  [[nodiscard]] static bool Eligible(const HandStatus& hand);

 private:
  static constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

  [[nodiscard]] std::optional<std::string_view> InvalidReason(const Observation& observation) const;
  // Writes the hand's status over `out`, every field set, so that its strings keep their storage.
  void Describe(const Hand& hand, const engine::Pose& head, HandStatus& out) const;
  void ClearCandidate();
  void AcceptReference(const engine::Pose& head);
  void UpdateGuides(const engine::Pose& head);
  // False when the hands are not ready, after the status says why.
  bool EvaluateHands(const Observation& observation);
  void Hold(const Observation& observation);
  void Complete(const Observation& observation);

  Options options_;
  Status status_;
  double lastWall_ = kNone;
  double lastPose_ = kNone;
  double preparationStarted_ = kNone;
  double candidateStarted_ = kNone;
  engine::Pose preparationHead_;
  engine::Vector3 leftAnchor_;
  engine::Vector3 rightAnchor_;
  std::uint64_t trackingEpoch_ = 0;
  bool epochKnown_ = false;
};

}  // namespace oxu
