/*
 * Accepts or refuses each phase change by token and smooths the measured level into the mouth
 * value. Prepare opens a reply, Transition moves it on, and Sample feeds it one frame at a time.
 * Close shuts the mouth and clears the silence count at every phase change, so neither carries
 * over into the next phase.
 */
#include "pet/dialogue/reply_envelope.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/base/errors.h"

namespace oxu {
namespace {

// A long frame (a hitch, a resumed app) must not count as more than this much listening.
constexpr float kMaximumFrameSeconds = 0.25F;
// Below this the mouth is shut rather than left a hair open.
constexpr float kClosedMouth = 0.0001F;

}  // namespace

ReplyEnvelope::ReplyEnvelope(std::shared_ptr<const MouthSettings> settings)
    : settings_(settings ? std::move(settings) : std::make_shared<const MouthSettings>()) {
  settings_->Validate();
}

bool ReplyEnvelope::IsCurrent(const OperationToken& token) const noexcept {
  return token.Generation != 0 && token == current_;
}

OperationToken ReplyEnvelope::Prepare(std::string_view requestId) {
  if (IsBlankText(requestId)) throw engine::ArgumentException("Reply request ID required");
  // The generation grows with each reply, so an earlier token no longer matches even when the
  // request id is the same.
  current_ = {current_.Generation + 1, std::string(requestId)};
  phase_ = ReplyPhase::Preparing;
  Close();
  return current_;
}

bool ReplyEnvelope::CanTransition(const OperationToken& token, ReplyPhase next) const noexcept {
  if (!IsCurrent(token)) return false;
  const bool ending = next == ReplyPhase::Cancelled || next == ReplyPhase::Failed;
  switch (phase_) {
    case ReplyPhase::Preparing:
      return next == ReplyPhase::Playing || ending;
    case ReplyPhase::Playing:
      return next == ReplyPhase::Paused || next == ReplyPhase::Completed || ending;
    case ReplyPhase::Paused:
      return next == ReplyPhase::Playing || ending;
    default:
      return false;  // Idle and the three endings are final
  }
}

bool ReplyEnvelope::Transition(const OperationToken& token, ReplyPhase next) {
  if (!CanTransition(token, next)) return false;
  phase_ = next;
  Close();
  return true;
}

float ReplyEnvelope::Sample(const OperationToken& token, bool actuallyPlaying, float rms, float deltaSeconds) {
  // A stale token reads the mouth without moving or closing it, so it cannot disturb the running
  // reply.
  if (token != current_) return mouth_;
  if (phase_ != ReplyPhase::Playing || !actuallyPlaying || !std::isfinite(rms) || !std::isfinite(deltaSeconds) ||
      deltaSeconds <= 0.0F) {
    Close();
    return 0.0F;
  }
  const MouthSettings& s = *settings_;
  const float dt = std::min(deltaSeconds, kMaximumFrameSeconds);
  silentFor_ = rms <= s.silenceRms ? silentFor_ + dt : 0.0F;
  // With the defaults, an rms of 0.096 lies halfway between 0.012 and 0.18, so level is 0.5 and
  // target 0.425.
  const float level = std::clamp((rms - s.silenceRms) / (s.fullOpenRms - s.silenceRms), 0.0F, 1.0F);
  const float target = level * s.maximumOpen;
  const float tau = mouth_ < target ? s.attackSeconds : s.releaseSeconds;
  // The exponential step suits uneven frame times: a frame as long as tau covers about 63 percent
  // of the gap, and a longer one does not overshoot the target.
  mouth_ += (target - mouth_) * (1.0F - std::exp(-dt / tau));
  // The decay only approaches 0, so these two cutoffs are what shuts the mouth completely.
  if (mouth_ < kClosedMouth || silentFor_ >= s.silenceCloseSeconds) mouth_ = 0.0F;
  return mouth_;
}

void ReplyEnvelope::Close() noexcept {
  mouth_ = 0.0F;
  silentFor_ = 0.0F;
}

}  // namespace oxu
