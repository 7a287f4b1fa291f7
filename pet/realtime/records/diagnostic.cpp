/*
 * Turns a diagnostic into its name by using its value as a table index.
 */
#include "pet/realtime/records/diagnostic.h"

#include <array>

namespace oxu::realtime {

std::string_view DiagnosticName(RealtimeDiagnostic diagnostic) noexcept {
  // Entries must stay in enumeration order: value 6 has to find QueueOverflow.
  static constexpr std::array<std::string_view, 19> names = {
      "None",          "PrivacyGateClosed",     "StaleCallback",    "InvalidConfiguration", "AecNotValidated",
      "InvalidAudioFormat", "QueueOverflow",    "InvalidMessage",   "UnexpectedEvent",      "ConfigurationMismatch",
      "TransportFailure",   "CaptureFailure",   "PlaybackFailure",  "ServiceError",         "ConnectionTimeout",
      "ClockInvalid",       "CapacityReached",  "DuplicateEvent",   "StaleSequence"};
  const auto index = static_cast<std::size_t>(diagnostic);
  // A negative value becomes a huge index in the cast, so it also yields "Unknown".
  return index < names.size() ? names[index] : "Unknown";
}

}  // namespace oxu::realtime
