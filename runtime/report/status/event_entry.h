#pragma once
// An event row: one thing a recogniser, the view or the runtime reported, with copies of the owning
// hand's status and contact when the event has an owner.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/json/field.h"
#include "runtime/report/status/contact_status.h"
#include "runtime/report/status/hand_status.h"

namespace oxu::report {

struct Entry {
  double seconds = 0;
  std::string kind;
  std::string reason;
  std::string source;
  std::string target;
  std::string owner;  // "Left", "Right" or empty
  std::uint64_t transaction = 0;
  std::optional<HandStatus> hand;
  std::optional<ContactStatus> contact;

  OXU_JSON_RECORD(Entry, seconds, kind, reason, source, target, owner, transaction, hand, contact)
};

}  // namespace oxu::report
