#pragma once
// The bounded pointer filter of one hand: the system pointer pose through two One-Euro filters
// (position and forward direction), kept within a small offset of the raw pose, reset on big jumps,
// turns, gaps and whenever the pointer is captured by a scroll viewport (then used unfiltered).
#include <cstdint>
#include <string>

#include "platform/engine/math/pose.h"
#include "platform/isdk/ray/ray_one_euro_filter.h"
#include "platform/json/field.h"

namespace oxu {

// The filter's options. Values that are not usable fall back to the defaults when stepping.
class StabilityOptions {
 public:
  float minCutoff = 2.0F;
  float beta = 3.0F;
  float derivativeCutoff = 1.0F;
  float maximumPositionOffsetMetres = 0.012F;
  float maximumDirectionOffsetDegrees = 1.5F;
  float resetGapSeconds = 0.1F;
  float resetJumpMetres = 0.15F;
  float resetJumpDegrees = 30.0F;

  OXU_JSON_RECORD(StabilityOptions, minCutoff, beta, derivativeCutoff, maximumPositionOffsetMetres,
                  maximumDirectionOffsetDegrees, resetGapSeconds, resetJumpMetres, resetJumpDegrees)
};

class PointerStability {
 public:
  // The time step a reset filter starts with: one frame at the headset's rate.
  static constexpr float kResetStepSeconds = 1.0F / 72.0F;
  // Limits the bounded offsets are clamped to, whatever the options say.
  static constexpr float kPositionOffsetCeilingMetres = 0.03F;
  static constexpr float kDirectionOffsetCeilingDegrees = 5.0F;

  // Steps the filter with the raw pose; false (and a reset) when the pose or the clock is unusable.
  bool TryStep(const engine::Pose& current, std::int32_t currentFrame, std::int32_t currentVersion, double now,
               const StabilityOptions* options, engine::Pose& result, bool captured);
  void Reset();
  [[nodiscard]] const std::string& Reason() const noexcept { return reason_; }
  [[nodiscard]] const engine::Pose& Stable() const noexcept { return stable_; }

  // 2 acos(min(|q1 . q2|, 1)) in degrees, 0 above 0.999999.
  [[nodiscard]] static float AngleBetween(const engine::Quaternion& a, const engine::Quaternion& b);

 private:
  bool Fail(const char* reason);

  isdk::OneEuroFilterVector3 position_;
  isdk::OneEuroFilterVector3 direction_;
  std::int32_t frame_ = -1;
  std::int32_t version_ = -1;
  double time_;
  engine::Pose raw_;
  engine::Pose stable_;
  bool activeCapture_ = false;
  std::string reason_ = "not-started";

 public:
  PointerStability();
};

}  // namespace oxu
