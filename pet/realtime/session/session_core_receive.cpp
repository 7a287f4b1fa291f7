// Messages from the service: staleness, decoding, duplicate identifiers and the per-type handling.
#include "pet/realtime/codec/qwen_realtime_codec.h"
#include "pet/realtime/session/session_core.h"

namespace oxu::realtime {

// True when input is accepted and the id names the reply now playing. A missing id gives false.
// The playback token must also carry this session epoch and the same id, so events for an earlier
// reply or session change nothing in Handle.
bool RealtimeSessionCore::CurrentResponse(const std::optional<Text>& responseId) const noexcept {
  return InputGate() && responseId && responseId_ && *responseId_ == *responseId &&
         playbackToken_.SessionEpoch == sessionEpoch_ && playbackToken_.ResponseId == responseId;
}

void RealtimeSessionCore::Receive(std::int64_t epoch, TextView json) {
  Lock l(lock_);
  // The epoch is compared before decoding, so a late message from a previous session cannot fault
  // the current one.
  if (epoch != sessionEpoch_ || !started_) {
    diagnostic_ = RealtimeDiagnostic::StaleCallback;
    return;
  }
  QwenRealtimeDecodeResult decoded = QwenRealtimeCodec::Decode(json);
  if (decoded.Status == QwenRealtimeDecodeStatus::Invalid) {
    StopSession(RealtimeLifecycle::Faulted, RealtimeDiagnostic::InvalidMessage);
    return;
  }
  if (decoded.Status == QwenRealtimeDecodeStatus::Ignored) {
    diagnostic_ = RealtimeDiagnostic::UnexpectedEvent;
    return;
  }
  QwenRealtimeEvent& event = *decoded.Event;
  if (events_.contains(event.EventId)) {
    diagnostic_ = RealtimeDiagnostic::DuplicateEvent;
  } else if (events_.size() >= MaximumEvents) {
    StopSession(RealtimeLifecycle::Faulted, RealtimeDiagnostic::CapacityReached);
  } else {
    // The id is recorded before handling, so a repeat is dropped even when the first copy had no
    // effect. At MaximumEvents the session faults rather than forgetting old ids, which would let
    // repeats through.
    events_.insert(event.EventId);
    Handle(event);
  }
  // Runs for duplicates and on the capacity fault too, so decoded audio is not left in memory on
  // those paths.
  ZeroBytes(event.Audio);
}

void RealtimeSessionCore::Handle(QwenRealtimeEvent& event) {
  const Text& type = event.Type;
  if (type == u"error") {
    StopSession(RealtimeLifecycle::Faulted, RealtimeDiagnostic::ServiceError);
  } else if (type == u"session.created") {
    if (created_ || lifecycle_ != RealtimeLifecycle::Connecting) return;
    serverSessionId_ = event.SessionId;
    created_ = configurationSent_ = true;
    SendControl(RealtimeOutboundKind::SessionUpdate, sessionUpdateJson_);
  } else if (type == u"session.updated") {
    if (created_ && configurationSent_) OnSessionUpdated(event);
  } else if (type == u"response.created") {
    if (InputGate() && !responses_.contains(*event.ResponseId)) OnResponseCreated(*event.ResponseId);
  } else if (type == u"response.audio.delta") {
    // Audio that arrives after either end event of the reply is dropped.
    if (!CurrentResponse(event.ResponseId) || generationDone_ || audioDone_) return;
    const bool written = output_.TryWritePcm16(event.Audio);
    ZeroBytes(event.Audio);
    if (!written) {
      // A chunk that does not fit faults the session instead of leaving a gap in the speech.
      StopSession(RealtimeLifecycle::Faulted, RealtimeDiagnostic::QueueOverflow);
    } else if (!devicePlaying_) {
      playbackPhase_ = RealtimePlaybackPhase::Buffering;
    }
  } else if (type == u"response.audio.done") {
    if (!CurrentResponse(event.ResponseId)) return;
    // The two end events set separate flags and each runs the completion rule, so neither order of
    // arrival is assumed.
    audioDone_ = true;
    RunCompletionRule();
  } else if (type == u"response.done") {
    if (!CurrentResponse(event.ResponseId)) return;
    if (event.Status == u"completed") {
      generationDone_ = true;
      RunCompletionRule();
    } else {
      StopPlaybackOrFault();
    }
  } else if (type == u"input_audio_buffer.speech_started") {
    if (InputGate()) BargeIn();
  } else if (type == u"input_audio_buffer.speech_stopped") {
    // Clears the flag and nothing more. A reply created while the user spoke stays silent: its id
    // is in responses_ but was not made current, so its audio fails CurrentResponse.
    if (InputGate()) userSpeaking_ = false;
  }
}

void RealtimeSessionCore::OnSessionUpdated(const QwenRealtimeEvent& event) {
  std::string error;
  // Checked before the configured_ test, so a later update that does not match faults a session
  // already active.
  if (event.SessionId != serverSessionId_ ||
      !QwenRealtimeCodec::ValidateSessionConfiguration(&event, voice_->VoiceId, instructions_, error, VadThreshold,
                                                       SilenceDurationMs)) {
    StopSession(RealtimeLifecycle::Faulted, RealtimeDiagnostic::ConfigurationMismatch);
    return;
  }
  if (configured_ || lifecycle_ != RealtimeLifecycle::Connecting) return;
  configured_ = true;
  lifecycle_ = RealtimeLifecycle::Active;
  captureEnabled_ = true;
  const RealtimeCaptureLease lease = CurrentLease();
  try {
    // The transport gate goes first. If it throws, capture is not enabled and the session faults.
    transport_->ApplyCaptureGate(lease, true);
    capture_->SetCaptureEnabled(true, lease);
  } catch (...) {
    StopSession(RealtimeLifecycle::Faulted, RealtimeDiagnostic::CaptureFailure);
  }
}

void RealtimeSessionCore::OnResponseCreated(const Text& responseId) {
  if (responses_.size() >= MaximumResponses) {
    StopSession(RealtimeLifecycle::Faulted, RealtimeDiagnostic::CapacityReached);
    return;
  }
  responses_.insert(responseId);
  // While the user speaks a new reply is recorded, never played.
  if (userSpeaking_) return;
  // The old reply is stopped before the new id is adopted, and the token below takes the playback
  // epoch as it stands after that stop.
  if (!StopPlayback()) {
    StopSession(RealtimeLifecycle::Faulted, RealtimeDiagnostic::PlaybackFailure);
    return;
  }
  responseId_ = responseId;
  cancelSent_ = false;
  playbackToken_ = RealtimePlaybackToken{sessionEpoch_, playbackEpoch_, responseId};
  playbackPhase_ = RealtimePlaybackPhase::Buffering;
}

void RealtimeSessionCore::BargeIn() {
  // Set before the stop, so replies created from here on are recorded without becoming current.
  userSpeaking_ = true;
  StopPlaybackOrFault();
}

}  // namespace oxu::realtime
