#pragma once
// What the session core drives: the message transport, the microphone switch and the output device.
// Any of these calls may throw; the core treats a throw like a refusal.
#include <cstdint>

#include "pet/realtime/records/capture_lease.h"
#include "pet/realtime/records/outbound.h"
#include "pet/realtime/records/playback_token.h"

namespace oxu::realtime {

class IRealtimeTransport {
 public:
  virtual ~IRealtimeTransport() = default;
  virtual void Open(std::int64_t sessionEpoch) = 0;
  virtual void ApplyCaptureGate(RealtimeCaptureLease lease, bool enabled) = 0;
  virtual bool TrySend(const RealtimeOutbound& message) = 0;
  virtual void Close(std::int64_t sessionEpoch) = 0;
};

class IRealtimeCaptureControl {
 public:
  virtual ~IRealtimeCaptureControl() = default;
  virtual void SetCaptureEnabled(bool enabled, RealtimeCaptureLease lease) = 0;
};

class IRealtimePlaybackControl {
 public:
  virtual ~IRealtimePlaybackControl() = default;
  // Stops all output at once and drops everything buffered for that token.
  virtual void StopAndClear(const RealtimePlaybackToken& invalidatedToken) = 0;
};

}  // namespace oxu::realtime
