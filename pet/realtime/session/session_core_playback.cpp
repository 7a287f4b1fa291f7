// Reply audio: barge-in from the host, cancels, hand-over to the device and the device's reports.
#include <algorithm>
#include <cmath>

#include "pet/realtime/codec/qwen_realtime_codec.h"
#include "pet/realtime/records/argument_error.h"
#include "pet/realtime/session/session_core.h"

namespace oxu::realtime {

// Derives the playback phase from the device flags, the ring and generationDone_, so it runs after
// each of them changes. With the ring empty, pending device audio gives AwaitingDeviceDrain; once
// that is gone, the phase is Completed if generation is done and Buffering if more may come.
void RealtimeSessionCore::RunCompletionRule() {
  if (!playbackToken_.NamesResponse()) return;
  if (devicePlaying_) {
    playbackPhase_ = RealtimePlaybackPhase::Playing;
    return;
  }
  mouthRms_ = 0.0f;
  if (!devicePending_ && output_.Count() == 0) {
    if (generationDone_) {
      playbackPhase_ = RealtimePlaybackPhase::Completed;
      // Retires the finished reply's token, so further reads yield silence and further reports are
      // refused.
      ++playbackEpoch_;
      playbackToken_ = RealtimePlaybackToken{sessionEpoch_, playbackEpoch_, std::nullopt};
    } else {
      playbackPhase_ = RealtimePlaybackPhase::Buffering;
    }
    return;
  }
  playbackPhase_ = devicePending_ ? RealtimePlaybackPhase::AwaitingDeviceDrain : RealtimePlaybackPhase::Buffering;
}

bool RealtimeSessionCore::ProcessedLocalSpeechStarted(RealtimeCaptureLease lease) {
  Lock l(lock_);
  if (!InputGate() || lease != CurrentLease() || !aec_ || !aec_->CanUse(usage_)) return false;
  BargeIn();
  return true;
}

bool RealtimeSessionCore::TryCancelResponse(const RealtimePlaybackToken& expected) {
  Lock l(lock_);
  if (!InputGate() || expected != playbackToken_ || !responseId_ || generationDone_ || cancelSent_) return false;
  // Playback stops before the cancel is sent, so the user hears silence at once even if the
  // transport then refuses it.
  cancelSent_ = true;
  if (!StopPlayback()) {
    StopSession(RealtimeLifecycle::Faulted, RealtimeDiagnostic::PlaybackFailure);
    return false;
  }
  SendControl(RealtimeOutboundKind::ResponseCancel, QwenRealtimeCodec::EncodeResponseCancel());
  // SendControl returns nothing; a failed send shows up as a lifecycle other than Active.
  return lifecycle_ == RealtimeLifecycle::Active;
}

// Fills the device's buffer from the ring. A stale token gets zeros and submission 0, so an
// outdated reader plays silence instead of old memory.
int RealtimeSessionCore::ReadPlayback(const RealtimePlaybackToken& token, std::span<float> destination, int offset,
                                      int count, std::int64_t& submissionSequence) {
  Lock l(lock_);
  submissionSequence = 0;
  if (destination.data() == nullptr) ThrowOutOfRange("destination");
  if (offset < 0) ThrowOutOfRange("offset");
  // The negative test comes first, and the sum is taken in size_t, so large int values cannot
  // overflow it.
  if (count < 0 || static_cast<std::size_t>(offset) + static_cast<std::size_t>(count) > destination.size()) {
    ThrowOutOfRange("count");
  }
  if (token != playbackToken_ || !token.NamesResponse()) {
    ZeroFloats(destination.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count)));
    return 0;
  }
  const int read = output_.Read(destination, offset, count);
  if (read > 0) {
    devicePending_ = true;
    // Counts only reads that delivered samples; the device quotes this number back in its reports.
    ++playbackSubmissionSequence_;
  }
  submissionSequence = playbackSubmissionSequence_;
  RunCompletionRule();
  return read;
}

bool RealtimeSessionCore::ObservePlayback(const RealtimePlaybackToken& token, std::int64_t throughSubmissionSequence,
                                          std::int64_t observationSequence, bool isActuallyPlaying,
                                          bool hasPendingDeviceAudio, float dedicatedSourceRms) {
  Lock l(lock_);
  // A report must cover the latest submission: after two reads, one through submission 1 is
  // refused, because it says nothing about the newer audio. Observation numbers must rise, which
  // drops reordered reports.
  if (token != playbackToken_ || !token.NamesResponse() || throughSubmissionSequence != playbackSubmissionSequence_ ||
      observationSequence <= lastPlaybackObservation_) {
    return false;
  }
  lastPlaybackObservation_ = observationSequence;
  devicePending_ = hasPendingDeviceAudio;
  // Playing is believed only after samples were handed over under this token.
  devicePlaying_ = isActuallyPlaying && playbackSubmissionSequence_ > 0;
  // The finite test precedes the clamp because std::clamp would pass NaN through; a level of 1.7
  // becomes 1.0.
  mouthRms_ = devicePlaying_ && std::isfinite(dedicatedSourceRms) ? std::clamp(dedicatedSourceRms, 0.0f, 1.0f) : 0.0f;
  RunCompletionRule();
  return true;
}

}  // namespace oxu::realtime
