#pragma once
// The phases of one task the pet carries out for the user: listening, processing, executing,
// verifying, and a verified result with its evidence identifier. A stale token or a step the phase
// does not allow returns false and changes nothing. Engine-free; main thread only.
#include <string>
#include <string_view>

#include "pet/dialogue/business_phase.h"
#include "pet/dialogue/operation_token.h"

namespace oxu {

class CharacterBusinessState {
 public:
  [[nodiscard]] const OperationToken& Current() const noexcept { return current_; }
  [[nodiscard]] BusinessPhase Phase() const noexcept { return phase_; }
  [[nodiscard]] const std::string& EvidenceId() const noexcept { return evidenceId_; }
  // Processing to Verifying.
  [[nodiscard]] bool Busy() const noexcept;
  [[nodiscard]] bool IsCurrent(const OperationToken& token) const noexcept;

  // Request ids may repeat here. A refused call gives the current token.
  bool TryBeginListening(std::string_view requestId, OperationToken& token);
  // Listening back to Idle.
  bool CancelRecording(const OperationToken& token);
  // Listening -> Processing -> (Executing ->) Verifying.
  bool Advance(const OperationToken& token, BusinessPhase next);
  // Succeeded only from Verifying; Failed and Unknown from Processing, Executing or Verifying; any
  // result from Unknown. The evidence id must not be blank.
  bool ApplyVerifiedResult(const OperationToken& token, BusinessPhase result, std::string_view evidenceId);

 private:
  OperationToken current_;
  BusinessPhase phase_ = BusinessPhase::Idle;
  std::string evidenceId_;
};

}  // namespace oxu
