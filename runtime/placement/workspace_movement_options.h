#pragma once
// Tuning of the movement controller. The controller validates a copy in its constructor.
#include <cstdint>
#include <string_view>

#include "platform/json/field.h"

namespace oxu {

struct OxuWorkspaceMovementOptions {
  static constexpr std::string_view kNotPositiveMessage = "Movement options must be finite and positive.";
  static constexpr std::string_view kInconsistentMessage =
      "Movement options need independent ordered start/stop thresholds and bounded history.";

  float startDisplacementMetres = 0.08F;
  float startSpeedMetresPerSecond = 0.12F;
  float startContinuousSeconds = 0.15F;
  float stopSpeedMetresPerSecond = 0.04F;
  float stopConfirmationSeconds = 0.1F;
  float residenceSeconds = 3.0F;
  float velocityWindowSeconds = 0.2F;
  float minimumVelocityWindowSeconds = 0.08F;
  float longTranslationWindowSeconds = 3.0F;
  float horizontalNoiseMetres = 0.002F;
  float rotationTranslationRadiusMetres = 0.12F;
  float stoppedAnchorTranslationMetres = 0.008F;
  float maximumSampleGapSeconds = 0.1F;
  float maximumPoseAgeSeconds = 0.1F;
  float maximumSampleTranslationMetres = 0.25F;
  float maximumHeadSpeedMetresPerSecond = 3.0F;
  std::int32_t maximumObservationSamples = 512;

  // Throws ArgumentException with one of the two messages above.
  void Validate() const;

  OXU_JSON_RECORD(OxuWorkspaceMovementOptions, startDisplacementMetres, startSpeedMetresPerSecond,
                  startContinuousSeconds, stopSpeedMetresPerSecond, stopConfirmationSeconds, residenceSeconds,
                  velocityWindowSeconds, minimumVelocityWindowSeconds, longTranslationWindowSeconds,
                  horizontalNoiseMetres, rotationTranslationRadiusMetres, stoppedAnchorTranslationMetres,
                  maximumSampleGapSeconds, maximumPoseAgeSeconds, maximumSampleTranslationMetres,
                  maximumHeadSpeedMetresPerSecond, maximumObservationSamples)
};

}  // namespace oxu
