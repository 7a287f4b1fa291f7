/*
 * Drives a session's lifecycle from opening to shutdown. Start and Resume lead into Open, which
 * validates everything before it changes the session and then leaves the core in Connecting. Mute,
 * End, Disconnected, timeouts and faults lead into StopSession, which shuts capture first, then
 * the wire, then playback. Both paths advance the session and capture epochs, so leases handed out
 * earlier no longer match CurrentLease; StopPlayback does the same for playback tokens.
 * SetEnvironment has to report foreground and permission before Open can succeed, as both start
 * out false.
 */
#include "pet/realtime/session/session_core.h"

#include <cmath>

#include "pet/realtime/codec/qwen_realtime_codec.h"
#include "pet/realtime/records/argument_error.h"

namespace oxu::realtime {
namespace {

// Lets the constructor check pointers inside its initialiser list, before any member uses them.
template <typename T>
T* Required(T* collaborator, std::string_view name) {
  if (collaborator == nullptr) ThrowNull(name);
  return collaborator;
}

}  // namespace

// A missing voice or echo-cancellation capability is accepted here and refused later by Open, with
// a diagnostic instead of an exception.
RealtimeSessionCore::RealtimeSessionCore(IRealtimeTransport* transport, IRealtimeCaptureControl* capture,
                                         IRealtimePlaybackControl* playback, IRealtimeClock* clock,
                                         std::optional<RealtimeVoiceBinding> voice,
                                         std::optional<RealtimeAecCapability> aec, RealtimeUsage usage,
                                         Text instructions, int outputCapacitySamples)
    : transport_(Required(transport, "transport")),
      capture_(Required(capture, "capture")),
      playback_(Required(playback, "playback")),
      clock_(Required(clock, "clock")),
      voice_(std::move(voice)),
      aec_(std::move(aec)),
      usage_(usage),
      instructions_(std::move(instructions)),
      output_(outputCapacitySamples) {}

RealtimeSessionCore::~RealtimeSessionCore() { ClearInput(); }

// Each getter locks on its own, so two calls in a row may describe different moments.
RealtimeLifecycle RealtimeSessionCore::Lifecycle() const { Lock l(lock_); return lifecycle_; }
RealtimePlaybackPhase RealtimeSessionCore::PlaybackPhase() const { Lock l(lock_); return playbackPhase_; }
RealtimeDiagnostic RealtimeSessionCore::LastDiagnostic() const { Lock l(lock_); return diagnostic_; }
std::int64_t RealtimeSessionCore::PlaybackSubmissionSequence() const { Lock l(lock_); return playbackSubmissionSequence_; }
std::int64_t RealtimeSessionCore::SessionEpoch() const { Lock l(lock_); return sessionEpoch_; }
RealtimeCaptureLease RealtimeSessionCore::CaptureLease() const { Lock l(lock_); return CurrentLease(); }
RealtimePlaybackToken RealtimeSessionCore::PlaybackToken() const { Lock l(lock_); return playbackToken_; }
bool RealtimeSessionCore::CanCapture() const { Lock l(lock_); return InputGate(); }
bool RealtimeSessionCore::UserSpeaking() const { Lock l(lock_); return userSpeaking_; }
int RealtimeSessionCore::BufferedOutputSamples() const { Lock l(lock_); return output_.Count(); }
std::size_t RealtimeSessionCore::PendingInputBytes() const { Lock l(lock_); return inputBytes_; }
float RealtimeSessionCore::MouthRms() const { Lock l(lock_); return mouthRms_; }
bool RealtimeSessionCore::GenerationCompleted() const { Lock l(lock_); return generationDone_; }

bool RealtimeSessionCore::HasHostAttestedDeviceAec() const noexcept {
  return usage_ == RealtimeUsage::Production && aec_ && aec_->Kind == RealtimeAecKind::DeviceValidated &&
         aec_->CanUse(RealtimeUsage::Production);
}

// The one condition for microphone audio to enter or leave the queue. Callers hold the lock, and
// evaluate it afresh for each frame because any stop closes it.
bool RealtimeSessionCore::InputGate() const noexcept {
  return started_ && foreground_ && permission_ && configured_ && captureEnabled_ &&
         lifecycle_ == RealtimeLifecycle::Active;
}

void RealtimeSessionCore::SetEnvironment(bool isForeground, bool microphonePermission) {
  Lock l(lock_);
  foreground_ = isForeground;
  permission_ = microphonePermission;
  // A muted session has started_ false but may still be draining reply audio, so Muted is tested
  // separately to silence that as well.
  if ((!isForeground || !microphonePermission) && (started_ || lifecycle_ == RealtimeLifecycle::Muted)) {
    StopSession(RealtimeLifecycle::Suspended, RealtimeDiagnostic::PrivacyGateClosed);
  }
}

bool RealtimeSessionCore::Start() {
  Lock l(lock_);
  if (lifecycle_ != RealtimeLifecycle::Inactive) return false;
  return Open();
}

bool RealtimeSessionCore::Resume() {
  Lock l(lock_);
  if (lifecycle_ != RealtimeLifecycle::Muted && lifecycle_ != RealtimeLifecycle::Suspended &&
      lifecycle_ != RealtimeLifecycle::Faulted) {
    return false;
  }
  return Open();
}

// Callers hold the lock and have checked the lifecycle. Refusals up to the clock check set only
// the diagnostic, leaving lifecycle, epochs and playback as they were.
bool RealtimeSessionCore::Open() {
  if (!foreground_ || !permission_) {
    diagnostic_ = RealtimeDiagnostic::PrivacyGateClosed;
    return false;
  }
  if (!voice_ || !voice_->IsValid() || IsBlank(instructions_) ||
      instructions_.size() > MaximumInstructionsCharacters) {
    diagnostic_ = RealtimeDiagnostic::InvalidConfiguration;
    return false;
  }
  if (!aec_ || !aec_->CanUse(usage_)) {
    diagnostic_ = RealtimeDiagnostic::AecNotValidated;
    return false;
  }
  Text sessionUpdate;
  // Encoded before anything is torn down, so text the codec rejects counts as bad configuration
  // and not as a failed session.
  try {
    sessionUpdate = QwenRealtimeCodec::EncodeSessionUpdate(voice_->VoiceId, instructions_, VadThreshold, SilenceDurationMs);
  } catch (const engine::ArgumentException&) {
    diagnostic_ = RealtimeDiagnostic::InvalidConfiguration;
    return false;
  }
  // A throwing clock passes to the caller with nothing changed.
  const double now = clock_->Seconds();
  if (!std::isfinite(now) || now < 0.0) {
    diagnostic_ = RealtimeDiagnostic::ClockInvalid;
    return false;
  }
  sessionUpdateJson_ = std::move(sessionUpdate);
  diagnostic_ = RealtimeDiagnostic::None;
  // Silences leftovers of an earlier session, such as a drain after Mute. On failure the core is
  // already Faulted and no new epoch is opened.
  if (!StopPlayback()) return false;

  // StopSession also advances this epoch: a first session runs as 1, its close moves the counter
  // to 2, and the next one opens as 3. Late calls naming 1 therefore match nothing.
  ++sessionEpoch_;
  ++captureEpoch_;
  lastInputSequence_ = 0;
  cancelSent_ = configured_ = created_ = configurationSent_ = captureEnabled_ = userSpeaking_ = false;
  started_ = true;
  serverSessionId_.reset();
  responseId_.reset();
  // Events and response ids are remembered per session, so the sets start empty.
  events_.clear();
  responses_.clear();
  ClearInput();
  diagnostic_ = RealtimeDiagnostic::None;
  lifecycle_ = RealtimeLifecycle::Connecting;
  connectAt_ = lastClock_ = now;

  // Taken after both increments, so the collaborators get the new session's lease. Capture and the
  // wire gate start closed.
  const RealtimeCaptureLease lease = CurrentLease();
  try {
    capture_->SetCaptureEnabled(false, lease);
    transport_->Open(sessionEpoch_);
    transport_->ApplyCaptureGate(lease, false);
  } catch (...) {
    StopSession(RealtimeLifecycle::Faulted, RealtimeDiagnostic::TransportFailure);
    return false;
  }
  return true;
}

// Moves to `target` and releases everything, carrying on past a failing collaborator so the
// remaining ones are still told to stop. With `drain`, reply audio already buffered may play out.
void RealtimeSessionCore::StopSession(RealtimeLifecycle target, RealtimeDiagnostic reason, bool drain) {
  // State changes before any collaborator is called: the lock is re-entrant, so a callback on this
  // thread must already find the input gate closed.
  lifecycle_ = target;
  captureEnabled_ = userSpeaking_ = started_ = configured_ = false;
  ++captureEpoch_;
  diagnostic_ = reason;
  ClearInput();

  bool failed = false;
  const RealtimeCaptureLease lease = CurrentLease();
  try {
    capture_->SetCaptureEnabled(false, lease);
  } catch (...) {
    diagnostic_ = RealtimeDiagnostic::CaptureFailure;
    failed = true;
  }
  try {
    transport_->ApplyCaptureGate(lease, false);
  } catch (...) {
    diagnostic_ = RealtimeDiagnostic::TransportFailure;
    failed = true;
  }
  // The lease is revoked before the wire session closes, and the close names the opened epoch.
  const std::int64_t closing = sessionEpoch_++;
  try {
    transport_->Close(closing);
  } catch (...) {
    diagnostic_ = RealtimeDiagnostic::TransportFailure;
    StopPlayback();
    lifecycle_ = RealtimeLifecycle::Faulted;
    return;
  }
  if (drain && !failed) {
    // No more audio can arrive, so the reply is marked complete; otherwise the completion rule
    // would wait in Buffering once the ring ran empty. The playback token is kept, so the device
    // can go on reading.
    audioDone_ = generationDone_ = true;
    RunCompletionRule();
  } else {
    StopPlayback();
  }
  // Overrides the requested target: a Mute whose capture switch threw ends as Faulted, not Muted.
  if (failed || diagnostic_ == RealtimeDiagnostic::PlaybackFailure) lifecycle_ = RealtimeLifecycle::Faulted;
}

// Drops the current reply and retires its token. The state is reset before the device is called,
// so it holds even if that call throws.
bool RealtimeSessionCore::StopPlayback() {
  // Copied before the token is replaced, because the device needs the old one to know which audio
  // to drop.
  const RealtimePlaybackToken invalidated = playbackToken_;
  output_.Clear();
  responseId_.reset();
  mouthRms_ = 0.0f;
  audioDone_ = generationDone_ = devicePending_ = devicePlaying_ = false;
  playbackSubmissionSequence_ = 0;
  lastPlaybackObservation_ = 0;
  // The new epoch makes the old token unequal, so late reads and reports for the stopped reply are
  // turned away.
  ++playbackEpoch_;
  playbackToken_ = RealtimePlaybackToken{sessionEpoch_, playbackEpoch_, std::nullopt};
  playbackPhase_ = RealtimePlaybackPhase::Interrupted;
  try {
    playback_->StopAndClear(invalidated);
  } catch (...) {
    diagnostic_ = RealtimeDiagnostic::PlaybackFailure;
    lifecycle_ = RealtimeLifecycle::Faulted;
    return false;
  }
  return true;
}

// StopPlayback alone marks the core Faulted but leaves capture and the wire open; this closes them
// too.
void RealtimeSessionCore::StopPlaybackOrFault() {
  if (!StopPlayback()) StopSession(RealtimeLifecycle::Faulted, RealtimeDiagnostic::PlaybackFailure);
}

void RealtimeSessionCore::ClearInput() noexcept {
  // Zeroed before clear(), which frees the memory without erasing the samples.
  for (auto& frame : input_) ZeroBytes(frame.Pcm);
  input_.clear();
  inputBytes_ = 0;
}

void RealtimeSessionCore::Mute(RealtimeMutePolicy policy) {
  Lock l(lock_);
  if (lifecycle_ != RealtimeLifecycle::Connecting && lifecycle_ != RealtimeLifecycle::Active) return;
  StopSession(RealtimeLifecycle::Muted, RealtimeDiagnostic::None, policy == RealtimeMutePolicy::DrainAlreadyReceivedAudio);
}

// Accepted in every lifecycle. Unless a collaborator fails, the core returns to Inactive, where
// Start is allowed again.
void RealtimeSessionCore::End() {
  Lock l(lock_);
  StopSession(RealtimeLifecycle::Inactive, RealtimeDiagnostic::None);
}

void RealtimeSessionCore::Disconnected(std::int64_t epoch) {
  Lock l(lock_);
  // A late notice about a closed session carries an older epoch and must not fault its successor.
  if (epoch == sessionEpoch_ && started_) StopSession(RealtimeLifecycle::Faulted, RealtimeDiagnostic::TransportFailure);
}

void RealtimeSessionCore::Tick() {
  Lock l(lock_);
  if (!started_) return;
  const double now = clock_->Seconds();
  // Time may stand still between ticks but not run backwards, since the timeout is a difference of
  // two readings.
  if (!std::isfinite(now) || now < lastClock_) {
    StopSession(RealtimeLifecycle::Faulted, RealtimeDiagnostic::ClockInvalid);
    return;
  }
  lastClock_ = now;
  // Strictly greater: at exactly 10.0 seconds the connection still gets another tick.
  if (lifecycle_ == RealtimeLifecycle::Connecting && now - connectAt_ > ConnectTimeoutSeconds) {
    StopSession(RealtimeLifecycle::Faulted, RealtimeDiagnostic::ConnectionTimeout);
  }
}

// Reports failure only by faulting the session, so callers that need the outcome check the
// lifecycle afterwards. Control messages carry sequence 0; audio frames carry their own, from 1
// up.
void RealtimeSessionCore::SendControl(RealtimeOutboundKind kind, const Text& json) {
  bool sent = false;
  try {
    sent = transport_->TrySend(RealtimeOutbound(kind, sessionEpoch_, 0, CurrentLease(), json));
  } catch (...) {
    sent = false;
  }
  if (!sent) StopSession(RealtimeLifecycle::Faulted, RealtimeDiagnostic::TransportFailure);
}

}  // namespace oxu::realtime
