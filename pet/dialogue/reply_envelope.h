#pragma once
// The engine-free part of the reply player: the reply's token and phase with the transitions it
// allows, and the attack/release envelope that turns the measured output level into a mouth value.
#include <memory>
#include <string_view>

#include "pet/dialogue/mouth_settings.h"
#include "pet/dialogue/operation_token.h"
#include "pet/dialogue/reply_phase.h"

namespace oxu {

class ReplyEnvelope {
 public:
  // The settings are shared with the owner (null: the defaults) and validated here.
  explicit ReplyEnvelope(std::shared_ptr<const MouthSettings> settings = nullptr);

  [[nodiscard]] const OperationToken& Current() const noexcept { return current_; }
  [[nodiscard]] ReplyPhase Phase() const noexcept { return phase_; }
  [[nodiscard]] float Mouth() const noexcept { return mouth_; }
  [[nodiscard]] bool IsCurrent(const OperationToken& token) const noexcept;

  // A new reply supersedes whatever ran. A blank request id throws ArgumentException
  // "Reply request ID required".
  OperationToken Prepare(std::string_view requestId);
  // Preparing -> Playing, Cancelled, Failed; Playing -> Paused, Completed, Cancelled, Failed;
  // Paused -> Playing, Cancelled, Failed. The mouth closes on every accepted transition.
  bool Transition(const OperationToken& token, ReplyPhase next);
  [[nodiscard]] bool CanTransition(const OperationToken& token, ReplyPhase next) const noexcept;
  // One frame of output level; returns the mouth value. The frame time counts at most 0.25 s.
  float Sample(const OperationToken& token, bool actuallyPlaying, float rms, float deltaSeconds);
  void Close() noexcept;

 private:
  std::shared_ptr<const MouthSettings> settings_;
  float silentFor_ = 0.0F;
  OperationToken current_;
  ReplyPhase phase_ = ReplyPhase::Idle;
  float mouth_ = 0.0F;
};

}  // namespace oxu
