#include "runtime/placement/workspace_origin_recovery.h"

#include <string>

#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/vector3.h"
#include "runtime/placement/placement_geometry.h"
#include "platform/engine/base/saturating.h"

namespace oxu {

namespace reason = origin_recovery_reason;

bool OxuWorkspaceOriginRecovery::RequireManual(std::string_view why) {
  status_.reason = std::string(why);
  if (status_.requiresManualRecovery) {
    return false;
  }
  status_.requiresManualRecovery = true;
  engine::SaturatingIncrement(status_.generation);
  return true;
}

bool OxuWorkspaceOriginRecovery::NotifyPending(std::int32_t originType,
                                               const std::optional<engine::Pose>& newOriginInPreviousSpace) {
  engine::SaturatingIncrement(status_.pendingNotifications);
  status_.originType = originType;
  const bool valid = newOriginInPreviousSpace.has_value() && placement::IsValidPose(*newOriginInPreviousSpace);
  status_.pendingPoseValid = valid;
  status_.pendingPosition = valid ? newOriginInPreviousSpace->position : engine::Vector3::zero;
  status_.pendingRotation = valid ? newOriginInPreviousSpace->rotation : engine::Quaternion::identity;
  if (!valid) {
    engine::SaturatingIncrement(status_.invalidPendingPoses);
  }
  return RequireManual(valid ? reason::kPendingWithPose : reason::kPendingWithoutPose);
}

bool OxuWorkspaceOriginRecovery::NotifySystemRecenter(std::int32_t recenterCount) {
  engine::SaturatingIncrement(status_.recenterNotifications);
  if (recenterCount > 0) {
    if (recenterCount == status_.lastPositiveRecenterCount) {
      engine::SaturatingIncrement(status_.duplicateRecenterNotifications);
      return false;
    }
    status_.lastPositiveRecenterCount = recenterCount;
    return RequireManual(reason::kSystemRecenter);
  }
  return RequireManual(reason::kSystemRecenterUnversioned);
}

void OxuWorkspaceOriginRecovery::ObserveHeadValidity(bool valid) { status_.headValid = valid; }

bool OxuWorkspaceOriginRecovery::ResolveManual(bool validHead, std::uint64_t expectedGeneration) {
  status_.headValid = validHead;
  if (!validHead || !status_.requiresManualRecovery || expectedGeneration != status_.generation) {
    engine::SaturatingIncrement(status_.rejectedManualRecoveries);
    return false;
  }
  status_.requiresManualRecovery = false;
  status_.lastResolvedGeneration = expectedGeneration;
  engine::SaturatingIncrement(status_.manualRecoveries);
  status_.reason = reason::kManualResolved;
  return true;
}

bool OxuWorkspaceOriginRecovery::ResolveInitialCalibration(bool validHead, bool neverCompleted, bool workspaceEmpty,
                                                           std::uint64_t expectedGeneration) {
  status_.headValid = validHead;
  if (!neverCompleted || !workspaceEmpty || !validHead || !status_.requiresManualRecovery ||
      expectedGeneration != status_.generation || status_.freshInitialReferences != 0) {
    engine::SaturatingIncrement(status_.rejectedInitialReferences);
    return false;
  }
  status_.requiresManualRecovery = false;
  status_.freshInitialReferences = 1;
  status_.lastResolvedGeneration = expectedGeneration;
  status_.reason = reason::kInitialResolved;
  return true;
}

}  // namespace oxu
