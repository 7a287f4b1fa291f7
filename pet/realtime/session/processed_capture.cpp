/*
 * Switches the host's microphone on and off and passes its frames to the session core.
 * SetCaptureEnabled records the lease and restarts numbering; SubmitProcessedPcm admits only
 * frames carrying that lease and hands them on with a rising sequence number. Bind must come
 * before the first enabling call.
 */
#include "pet/realtime/session/processed_capture.h"

#include "pet/realtime/codec/qwen_realtime_codec.h"
#include "pet/realtime/records/argument_error.h"
#include "pet/realtime/session/session_core.h"

namespace oxu::realtime {
namespace {

// Wipes in the destructor, so early returns and exceptions are covered too.
class ZeroOnExit {
 public:
  explicit ZeroOnExit(std::span<std::uint8_t> bytes) : bytes_(bytes) {}
  ~ZeroOnExit() { ZeroBytes(bytes_); }
  ZeroOnExit(const ZeroOnExit&) = delete;
  ZeroOnExit& operator=(const ZeroOnExit&) = delete;

 private:
  std::span<std::uint8_t> bytes_;
};

}  // namespace

RealtimeProcessedCapture::RealtimeProcessedCapture(IRealtimeProcessedCaptureDevice* device)
    : ownerThread_(std::this_thread::get_id()), device_(device) {
  if (device == nullptr) ThrowNull("device");
}

void RealtimeProcessedCapture::RequireOwner() const {
  if (std::this_thread::get_id() != ownerThread_) throw engine::InvalidOperationException(OwnerThreadRequired);
}

void RealtimeProcessedCapture::Bind(RealtimeSessionCore* session) {
  RequireOwner();
  if (core_ != nullptr || enabled_) throw engine::InvalidOperationException("Capture already bound");
  if (session == nullptr) ThrowNull("session");
  core_ = session;
}

void RealtimeProcessedCapture::SetCaptureEnabled(bool value, RealtimeCaptureLease newLease) {
  RequireOwner();
  // Disabled before the device is touched, so frames it delivers while stopping are refused. If
  // Start throws, capture stays disabled.
  enabled_ = false;
  lease_ = newLease;
  sequence_ = 0;
  device_->StopAndDiscard();
  if (!value) return;
  if (core_ == nullptr) throw engine::InvalidOperationException("Bind capture before Start");
  device_->Start(newLease);
  enabled_ = true;
}

bool RealtimeProcessedCapture::SubmitProcessedPcm(RealtimeCaptureLease callbackLease, std::span<std::uint8_t> pcm) {
  ZeroOnExit wipe(pcm);
  if (std::this_thread::get_id() != ownerThread_ || !enabled_ || core_ == nullptr || callbackLease != lease_) {
    return false;
  }
  // Counted even if the core then refuses the frame; the core accepts gaps but no repeats.
  ++sequence_;
  return core_->TryQueueInput(lease_, sequence_, pcm, QwenRealtimeCodec::InputSampleRate, QwenRealtimeCodec::Channels);
}

}  // namespace oxu::realtime
