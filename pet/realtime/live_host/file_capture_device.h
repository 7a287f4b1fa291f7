#pragma once
// The processed capture device over a recording: started under a lease, it hands its frames to the
// capture control when the host polls it on the control's owner thread.
#include "pet/realtime/host/clock.h"
#include "pet/realtime/host/processed_capture_device.h"
#include "pet/realtime/session/processed_capture.h"
#include "platform/audio_capture/pcm_file_capture.h"

namespace oxu::realtime {

class RealtimeFileCaptureDevice final : public IRealtimeProcessedCaptureDevice {
 public:
  RealtimeFileCaptureDevice(capture::PcmFileCapture& recording, IRealtimeClock& clock)
      : recording_(recording), clock_(clock) {}

  // The control that frames go to; set once it exists (it is built over this device).
  void Attach(RealtimeProcessedCapture* control) noexcept { control_ = control; }

  void Start(RealtimeCaptureLease lease) override {
    lease_ = lease;
    recording_.Start(clock_.Seconds());
  }
  void StopAndDiscard() override { recording_.Stop(); }

  // Delivers the frames that are due; returns how many the control accepted.
  int Poll() {
    if (control_ == nullptr) return 0;
    int accepted = 0;
    recording_.Poll(clock_.Seconds(), [&](std::span<std::uint8_t> frame) {
      if (control_->SubmitProcessedPcm(lease_, frame)) ++accepted;
    });
    return accepted;
  }

 private:
  capture::PcmFileCapture& recording_;
  IRealtimeClock& clock_;
  RealtimeProcessedCapture* control_ = nullptr;
  RealtimeCaptureLease lease_;
};

}  // namespace oxu::realtime
