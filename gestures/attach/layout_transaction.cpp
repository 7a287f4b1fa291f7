/*
 * Folds the five lease fields into one hash, covering the same fields as operator==, so equal
 * leases hash alike; the multiplications make field order count.
 */
#include "gestures/attach/layout_transaction.h"

#include <functional>

namespace oxu {

std::size_t LayoutTransactionLease::Hash() const noexcept {
  std::size_t h = std::hash<std::uint64_t>{}(id_);
  h = h * 31 + std::hash<std::int32_t>{}(static_cast<std::int32_t>(ownerHand_));
  h = h * 31 + (sourceKey_ ? std::hash<std::string>{}(*sourceKey_) : 0);
  h = h * 31 + std::hash<std::uint64_t>{}(workspaceRevision_);
  h = h * 31 + std::hash<std::uint64_t>{}(calibrationEpoch_);
  return h;
}

}  // namespace oxu
