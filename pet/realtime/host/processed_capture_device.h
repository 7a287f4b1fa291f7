#pragma once
// Host-supplied microphone: echo-cancelled 16000 Hz mono PCM16 frames of 1 to 3200 bytes (20 ms,
// 640 bytes recommended), delivered to the capture control on its owner thread under the lease the
// device was started with.
#include "pet/realtime/records/capture_lease.h"

namespace oxu::realtime {

class IRealtimeProcessedCaptureDevice {
 public:
  virtual ~IRealtimeProcessedCaptureDevice() = default;
  virtual void Start(RealtimeCaptureLease lease) = 0;
  // Stops delivering and throws away anything captured and not yet delivered; nothing is delivered
  // after it returns.
  virtual void StopAndDiscard() = 0;
};

}  // namespace oxu::realtime
