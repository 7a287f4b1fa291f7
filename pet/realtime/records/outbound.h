#pragma once
// One message for the service, stamped with the epochs current when the session core made it.
#include <cstdint>

#include "pet/realtime/records/capture_lease.h"
#include "pet/realtime/records/text.h"

namespace oxu::realtime {

enum class RealtimeOutboundKind { SessionUpdate = 0, AudioAppend = 1, ResponseCancel = 2 };

class RealtimeOutbound {
 public:
  RealtimeOutbound(RealtimeOutboundKind kind, std::int64_t sessionEpoch, std::int64_t sequence,
                   RealtimeCaptureLease captureLease, Text json)
      : kind_(kind), sessionEpoch_(sessionEpoch), sequence_(sequence), lease_(captureLease), json_(std::move(json)) {}

  [[nodiscard]] RealtimeOutboundKind Kind() const noexcept { return kind_; }
  [[nodiscard]] std::int64_t SessionEpoch() const noexcept { return sessionEpoch_; }
  // 0 for control messages; the capture frame's sequence (at least 1) for an audio append.
  [[nodiscard]] std::int64_t Sequence() const noexcept { return sequence_; }
  [[nodiscard]] RealtimeCaptureLease CaptureLease() const noexcept { return lease_; }
  [[nodiscard]] const Text& Json() const noexcept { return json_; }
  // An audio append's text is the audio itself: its maker wipes it once the message is handed on.
  void WipeJson() noexcept {
    ZeroBytes({reinterpret_cast<std::uint8_t*>(json_.data()), json_.size() * sizeof(char16_t)});
    json_.clear();
  }

 private:
  RealtimeOutboundKind kind_;
  std::int64_t sessionEpoch_;
  std::int64_t sequence_;
  RealtimeCaptureLease lease_;
  Text json_;
};

}  // namespace oxu::realtime
