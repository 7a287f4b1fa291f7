#include "runtime/placement/workspace_movement_options.h"

#include <array>
#include <cmath>
#include <string>

#include "platform/engine/base/errors.h"

namespace oxu {

void OxuWorkspaceMovementOptions::Validate() const {
  const std::array<float, 13> positive{
      startDisplacementMetres,        startSpeedMetresPerSecond,      startContinuousSeconds,
      stopSpeedMetresPerSecond,       residenceSeconds,               velocityWindowSeconds,
      minimumVelocityWindowSeconds,   maximumSampleGapSeconds,        maximumPoseAgeSeconds,
      maximumSampleTranslationMetres, maximumHeadSpeedMetresPerSecond, stoppedAnchorTranslationMetres,
      longTranslationWindowSeconds};
  for (const float value : positive) {
    if (!std::isfinite(value) || value <= 0.0F) {
      throw engine::ArgumentException(std::string(kNotPositiveMessage));
    }
  }
  const auto nonNegative = [](float value) { return std::isfinite(value) && value >= 0.0F; };
  if (!nonNegative(stopConfirmationSeconds) || !nonNegative(horizontalNoiseMetres) ||
      !nonNegative(rotationTranslationRadiusMetres) || stopSpeedMetresPerSecond >= startSpeedMetresPerSecond ||
      minimumVelocityWindowSeconds > velocityWindowSeconds || velocityWindowSeconds > longTranslationWindowSeconds ||
      stopConfirmationSeconds > residenceSeconds || maximumObservationSamples < 3 ||
      maximumObservationSamples > 4096) {
    throw engine::ArgumentException(std::string(kInconsistentMessage));
  }
}

}  // namespace oxu
