#pragma once
// The last problem the session core or the gateway transport saw.
#include <string_view>

namespace oxu::realtime {

enum class RealtimeDiagnostic {
  None = 0,
  PrivacyGateClosed = 1,
  StaleCallback = 2,
  InvalidConfiguration = 3,
  AecNotValidated = 4,
  InvalidAudioFormat = 5,
  QueueOverflow = 6,
  InvalidMessage = 7,
  UnexpectedEvent = 8,
  ConfigurationMismatch = 9,
  TransportFailure = 10,
  CaptureFailure = 11,
  PlaybackFailure = 12,
  ServiceError = 13,
  ConnectionTimeout = 14,
  ClockInvalid = 15,
  CapacityReached = 16,
  DuplicateEvent = 17,
  StaleSequence = 18,
};

// The enumeration name ("QueueOverflow"), for reports and test messages.
[[nodiscard]] std::string_view DiagnosticName(RealtimeDiagnostic diagnostic) noexcept;

}  // namespace oxu::realtime
