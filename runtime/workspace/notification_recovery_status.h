#pragma once
// The report block of recovery input in the notification area: who holds the recenter button,
// under which input generation, and what the user did with it.
#include <cstdint>
#include <string>

#include "platform/json/field.h"

namespace oxu {

struct OxuNotificationRecoveryStatus {
  bool pending = false;               // filled from the origin recovery at save time
  std::uint64_t inputGeneration = 0;  // copied at save time
  std::int32_t owner = -1;            // copied at save time
  std::int32_t activated = 0;
  std::int32_t cancelled = 0;
  std::string route = "notification-area";
  std::string reason = "no recovery pending";

  [[nodiscard]] OxuNotificationRecoveryStatus Snapshot() const { return *this; }

  OXU_JSON_RECORD(OxuNotificationRecoveryStatus, pending, inputGeneration, owner, activated, cancelled, route, reason)
};

}  // namespace oxu
