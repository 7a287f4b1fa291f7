#pragma once
// Head following: its constants and the status block the session report embeds. Both are copied
// member-wise into the report, in this field order.
#include <cstdint>
#include <string>

#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/vector3.h"
#include "platform/json/engine_types.h"
#include "platform/json/field.h"

namespace oxu {

struct OxuFollowOptions {
  float yawEnterDegrees = 8;
  float yawExitDegrees = 4;
  float pitchEnterDegrees = 6;
  float pitchExitDegrees = 3;
  float maximumPitchDegrees = 15;
  float positionEnterMetres = 0.125F;
  float positionExitMetres = 0.0625F;
  float smoothSeconds = 0.325F;
  float maximumSpeedMetresPerSecond = 2;
  float forwardMetres = 0.48F;
  float downMetres = 0.08F;
  float maximumInteractionDistanceMetres = 1.05F;
  float maximumStepSeconds = 0.1F;
  float movementLayoutSmoothSeconds = 0.35F;

  [[nodiscard]] OxuFollowOptions Snapshot() const { return *this; }

  OXU_JSON_RECORD(OxuFollowOptions, yawEnterDegrees, yawExitDegrees, pitchEnterDegrees, pitchExitDegrees,
                  maximumPitchDegrees, positionEnterMetres, positionExitMetres, smoothSeconds,
                  maximumSpeedMetresPerSecond, forwardMetres, downMetres, maximumInteractionDistanceMetres,
                  maximumStepSeconds, movementLayoutSmoothSeconds)
};

struct OxuFollowStatus {
  bool currentHeadValid = false;
  bool interactionLocked = false;
  bool suspended = false;
  bool yawChasing = false;
  bool pitchChasing = false;
  bool positionChasing = false;
  bool recenterPending = false;
  std::string reason = "not observed";
  engine::Vector3 targetPosition;
  engine::Quaternion targetRotation = engine::Quaternion::identity;
  std::int32_t outOfRangeCancellations = 0;

  [[nodiscard]] OxuFollowStatus Snapshot() const { return *this; }

  OXU_JSON_RECORD(OxuFollowStatus, currentHeadValid, interactionLocked, suspended, yawChasing, pitchChasing,
                  positionChasing, recenterPending, reason, targetPosition, targetRotation,
                  outOfRangeCancellations)
};

}  // namespace oxu
