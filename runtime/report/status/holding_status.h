#pragma once
// A row written while a hand holds a palm-attach transaction.
#include <cstdint>
#include <string>

#include "platform/json/field.h"
#include "runtime/report/status/hand_status.h"

namespace oxu::report {

struct HoldingStatus {
  double seconds = 0;
  std::uint64_t transaction = 0;
  std::string source;
  std::string target;
  std::string phase;
  HandStatus hand;

  OXU_JSON_RECORD(HoldingStatus, seconds, transaction, source, target, phase, hand)
};

}  // namespace oxu::report
