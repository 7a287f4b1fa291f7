#pragma once
// One validated message from the speech service, and the outcome of decoding it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pet/realtime/codec/json_value.h"
#include "pet/realtime/records/text.h"

namespace oxu::realtime {

struct QwenRealtimeEvent {
  Text Type;
  Text EventId;
  std::optional<Text> SessionId;
  std::optional<Text> ResponseId;
  std::optional<Text> ItemId;
  std::optional<Text> Status;
  std::optional<Text> Reason;
  std::optional<std::int64_t> AudioTimestampMs;
  // Decoded PCM16 of an audio delta; its holder zeroes it once the samples are handed on.
  std::vector<std::uint8_t> Audio;
  std::optional<Text> ErrorType;
  std::optional<Text> ErrorCode;
  std::optional<Text> ErrorMessage;
  std::optional<Text> ErrorParam;
  std::optional<Text> ErrorEventId;
  // The whole "session" object of session events, for the confirmation check.
  std::shared_ptr<const JsonValue> Session;
};

enum class QwenRealtimeDecodeStatus { Invalid = 0, Ignored = 1, Accepted = 2 };

struct QwenRealtimeDecodeResult {
  QwenRealtimeDecodeStatus Status = QwenRealtimeDecodeStatus::Invalid;
  std::optional<QwenRealtimeEvent> Event;  // only when Accepted
  std::optional<std::string> Error;        // the reason when Invalid, "Unknown event type." when Ignored
};

}  // namespace oxu::realtime
