// The character runtime's dialogue and business operations: the turn-based dialogue state tied to
// the reply audio player, and which of the two chooses the presented phase.
#include "pet/character/character_runtime.h"

namespace oxu::pet {
namespace {

// Both callers release the audio binding once a phase is final, so nothing further from that audio
// operation can reach the dialogue state.
bool Final(ReplyPhase phase) {
  return phase == ReplyPhase::Completed || phase == ReplyPhase::Cancelled || phase == ReplyPhase::Failed;
}

// The range test relies on enumerator order: Listening, Verifying and whatever is declared between
// them count as busy, so moving or inserting a phase there changes who may start a recording or
// retry.
bool BusinessBusy(BusinessPhase phase) { return phase >= BusinessPhase::Listening && phase <= BusinessPhase::Verifying; }

}  // namespace

// Built on first use with its own copy of dialogueSettings_, so a later change to that field does
// not reach a state that already exists.
CharacterDialogueState& OxuCharacterRuntime::DialogueState() {
  if (!dialogue_) dialogue_ = std::make_unique<CharacterDialogueState>(std::make_shared<const DialogueSettings>(dialogueSettings_));
  return *dialogue_;
}

void OxuCharacterRuntime::EnsureDialogueBindings() {
  DialogueState();
  if (!reply_) {
    reply_ = gameObject()->GetComponent<OxuReplyAudioPlayer>();
    if (!reply_) reply_ = gameObject()->AddComponent<OxuReplyAudioPlayer>();
  }
  // Repeated calls are harmless: a player that is already subscribed is left alone, otherwise each
  // phase event would be handled twice.
  if (subscribedReply_ == reply_) return;
  // Must run before the listener ids below are overwritten, because the old ids are needed to
  // leave the previous player.
  DropDialogueBindings();
  subscribedReply_ = reply_;
  replyPhaseListen_ = reply_->PhaseChanged.Subscribe(
      [this](OperationToken token, ReplyPhase phase) { OnReplyPhaseChanged(token, phase); });
  replyMouthListen_ = reply_->MouthChanged.Subscribe([this](float mouth) { OnMouthChanged(mouth); });
}

void OxuCharacterRuntime::DropDialogueBindings() {
  // Unsubscribes from the remembered player and not from reply_, since reply_ may already point at
  // another one that did not issue these ids.
  if (subscribedReply_) {
    subscribedReply_->PhaseChanged.Unsubscribe(replyPhaseListen_);
    subscribedReply_->MouthChanged.Unsubscribe(replyMouthListen_);
  }
  subscribedReply_ = {};
  replyPhaseListen_ = 0;
  replyMouthListen_ = 0;
}

void OxuCharacterRuntime::StopBoundAudio() {
  // The binding is cleared before CancelReply, so a phase event raised by the cancel fails the
  // first test in OnReplyPhaseChanged and cannot alter the dialogue or publish a second time.
  hasBoundAudio_ = false;
  boundAudio_ = {};
  boundAttempt_ = {};
  if (reply_) reply_->CancelReply(reply_->Current());
  if (face_) face_->CloseMouth();
}

// Reads the token and phase at the moment of raising, so callers change the state first and
// publish afterwards.
void OxuCharacterRuntime::Publish() { DialogueChanged.Raise(DialogueState().Current(), DialogueState().Phase()); }

// The const queries answer with defaults while no state exists, so asking never creates one.
DialoguePhase OxuCharacterRuntime::Dialogue() const { return dialogue_ ? dialogue_->Phase() : DialoguePhase::Idle; }
OperationToken OxuCharacterRuntime::DialogueRequest() const { return dialogue_ ? dialogue_->Current() : OperationToken{}; }
DialogueReplyToken OxuCharacterRuntime::DialogueReply() const { return dialogue_ ? dialogue_->Reply() : DialogueReplyToken{}; }
DialogueFailure OxuCharacterRuntime::DialogueError() const { return dialogue_ ? dialogue_->Failure() : DialogueFailure::None; }
DialogueCancellation OxuCharacterRuntime::DialogueCancelReason() const {
  return dialogue_ ? dialogue_->Cancellation() : DialogueCancellation::None;
}
std::string OxuCharacterRuntime::DialogueSessionId() const { return dialogue_ ? dialogue_->SessionId() : std::string(); }
std::vector<DialogueTurn> OxuCharacterRuntime::GetDialogueHistory() const {
  return dialogue_ ? dialogue_->GetHistory() : std::vector<DialogueTurn>{};
}
ReplyPhase OxuCharacterRuntime::Reply() const { return reply_ ? reply_->Phase() : ReplyPhase::Idle; }

BusinessPhase OxuCharacterRuntime::PresentationPhase() const {
  // The dialogue decides only while it owns the presentation and is not Idle. With ownership and
  // Generating the result is Processing, whatever business_ reports; back at Idle, business_
  // decides again even though the flag is still set.
  if (!dialogueOwnsPresentation_ || Dialogue() == DialoguePhase::Idle) return business_.Phase();
  switch (Dialogue()) {
    case DialoguePhase::Recording:
      return BusinessPhase::Listening;
    case DialoguePhase::Recognizing:
    case DialoguePhase::Generating:
    case DialoguePhase::PreparingReply:
      return BusinessPhase::Processing;
    case DialoguePhase::Failed:
      return BusinessPhase::Failed;
    // Speaking and Paused land here, so a reply being played presents Idle as its business phase.
    default:
      return BusinessPhase::Idle;
  }
}

// A bound realtime mouth or a busy business operation blocks recording, while a dialogue state
// that was never created counts as ready.
bool OxuCharacterRuntime::CanBeginDialogueRecording() const {
  return InteractiveNow() && realtimeMouth_ == nullptr && !BusinessBusy(business_.Phase()) &&
         (!dialogue_ || dialogue_->CanBeginRecording());
}

bool OxuCharacterRuntime::BeginDialogueRecording(std::string_view requestId, OperationToken& token) {
  if (!CanBeginDialogueRecording()) {
    // On this refusal the caller receives the token of the request that is current, not an empty
    // one.
    token = DialogueRequest();
    return false;
  }
  if (!DialogueState().TryBeginRecording(requestId, token)) return false;
  // Ownership moves only after the state accepted the recording, so a refused start leaves the
  // presentation as it was.
  dialogueOwnsPresentation_ = true;
  StopBoundAudio();
  Publish();
  return true;
}

bool OxuCharacterRuntime::SubmitDialogueRecording(const OperationToken& token, double recordedSeconds) {
  const DialoguePhase before = Dialogue();
  const bool accepted = DialogueState().SubmitRecording(token, recordedSeconds);
  // Publishing follows the phase and not the return value: a refused call that still moved the
  // phase is announced, and an accepted one that left it alone is not.
  if (Dialogue() != before) Publish();
  return accepted;
}

bool OxuCharacterRuntime::AcceptDialogueTranscript(const OperationToken& token, std::string_view transcript) {
  const DialoguePhase before = Dialogue();
  const bool accepted = DialogueState().AcceptTranscript(token, transcript);
  if (Dialogue() != before) Publish();
  return accepted;
}

bool OxuCharacterRuntime::CancelDialogueRecording(const OperationToken& token) {
  bool accepted = false;
  // Only a dialogue that is still Recording can be cancelled here; in any other phase the result
  // is false and the state keeps its phase.
  if (Dialogue() == DialoguePhase::Recording) accepted = DialogueState().Cancel(token, DialogueCancellation::RecordingReleased);
  StopBoundAudio();
  Publish();
  return accepted;
}

bool OxuCharacterRuntime::AcceptDialogueAnswer(const OperationToken& token, std::string_view answerId,
                                               std::string_view answer, DialogueReplyToken& attempt) {
  const DialoguePhase before = Dialogue();
  bool result = DialogueState().AcceptAnswer(token, answerId, answer, attempt);
  // The answer is already accepted at this point, so false from here on means its audio was not
  // left preparing. BindReplyAudio does not publish, which lets the single phase comparison below
  // cover both steps.
  if (result) result = BindReplyAudio(attempt);
  if (Dialogue() != before) Publish();
  return result;
}

bool OxuCharacterRuntime::FailDialogue(const OperationToken& token, DialoguePhase expectedPhase, DialogueFailure reason) {
  // The state judges the token and phase first. A refused failure returns before the audio is
  // stopped, so a late report for an old request cannot cut off the current reply.
  if (!DialogueState().Fail(token, expectedPhase, reason)) return false;
  StopBoundAudio();
  Publish();
  return true;
}

bool OxuCharacterRuntime::FailDialogueReply(const DialogueReplyToken& attempt, DialogueFailure reason) {
  if (!DialogueState().FailReply(attempt, reason)) return false;
  StopBoundAudio();
  Publish();
  return true;
}

bool OxuCharacterRuntime::CancelDialogue(const OperationToken& token) {
  // As with failures, a refused token leaves the audio and the listeners untouched.
  if (!DialogueState().Cancel(token, DialogueCancellation::Interrupted)) return false;
  StopBoundAudio();
  Publish();
  return true;
}

bool OxuCharacterRuntime::RetryDialogueReply(const DialogueReplyToken& failedAttempt, DialogueReplyToken& next) {
  if (!InteractiveNow() || BusinessBusy(business_.Phase())) {
    next = DialogueReply();
    return false;
  }
  if (!DialogueState().RetryReply(failedAttempt, next)) return false;
  dialogueOwnsPresentation_ = true;
  const bool bound = BindReplyAudio(next);
  // Published even when binding failed, because RetryReply has already changed the state by then.
  Publish();
  return bound;
}

bool OxuCharacterRuntime::TryPlayDialogueReply(const DialogueReplyToken& attempt,
                                               const std::shared_ptr<engine::AudioClip>& decodedClip) {
  // The attempt must match both the audio binding and the dialogue state, and the phase must still
  // be PreparingReply. The dialogue phase is not changed here; it follows through
  // OnReplyPhaseChanged when the player reports.
  if (!InteractiveNow() || !hasBoundAudio_ || !(boundAttempt_ == attempt) || !DialogueState().IsCurrentReply(attempt) ||
      Dialogue() != DialoguePhase::PreparingReply || !reply_) {
    return false;
  }
  return reply_->TryPlay(boundAudio_, decodedClip);
}

bool OxuCharacterRuntime::PauseDialogueReply(const DialogueReplyToken& attempt) {
  // Unlike play and resume, pausing does not ask for InteractiveNow, so a speaking reply can also
  // be paused while the character is not interactive.
  if (!hasBoundAudio_ || !(boundAttempt_ == attempt) || !DialogueState().IsCurrentReply(attempt) ||
      Dialogue() != DialoguePhase::Speaking || !reply_) {
    return false;
  }
  return reply_->PauseReply(boundAudio_);
}

bool OxuCharacterRuntime::ResumeDialogueReply(const DialogueReplyToken& attempt) {
  if (!InteractiveNow() || !hasBoundAudio_ || !(boundAttempt_ == attempt) || !DialogueState().IsCurrentReply(attempt) ||
      Dialogue() != DialoguePhase::Paused || !reply_) {
    return false;
  }
  return reply_->ResumeReply(boundAudio_);
}

void OxuCharacterRuntime::InterruptDialogue(DialogueCancellation reason) {
  InterruptTouch();
  // Cancels whichever request is current, so no token is needed. Touch and audio stop in either
  // case, but listeners hear of it only if there was something to cancel.
  const bool cancelled = DialogueState().Cancel(DialogueState().Current(), reason);
  StopBoundAudio();
  if (cancelled) Publish();
}

void OxuCharacterRuntime::ResetDialogueSession() {
  DialogueState().ResetSession();
  StopBoundAudio();
  Publish();
}

bool OxuCharacterRuntime::BeginListening(std::string_view id, OperationToken& token) {
  // The business side cannot start listening over an active dialogue; the caller then gets the
  // current business token back.
  if (!isActiveAndEnabled() || (dialogue_ && dialogue_->Active())) {
    token = business_.Current();
    return false;
  }
  if (!business_.TryBeginListening(id, token)) return false;
  // Hands the presentation back to business_, so PresentationPhase stops looking at the dialogue.
  dialogueOwnsPresentation_ = false;
  if (reply_) reply_->CancelReply(reply_->Current());
  return true;
}

bool OxuCharacterRuntime::BindReplyAudio(const DialogueReplyToken& attempt) {
  EnsureDialogueBindings();
  // The old binding is dropped before PrepareReply and the new one is set only after it. Phase
  // events raised during that call are therefore ignored by OnReplyPhaseChanged, and the code
  // below catches up by reading the player's phase directly.
  hasBoundAudio_ = false;
  boundAudio_ = {};
  boundAttempt_ = {};
  const OperationToken prepared = reply_->PrepareReply(attempt.Request.RequestId);
  // Listeners may run inside PrepareReply and cancel or replace the dialogue, so the attempt is
  // checked again before it is bound.
  if (!DialogueState().IsCurrentReply(attempt) || Dialogue() != DialoguePhase::PreparingReply) return false;
  // Another operation has taken over the player in the meantime, so this attempt can no longer be
  // played and is failed.
  if (!(reply_->Current() == prepared)) {
    DialogueState().FailReply(attempt, DialogueFailure::PlaybackFailed);
    return false;
  }
  boundAudio_ = prepared;
  boundAttempt_ = attempt;
  hasBoundAudio_ = true;
  // Preparing is the one phase that counts as success. Any other phase was missed while unbound,
  // so it is passed to the state now, and a final one also releases the binding.
  if (reply_->Phase() == ReplyPhase::Preparing) return true;
  DialogueState().ApplyPlayback(attempt, reply_->Phase());
  if (Final(reply_->Phase())) {
    hasBoundAudio_ = false;
    boundAudio_ = {};
    boundAttempt_ = {};
  }
  return false;
}

void OxuCharacterRuntime::OnReplyPhaseChanged(const OperationToken& token, ReplyPhase phase) {
  // Drops events from an earlier operation as well as outdated ones: if a nested call has already
  // moved the player on, the phase carried by this event no longer equals the player's phase.
  if (!hasBoundAudio_ || !(token == boundAudio_) || !reply_ || !(reply_->Current() == token) || reply_->Phase() != phase) return;
  if (!DialogueState().ApplyPlayback(boundAttempt_, phase)) return;
  // Released before Publish, so a listener that starts a new reply from the event does not have
  // its fresh binding wiped afterwards.
  if (Final(phase)) {
    hasBoundAudio_ = false;
    boundAudio_ = {};
    boundAttempt_ = {};
  }
  Publish();
}

}  // namespace oxu::pet
