// Captured audio: admission into the input queue and forwarding as audio appends.
#include <cstring>

#include "pet/realtime/codec/qwen_realtime_codec.h"
#include "pet/realtime/records/argument_error.h"
#include "pet/realtime/session/session_core.h"

namespace oxu::realtime {
namespace {

// Catches a WAVE file header passed off as raw samples. The size test comes first because the
// comparisons read up to byte 11.
bool LooksLikeWave(std::span<const std::uint8_t> pcm) {
  return pcm.size() >= 12 && std::memcmp(pcm.data(), "RIFF", 4) == 0 && std::memcmp(pcm.data() + 8, "WAVE", 4) == 0;
}

}  // namespace

bool RealtimeSessionCore::TryQueueInput(RealtimeCaptureLease lease, std::int64_t sequence,
                                        std::span<const std::uint8_t> pcm, int sampleRate, int channels) {
  Lock l(lock_);
  // A late frame after a mute is normal, so a closed gate or old lease costs only the frame and
  // the session goes on. Bad formats and overflow below fault it.
  if (!InputGate() || lease != CurrentLease()) {
    diagnostic_ = RealtimeDiagnostic::PrivacyGateClosed;
    return false;
  }
  // Gaps are fine, repeats and reordering are not: after 5, frame 7 is accepted and 6 is then
  // refused.
  if (sequence < 1 || sequence <= lastInputSequence_) {
    diagnostic_ = RealtimeDiagnostic::StaleSequence;
    return false;
  }
  if (pcm.data() == nullptr || pcm.empty() || pcm.size() > MaximumInputFrameBytes || pcm.size() % 2 != 0 ||
      sampleRate != QwenRealtimeCodec::InputSampleRate || channels != QwenRealtimeCodec::Channels || LooksLikeWave(pcm)) {
    StopSession(RealtimeLifecycle::Faulted, RealtimeDiagnostic::InvalidAudioFormat);
    return false;
  }
  // Ten full frames of 3200 bytes fill the queue exactly; one more byte pair faults the session.
  if (inputBytes_ + pcm.size() > MaximumInputBytes) {
    StopSession(RealtimeLifecycle::Faulted, RealtimeDiagnostic::QueueOverflow);
    return false;
  }
  input_.push_back(InputFrame{lease, sequence, std::vector<std::uint8_t>(pcm.begin(), pcm.end())});
  inputBytes_ += pcm.size();
  lastInputSequence_ = sequence;
  return true;
}

int RealtimeSessionCore::PumpInput(int maximumFrames) {
  Lock l(lock_);
  if (maximumFrames < 1 || maximumFrames > 128) ThrowOutOfRange("maximumFrames");
  int sent = 0;
  while (!input_.empty() && sent < maximumFrames) {
    InputFrame frame = std::move(input_.front());
    input_.pop_front();
    // Deducted at once, so inputBytes_ stays the sum of the frames still queued on every path
    // below.
    inputBytes_ -= frame.Pcm.size();
    // Checked again per frame, since gate or lease may have changed after queueing. Dropped frames
    // do not count towards maximumFrames.
    if (!InputGate() || frame.Lease != CurrentLease()) {
      ZeroBytes(frame.Pcm);
      continue;
    }
    bool accepted = false;
    std::optional<RealtimeOutbound> message;
    try {
      message.emplace(RealtimeOutboundKind::AudioAppend, sessionEpoch_, frame.Sequence, CurrentLease(),
                      QwenRealtimeCodec::EncodeAudioAppend(frame.Pcm));
      // The samples are wiped once encoded, before the transport runs; the wipe after the catch
      // covers an encoder that threw.
      ZeroBytes(frame.Pcm);
      accepted = transport_->TrySend(*message);
    } catch (...) {
      accepted = false;
    }
    if (message) message->WipeJson();
    ZeroBytes(frame.Pcm);
    if (!accepted) {
      // Also wipes the frames still waiting. The refused frame is not included in the returned
      // count.
      StopSession(RealtimeLifecycle::Faulted, RealtimeDiagnostic::TransportFailure);
      break;
    }
    ++sent;
  }
  return sent;
}

}  // namespace oxu::realtime
