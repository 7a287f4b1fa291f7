#pragma once
// The stamp of one period during which the microphone may feed one session.
#include <cstdint>

namespace oxu::realtime {

struct RealtimeCaptureLease {
  std::int64_t SessionEpoch = 0;
  std::int64_t CaptureEpoch = 0;

  friend bool operator==(const RealtimeCaptureLease&, const RealtimeCaptureLease&) = default;
};

}  // namespace oxu::realtime
