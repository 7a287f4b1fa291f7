/*
 * Carries one spoken exchange from recording through recognition and answer to playback, and keeps
 * the history of answered turns. Callers report each step with the request token, or with the
 * reply token once an answer exists; a token that is no longer current changes nothing. Phase
 * changes go through Enter, which restarts the clock that Tick compares with the limits. A false
 * result can mean either a refused call or one that moved the dialogue to Failed or Cancelled, so
 * the phase has to be read to tell them apart.
 */
#include "pet/dialogue/character_dialogue_state.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/engine/services/guid.h"

namespace oxu {
namespace {

std::string NewSessionId() { return engine::Guid::NewGuid().ToString(engine::GuidFormat::Digits); }

}  // namespace

// A null settings pointer is replaced by default settings, so later reads of settings_ need no
// null test.
CharacterDialogueState::CharacterDialogueState(std::shared_ptr<const DialogueSettings> settings)
    : settings_(settings ? std::move(settings) : std::make_shared<const DialogueSettings>()),
      sessionId_(NewSessionId()) {
  settings_->Validate();
}

bool CharacterDialogueState::Busy() const noexcept {
  return phase_ == DialoguePhase::Recognizing || phase_ == DialoguePhase::Generating ||
         phase_ == DialoguePhase::PreparingReply;
}

// A range test that depends on the declaration order of DialoguePhase: a phase inserted between
// these two becomes cancellable.
bool CharacterDialogueState::Active() const noexcept {
  return phase_ >= DialoguePhase::Recording && phase_ <= DialoguePhase::Paused;
}

// Speaking and Paused are not excluded, so the user can start a new recording over a reply.
bool CharacterDialogueState::CanBeginRecording() const noexcept {
  return phase_ != DialoguePhase::Recording && !Busy();
}

bool CharacterDialogueState::IsCurrent(const OperationToken& token) const noexcept {
  return token.Generation != 0 && token.Generation == current_.Generation && token.RequestId == current_.RequestId;
}

// The attempt counts too: after a retry reply_ holds attempt 2, and late reports for attempt 1 no
// longer match.
bool CharacterDialogueState::IsCurrentReply(const DialogueReplyToken& reply) const noexcept {
  return reply.Attempt > 0 && IsCurrent(reply.Request) && reply == reply_;
}

std::vector<DialogueTurn> CharacterDialogueState::GetHistory() const { return {history_.begin(), history_.end()}; }

void CharacterDialogueState::Enter(DialoguePhase next) noexcept {
  phase_ = next;
  elapsed_ = 0.0;
}

void CharacterDialogueState::FailIn(DialogueFailure reason) noexcept {
  // Must be saved before Enter overwrites phase_, because RetryReply decides by it.
  failedPhase_ = phase_;
  failure_ = reason;
  Enter(DialoguePhase::Failed);
}

bool CharacterDialogueState::TryBeginRecording(std::string_view requestId, OperationToken& token) {
  token = current_;
  // An id stays used until ResetSession, even if its recording was cancelled. The generation test
  // prevents overflow in the increment below.
  if (!CanBeginRecording() || IsBlankText(requestId) || usedRequestIds_.contains(requestId) ||
      current_.Generation == std::numeric_limits<std::int64_t>::max()) {
    return false;
  }
  // The parent is the last answered request: if A was answered and B cancelled while recording, C
  // gets A as its parent.
  parentRequestId_ = history_.empty() ? std::string() : history_.back().Request().RequestId;
  current_ = {current_.Generation + 1, std::string(requestId)};
  usedRequestIds_.emplace(requestId);
  reply_ = {};
  transcript_.clear();
  answer_.clear();
  cancellation_ = DialogueCancellation::None;
  failure_ = DialogueFailure::None;
  Enter(DialoguePhase::Recording);
  token = current_;
  return true;
}

bool CharacterDialogueState::SubmitRecording(const OperationToken& token, double recordedSeconds) {
  if (!IsCurrent(token) || phase_ != DialoguePhase::Recording) return false;
  if (!std::isfinite(recordedSeconds) || recordedSeconds <= 0.0) {
    FailIn(DialogueFailure::EmptyRecording);
    return false;
  }
  const double limit = settings_->maximumRecordingSeconds;
  // Reaching the limit is already too long, by the caller's figure or by the ticked time. With a
  // limit of 30, a length of 30.0 cancels, while 29.9 passes if fewer than 30 seconds have been
  // ticked.
  if (recordedSeconds >= limit || elapsed_ >= limit) {
    Cancel(token, DialogueCancellation::RecordingLimit);
    return false;
  }
  Enter(DialoguePhase::Recognizing);
  return true;
}

// The token is checked inside Cancel; only the phase needs testing here.
bool CharacterDialogueState::CancelRecording(const OperationToken& token) {
  if (phase_ != DialoguePhase::Recording) return false;
  return Cancel(token, DialogueCancellation::RecordingReleased);
}

bool CharacterDialogueState::AcceptTranscript(const OperationToken& token, std::string_view transcript) {
  if (!IsCurrent(token) || phase_ != DialoguePhase::Recognizing) return false;
  if (IsBlankText(transcript)) {
    FailIn(DialogueFailure::EmptyTranscript);
    return false;
  }
  transcript_ = transcript;
  Enter(DialoguePhase::Generating);
  return true;
}

bool CharacterDialogueState::AcceptAnswer(const OperationToken& token, std::string_view answerId,
                                          std::string_view answer, DialogueReplyToken& reply) {
  // On refusal the caller receives the present reply token, so the return value must decide
  // whether it is new.
  reply = reply_;
  if (!IsCurrent(token) || phase_ != DialoguePhase::Generating) return false;
  if (IsBlankText(answerId) || IsBlankText(answer)) {
    FailIn(DialogueFailure::EmptyAnswer);
    return false;
  }
  answer_ = answer;
  reply_ = {current_, 1, std::string(answerId)};
  // The turn is stored before playback, so an interrupted or failed reply stays in the history.
  // With a maximum of 3, a fourth turn pushes out the oldest.
  history_.emplace_back(current_, transcript_, std::string(answerId), answer_);
  while (history_.size() > static_cast<std::size_t>(settings_->maximumHistoryTurns)) history_.pop_front();
  Enter(DialoguePhase::PreparingReply);
  reply = reply_;
  return true;
}

// Reply phases fall to the default because their failures need a reply token and go through
// FailReply.
bool CharacterDialogueState::FailureAllowed(DialoguePhase phase, DialogueFailure reason) noexcept {
  using F = DialogueFailure;
  switch (phase) {
    case DialoguePhase::Recording:
      return reason == F::EmptyRecording || reason == F::RecordingFailed;
    case DialoguePhase::Recognizing:
      return reason == F::RecognitionFailed || reason == F::EmptyTranscript || reason == F::Timeout;
    case DialoguePhase::Generating:
      return reason == F::GenerationFailed || reason == F::EmptyAnswer || reason == F::Timeout;
    default:
      return false;
  }
}

// The expected phase catches late reports: a Recognizing timeout that arrives during Generating is
// refused, although Timeout is a permitted reason in both.
bool CharacterDialogueState::Fail(const OperationToken& token, DialoguePhase expectedPhase, DialogueFailure reason) {
  if (!IsCurrent(token) || expectedPhase != phase_ || !FailureAllowed(phase_, reason)) return false;
  FailIn(reason);
  return true;
}

bool CharacterDialogueState::FailReply(const DialogueReplyToken& reply, DialogueFailure reason) {
  if (!IsCurrentReply(reply)) return false;
  using F = DialogueFailure;
  // Once speech has begun only a playback failure counts; Tick sets no time limit on Speaking or
  // Paused.
  const bool allowed = phase_ == DialoguePhase::PreparingReply
                           ? reason == F::SynthesisFailed || reason == F::DecodeFailed ||
                                 reason == F::PlaybackFailed || reason == F::Timeout
                           : (phase_ == DialoguePhase::Speaking || phase_ == DialoguePhase::Paused) &&
                                 reason == F::PlaybackFailed;
  if (!allowed) return false;
  FailIn(reason);
  return true;
}

bool CharacterDialogueState::RetryReply(const DialogueReplyToken& failedAttempt, DialogueReplyToken& next) {
  next = reply_;
  if (phase_ != DialoguePhase::Failed || !IsCurrentReply(failedAttempt)) return false;
  // Only a failure after the answer was accepted can be retried, since there is then an answer to
  // speak again.
  if (failedPhase_ != DialoguePhase::PreparingReply && failedPhase_ != DialoguePhase::Speaking &&
      failedPhase_ != DialoguePhase::Paused) {
    return false;
  }
  if (failedAttempt.Attempt == std::numeric_limits<std::int32_t>::max()) return false;
  // Same request and answer id, next attempt number. Nothing is added to the history.
  reply_ = {reply_.Request, failedAttempt.Attempt + 1, reply_.AnswerId};
  failure_ = DialogueFailure::None;
  Enter(DialoguePhase::PreparingReply);
  next = reply_;
  return true;
}

bool CharacterDialogueState::ApplyPlayback(const DialogueReplyToken& reply, ReplyPhase playback) {
  if (!IsCurrentReply(reply)) return false;
  switch (playback) {
    case ReplyPhase::Playing:
      // A repeated Playing report while already Speaking returns false and leaves the clock alone.
      if (phase_ != DialoguePhase::PreparingReply && phase_ != DialoguePhase::Paused) return false;
      Enter(DialoguePhase::Speaking);
      return true;
    case ReplyPhase::Paused:
      if (phase_ != DialoguePhase::Speaking) return false;
      Enter(DialoguePhase::Paused);
      return true;
    case ReplyPhase::Completed:
      // A paused reply must report Playing again before it can complete.
      if (phase_ != DialoguePhase::Speaking) return false;
      Enter(DialoguePhase::Completed);
      return true;
    case ReplyPhase::Cancelled:
      if (phase_ != DialoguePhase::PreparingReply && phase_ != DialoguePhase::Speaking &&
          phase_ != DialoguePhase::Paused) {
        return false;
      }
      return Cancel(current_, DialogueCancellation::Interrupted);
    case ReplyPhase::Failed:
      return FailReply(reply, DialogueFailure::PlaybackFailed);
    default:
      return false;
  }
}

// reply_ is kept, but later playback reports are refused because no playback step starts from
// Cancelled.
bool CharacterDialogueState::Cancel(const OperationToken& token, DialogueCancellation reason) {
  if (!IsCurrent(token) || reason == DialogueCancellation::None || !Active()) return false;
  failure_ = DialogueFailure::None;
  cancellation_ = reason;
  if (phase_ == DialoguePhase::Recording) {
    transcript_.clear();
    answer_.clear();
  }
  Enter(DialoguePhase::Cancelled);
  return true;
}

// True only when this tick ended the phase. With a limit of 10 and 9 seconds elapsed, a tick of
// 1.0 reaches it. Zero, negative and non-finite steps are ignored.
bool CharacterDialogueState::Tick(double deltaSeconds) {
  if (!std::isfinite(deltaSeconds) || deltaSeconds <= 0.0) return false;
  elapsed_ += deltaSeconds;
  switch (phase_) {
    case DialoguePhase::Recording:
      return elapsed_ >= settings_->maximumRecordingSeconds && Cancel(current_, DialogueCancellation::RecordingLimit);
    case DialoguePhase::Recognizing:
      return elapsed_ >= settings_->recognitionTimeoutSeconds && Fail(current_, phase_, DialogueFailure::Timeout);
    case DialoguePhase::Generating:
      return elapsed_ >= settings_->generationTimeoutSeconds && Fail(current_, phase_, DialogueFailure::Timeout);
    case DialoguePhase::PreparingReply:
      return elapsed_ >= settings_->replyTimeoutSeconds && FailReply(reply_, DialogueFailure::Timeout);
    default:
      return false;
  }
}

void CharacterDialogueState::ResetSession() {
  // Cancelled is passed through only briefly; the method ends in Idle.
  if (Active()) Cancel(current_, DialogueCancellation::SessionReset);
  history_.clear();
  // Request ids may be used again from here. current_ is deliberately not reset: if the last
  // generation was 7, the next recording gets 8, so an older token with the same id does not
  // match.
  usedRequestIds_.clear();
  sessionId_ = NewSessionId();
  transcript_.clear();
  answer_.clear();
  parentRequestId_.clear();
  reply_ = {};
  failure_ = DialogueFailure::None;
  cancellation_ = DialogueCancellation::SessionReset;
  Enter(DialoguePhase::Idle);
}

}  // namespace oxu
