#pragma once
// One spoken turn at a time: the user records, the recording is recognised into a transcript, an
// answer is generated and its reply audio prepared and played. Recognition, generation and speech
// synthesis happen outside; this state machine accepts or refuses each step by token and phase,
// times each phase out, keeps a bounded history and links each turn to the one before it.
// Every refused step returns false and changes nothing. Engine-free; main thread only.
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "pet/dialogue/dialogue_phase.h"
#include "pet/dialogue/dialogue_settings.h"
#include "pet/dialogue/dialogue_turn.h"
#include "pet/dialogue/operation_token.h"
#include "pet/dialogue/reply_phase.h"

namespace oxu {

class CharacterDialogueState {
 public:
  // The settings are shared with the owner (null: the defaults) and validated here; their errors
  // propagate.
  explicit CharacterDialogueState(std::shared_ptr<const DialogueSettings> settings = nullptr);

  [[nodiscard]] DialoguePhase Phase() const noexcept { return phase_; }
  [[nodiscard]] DialogueFailure Failure() const noexcept { return failure_; }
  [[nodiscard]] DialogueCancellation Cancellation() const noexcept { return cancellation_; }
  [[nodiscard]] const OperationToken& Current() const noexcept { return current_; }
  [[nodiscard]] const DialogueReplyToken& Reply() const noexcept { return reply_; }
  [[nodiscard]] const std::string& SessionId() const noexcept { return sessionId_; }
  [[nodiscard]] const std::string& Transcript() const noexcept { return transcript_; }
  [[nodiscard]] const std::string& Answer() const noexcept { return answer_; }
  [[nodiscard]] const std::string& ParentRequestId() const noexcept { return parentRequestId_; }
  [[nodiscard]] const DialogueSettings& Settings() const noexcept { return *settings_; }

  // Recognizing, Generating or PreparingReply.
  [[nodiscard]] bool Busy() const noexcept;
  // Recording to Paused.
  [[nodiscard]] bool Active() const noexcept;
  [[nodiscard]] bool CanBeginRecording() const noexcept;
  [[nodiscard]] bool IsCurrent(const OperationToken& token) const noexcept;
  [[nodiscard]] bool IsCurrentReply(const DialogueReplyToken& reply) const noexcept;
  // A copy, oldest turn first.
  [[nodiscard]] std::vector<DialogueTurn> GetHistory() const;

  // A request id may serve one turn per session. A refused call gives the current token.
  bool TryBeginRecording(std::string_view requestId, OperationToken& token);
  // A duration that is not positive fails the turn (EmptyRecording); one at the length limit, or a
  // recording that has lasted that long, cancels it (RecordingLimit); both return false.
  bool SubmitRecording(const OperationToken& token, double recordedSeconds);
  bool CancelRecording(const OperationToken& token);
  // A blank transcript fails the turn (EmptyTranscript) and returns false.
  bool AcceptTranscript(const OperationToken& token, std::string_view transcript);
  // A blank id or answer fails the turn (EmptyAnswer) and returns false. Gives the first reply
  // attempt, or the stored reply when refused.
  bool AcceptAnswer(const OperationToken& token, std::string_view answerId, std::string_view answer,
                    DialogueReplyToken& reply);
  // Only the failures that can happen in expectedPhase, and only while the turn is in it.
  bool Fail(const OperationToken& token, DialoguePhase expectedPhase, DialogueFailure reason);
  bool FailReply(const DialogueReplyToken& reply, DialogueFailure reason);
  // A reply that failed while prepared or played gets another attempt of the same answer.
  bool RetryReply(const DialogueReplyToken& failedAttempt, DialogueReplyToken& next);
  // What the reply player reports for the attempt it plays.
  bool ApplyPlayback(const DialogueReplyToken& reply, ReplyPhase playback);
  bool Cancel(const OperationToken& token, DialogueCancellation reason);
  // Times the current phase out; true when that made a transition. Speaking and Paused never time out.
  bool Tick(double deltaSeconds);
  // A new session: history and used request ids forgotten. Generations keep growing, so tokens of
  // the old session never become current again.
  void ResetSession();

 private:
  void Enter(DialoguePhase next) noexcept;
  void FailIn(DialogueFailure reason) noexcept;
  [[nodiscard]] static bool FailureAllowed(DialoguePhase phase, DialogueFailure reason) noexcept;

  std::shared_ptr<const DialogueSettings> settings_;
  std::deque<DialogueTurn> history_;
  std::set<std::string, std::less<>> usedRequestIds_;
  double elapsed_ = 0.0;
  DialoguePhase failedPhase_ = DialoguePhase::Idle;
  std::string sessionId_;
  OperationToken current_;
  DialogueReplyToken reply_;
  DialoguePhase phase_ = DialoguePhase::Idle;
  DialogueFailure failure_ = DialogueFailure::None;
  DialogueCancellation cancellation_ = DialogueCancellation::None;
  std::string transcript_;
  std::string answer_;
  std::string parentRequestId_;
};

}  // namespace oxu
