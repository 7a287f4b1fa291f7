#pragma once
// Records that the tracking origin changed under the workspace (a pending origin change or a
// system recenter) and then demands an explicit application recenter for that generation. A
// workspace that never completed calibration may instead resolve it once per run with its first
// fresh calibration. Engine-free; driven only by its callers.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/engine/math/pose.h"
#include "runtime/placement/workspace_origin_recovery_status.h"

namespace oxu {

class OxuWorkspaceOriginRecovery {
 public:
  using Status = OxuWorkspaceOriginRecoveryStatus;

  // Returns whether recovery newly became required.
  bool NotifyPending(std::int32_t originType, const std::optional<engine::Pose>& newOriginInPreviousSpace);
  // Returns whether recovery newly became required; a repeated positive count changes nothing.
  bool NotifySystemRecenter(std::int32_t recenterCount);
  void ObserveHeadValidity(bool valid);
  bool ResolveManual(bool validHead, std::uint64_t expectedGeneration);
  bool ResolveInitialCalibration(bool validHead, bool neverCompleted, bool workspaceEmpty,
                                 std::uint64_t expectedGeneration);

  [[nodiscard]] bool RequiresManualRecovery() const { return status_.requiresManualRecovery; }
  [[nodiscard]] std::uint64_t Generation() const { return status_.generation; }
  [[nodiscard]] Status Snapshot() const { return status_; }

 private:
  bool RequireManual(std::string_view reason);

  Status status_;
};

}  // namespace oxu
