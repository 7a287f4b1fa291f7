/*
 * Steps one task through its phases for whoever holds the current token. Starting to listen issues
 * a token with a higher generation, which makes earlier ones stale; each later call checks token
 * and phase before it writes anything.
 */
#include "pet/dialogue/character_business_state.h"

namespace oxu {

bool CharacterBusinessState::Busy() const noexcept {
  // Relies on the enum's order: Processing (2) to Verifying (4) are busy, Listening (1) and
  // Unknown (7) are not.
  return phase_ >= BusinessPhase::Processing && phase_ <= BusinessPhase::Verifying;
}

bool CharacterBusinessState::IsCurrent(const OperationToken& token) const noexcept {
  // Generation 0 is refused even when it equals current_.
  return token.Generation != 0 && token == current_;
}

bool CharacterBusinessState::TryBeginListening(std::string_view requestId, OperationToken& token) {
  token = current_;
  // A finished task, or one left Unknown, does not block the next.
  if (Busy() || phase_ == BusinessPhase::Listening || IsBlankText(requestId)) return false;
  current_ = {current_.Generation + 1, std::string(requestId)};
  evidenceId_.clear();
  phase_ = BusinessPhase::Listening;
  token = current_;
  return true;
}

bool CharacterBusinessState::CancelRecording(const OperationToken& token) {
  if (token != current_ || phase_ != BusinessPhase::Listening) return false;
  evidenceId_.clear();
  phase_ = BusinessPhase::Idle;
  return true;
}

bool CharacterBusinessState::Advance(const OperationToken& token, BusinessPhase next) {
  if (!IsCurrent(token)) return false;
  using P = BusinessPhase;
  // No step may be skipped on the way in: Listening to Executing is refused.
  const bool allowed = (phase_ == P::Listening && next == P::Processing) ||
                       (phase_ == P::Processing && (next == P::Executing || next == P::Verifying)) ||
                       (phase_ == P::Executing && next == P::Verifying);
  if (!allowed) return false;
  phase_ = next;
  return true;
}

bool CharacterBusinessState::ApplyVerifiedResult(const OperationToken& token, BusinessPhase result,
                                                 std::string_view evidenceId) {
  if (!IsCurrent(token) || IsBlankText(evidenceId)) return false;
  using P = BusinessPhase;
  const bool working = phase_ == P::Processing || phase_ == P::Executing || phase_ == P::Verifying;
  bool allowed = false;
  switch (result) {
    case P::Succeeded:
      // Unknown can be settled later: Verifying, Unknown, then Succeeded, with the newer evidence
      // id replacing the older.
      allowed = phase_ == P::Verifying || phase_ == P::Unknown;
      break;
    case P::Failed:
    case P::Unknown:
      allowed = working || phase_ == P::Unknown;
      break;
    default:
      break;
  }
  if (!allowed) return false;
  evidenceId_ = evidenceId;
  phase_ = result;
  return true;
}

}  // namespace oxu
