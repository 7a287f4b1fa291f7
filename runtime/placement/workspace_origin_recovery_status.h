#pragma once
// What origin recovery reports: whether an application recenter is required, the generation it
// must resolve, and what it was told. The session report embeds a snapshot, in this field order.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/vector3.h"
#include "platform/json/engine_types.h"
#include "platform/json/field.h"

namespace oxu {

namespace origin_recovery_reason {
inline constexpr std::string_view kNoOriginChange = "no origin change observed";
inline constexpr std::string_view kPendingWithPose = "origin change pending; application recenter required";
inline constexpr std::string_view kPendingWithoutPose =
    "origin change has no reliable mapping pose; application recenter required";
inline constexpr std::string_view kSystemRecenter = "system recenter observed; application recenter required";
inline constexpr std::string_view kSystemRecenterUnversioned =
    "system recenter observed with unversioned count; application recenter required";
inline constexpr std::string_view kManualResolved = "explicit application recenter completed";
inline constexpr std::string_view kInitialResolved =
    "fresh empty-workspace initial calibration references accepted; no origin mapping";
}  // namespace origin_recovery_reason

struct OxuWorkspaceOriginRecoveryStatus {
  static constexpr std::string_view kStrategy =
      "explicit valid-head application recenter; automatic origin mapping unavailable";

  bool requiresManualRecovery = false;
  bool headValid = false;
  bool pendingPoseValid = false;
  std::uint64_t generation = 0;
  std::uint64_t lastResolvedGeneration = 0;
  std::int32_t originType = -1;
  std::int32_t lastPositiveRecenterCount = -1;
  std::int32_t pendingNotifications = 0;
  std::int32_t recenterNotifications = 0;
  std::int32_t duplicateRecenterNotifications = 0;
  std::int32_t invalidPendingPoses = 0;
  std::int32_t manualRecoveries = 0;
  std::int32_t rejectedManualRecoveries = 0;
  std::int32_t freshInitialReferences = 0;
  std::int32_t rejectedInitialReferences = 0;
  engine::Vector3 pendingPosition;
  engine::Quaternion pendingRotation = engine::Quaternion::identity;
  std::string reason{origin_recovery_reason::kNoOriginChange};
  std::string strategy{kStrategy};

  OXU_JSON_RECORD(OxuWorkspaceOriginRecoveryStatus, requiresManualRecovery, headValid, pendingPoseValid, generation,
                  lastResolvedGeneration, originType, lastPositiveRecenterCount, pendingNotifications,
                  recenterNotifications, duplicateRecenterNotifications, invalidPendingPoses, manualRecoveries,
                  rejectedManualRecoveries, freshInitialReferences, rejectedInitialReferences, pendingPosition,
                  pendingRotation, reason, strategy)
};

}  // namespace oxu
