#pragma once
// Decides, in the follow mode, whether the workspace may follow the head. It follows only while
// the headset translates horizontally by more than head rotation and noise explain, confirms
// starts from speed, duration and displacement, and after 3 s of standing still holds a residence
// until a fresh movement. After any break in the observations it waits for fresh movement.
// Engine-free; time comes only from the observations.
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <string_view>

#include "platform/engine/math/pose.h"
#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/vector3.h"
#include "runtime/placement/workspace_movement_observation.h"
#include "runtime/placement/workspace_movement_options.h"
#include "runtime/placement/workspace_movement_status.h"

namespace oxu {

class OxuWorkspaceMovementController {
 public:
  using Options = OxuWorkspaceMovementOptions;
  using Observation = OxuWorkspaceMovementObservation;
  using Sample = OxuWorkspaceMovementSample;
  using Status = OxuWorkspaceMovementStatus;

  // No options means the defaults. Throws ArgumentException on invalid options.
  explicit OxuWorkspaceMovementController(const std::optional<Options>& options = std::nullopt);

  // The status is the controller's own, valid until its next change; copy it to keep it.
  const Status& Step(const Observation& observation);
  // For callers that only know the frame's delta: both times come from the controller's own clock.
  const Status& Step(bool following, bool currentPoseAvailable, const engine::Pose& rootPose, bool focused, bool paused,
              bool systemBlocked, bool originRecoveryPending, double deltaSeconds,
              const engine::Vector3& headPosition, const engine::Quaternion& headRotation,
              std::uint64_t trackingEpoch);

  // Refuses following until fresh movement; an empty reason reads "EXTERNAL_SUSPENSION".
  void Suspend(std::string_view reason = {});
  // Forgets the selection, the evidence and the residence; an empty reason reads "EXPLICIT_RESET".
  void Reset(std::string_view reason = {});
  void AdvanceGeneration();
  void BeginObservation();

  [[nodiscard]] bool Movement() const { return status_.moving; }
  [[nodiscard]] bool Residence() const { return status_.dwelling; }
  [[nodiscard]] bool AllowFollowing() const { return status_.allowFollowing; }
  [[nodiscard]] Status Snapshot() const { return status_; }
  [[nodiscard]] Options OptionsSnapshot() const { return options_; }

  // Finite components and a rotation within 0.01 of unit squared length (inclusive).
  [[nodiscard]] static bool Valid(const engine::Pose& pose);

 private:
  static constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

  [[nodiscard]] std::optional<std::string_view> InvalidReason(const Observation& observation) const;
  [[nodiscard]] float RotationAllowance(const Sample& current, const Sample& anchor) const;
  [[nodiscard]] float IndependentTranslation(const Sample& current, const Sample& anchor) const;
  void ClearCandidate();
  void ClearEvidence();
  void Invalidate(std::string_view reason);
  void UpdatePermission();
  // False when the sample is refused (after invalidating).
  bool Append(const Sample& sample);
  [[nodiscard]] const Sample& VelocityBase(double now) const;
  void ConsiderStart(const Sample& current, bool strongStart, float independentSpeed, float anchoredTranslation);
  void ObserveStop(const Sample& current, bool strongStart, const engine::Pose& rootPose);

  Options options_;
  Status status_;
  std::deque<Sample> samples_;
  std::deque<Sample> stopSamples_;
  bool selected_ = false;
  bool selectedKnown_ = false;
  bool resumeRequiresMovement_ = false;
  bool epochKnown_ = false;
  std::uint64_t trackingEpoch_ = 0;
  double lastWallSeconds_ = kNone;
  double convenienceSeconds_ = 0;
  double candidateStarted_ = kNone;
  double stoppedStarted_ = kNone;
  double stopEvidenceStarted_ = kNone;
  Sample candidateAnchor_;
  Sample stoppedAnchor_;
};

}  // namespace oxu
