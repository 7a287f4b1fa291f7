#pragma once
// The capture control between the host's processed microphone and the session core: it starts and
// stops the device under the core's leases, numbers accepted frames and wipes every submitted buffer.
#include <cstdint>
#include <span>
#include <thread>

#include "pet/realtime/host/processed_capture_device.h"
#include "pet/realtime/session/collaborators.h"

namespace oxu::realtime {

class RealtimeSessionCore;

class RealtimeProcessedCapture final : public IRealtimeCaptureControl {
 public:
  static constexpr char OwnerThreadRequired[] = "CAPTURE_OWNER_THREAD_REQUIRED";

  // The creating thread becomes the owner. Throws a null-argument error naming "device".
  explicit RealtimeProcessedCapture(IRealtimeProcessedCaptureDevice* device);

  // Owner thread only; "Capture already bound" when bound or enabled.
  void Bind(RealtimeSessionCore* session);
  void SetCaptureEnabled(bool value, RealtimeCaptureLease newLease) override;
  // Frames from the device. Anything but an owner-thread call under the current lease while enabled
  // and bound returns false. The buffer is zeroed before returning in every case.
  bool SubmitProcessedPcm(RealtimeCaptureLease callbackLease, std::span<std::uint8_t> pcm);

  [[nodiscard]] bool Enabled() const noexcept { return enabled_; }
  [[nodiscard]] RealtimeCaptureLease Lease() const noexcept { return lease_; }

 private:
  void RequireOwner() const;

  const std::thread::id ownerThread_;
  IRealtimeProcessedCaptureDevice* device_;
  RealtimeSessionCore* core_ = nullptr;
  RealtimeCaptureLease lease_;
  std::int64_t sequence_ = 0;
  bool enabled_ = false;
};

}  // namespace oxu::realtime
