#pragma once
// The layout transaction that palm attach opens: its phases, the lease that names it and the
// read-only copy of its state handed to callers.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "gestures/common/gesture_hand.h"

namespace oxu {

enum class LayoutTransactionPhase : std::int32_t { AttachTiming = 0, Holding = 1, TargetPreview = 2, Frozen = 3 };

// Immutable. Value equality compares all five fields; the arbiter itself only ever trusts the very
// lease object it handed out, so an equal copy is not a valid lease.
class LayoutTransactionLease {
 public:
  LayoutTransactionLease(std::uint64_t id, GestureHand ownerHand, std::optional<std::string> sourceKey,
                         std::uint64_t workspaceRevision, std::uint64_t calibrationEpoch)
      : id_(id),
        ownerHand_(ownerHand),
        sourceKey_(std::move(sourceKey)),
        workspaceRevision_(workspaceRevision),
        calibrationEpoch_(calibrationEpoch) {}

  [[nodiscard]] std::uint64_t Id() const noexcept { return id_; }
  [[nodiscard]] GestureHand OwnerHand() const noexcept { return ownerHand_; }
  [[nodiscard]] const std::optional<std::string>& SourceKey() const noexcept { return sourceKey_; }
  [[nodiscard]] std::uint64_t WorkspaceRevision() const noexcept { return workspaceRevision_; }
  [[nodiscard]] std::uint64_t CalibrationEpoch() const noexcept { return calibrationEpoch_; }

  // ((((h(Id)*31 + h(Owner))*31 + h(Source))*31 + h(Revision))*31 + h(Epoch)), an absent key as 0.
  [[nodiscard]] std::size_t Hash() const noexcept;

  friend bool operator==(const LayoutTransactionLease&, const LayoutTransactionLease&) = default;

 private:
  std::uint64_t id_;
  GestureHand ownerHand_;
  std::optional<std::string> sourceKey_;
  std::uint64_t workspaceRevision_;
  std::uint64_t calibrationEpoch_;
};

using LayoutLeasePtr = std::shared_ptr<const LayoutTransactionLease>;

struct LayoutTransactionSnapshot {
  LayoutLeasePtr Lease;
  LayoutTransactionPhase Phase = LayoutTransactionPhase::AttachTiming;
  std::optional<LayoutTransactionPhase> FrozenFromPhase;  // only while frozen
  std::optional<std::string> TargetKey;
  double LastTransitionSeconds = 0.0;
  std::optional<double> FreezeDeadlineSeconds;  // only while frozen
};

}  // namespace oxu

template <>
struct std::hash<oxu::LayoutTransactionLease> {
  std::size_t operator()(const oxu::LayoutTransactionLease& lease) const noexcept { return lease.Hash(); }
};
