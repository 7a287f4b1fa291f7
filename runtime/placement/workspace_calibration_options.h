#pragma once
// Tuning of the calibration controller. The controller validates a copy in its constructor.
#include <string_view>

#include "platform/json/field.h"

namespace oxu {

struct OxuWorkspaceCalibrationOptions {
  static constexpr std::string_view kNotPositiveMessage = "Calibration options must be finite and positive.";
  static constexpr std::string_view kInconsistentMessage =
      "Calibration bounds must contain the guide and keep the 100ms freshness limit.";

  float preparationSeconds = 0.25F;
  float headStableMetres = 0.015F;
  float headStableDegrees = 3.0F;
  float referenceChangeMetres = 0.1F;
  float referenceChangeYawDegrees = 20.0F;
  float rootForwardMetres = 0.48F;
  float rootDownMetres = 0.08F;
  float rebuildSmoothSeconds = 0.2F;
  float rebuildSpeedMetresPerSecond = 2.0F;
  float rootSettledMetres = 0.01F;
  float rootSettledDegrees = 1.0F;
  float maximumObservationGapSeconds = 0.1F;
  float maximumPoseAgeSeconds = 0.1F;
  float calibrationSeconds = 1.5F;
  float handStableMetres = 0.035F;
  float chestHalfWidthMetres = 0.4F;
  float chestBelowMinimumMetres = 0.1F;
  float chestBelowMaximumMetres = 0.62F;
  float chestForwardMinimumMetres = 0.12F;
  float chestForwardMaximumMetres = 0.65F;
  float separationMinimumMetres = 0.1F;
  float separationMaximumMetres = 0.6F;
  float guideHalfSeparationMetres = 0.14F;

  // Throws ArgumentException with one of the two messages above.
  void Validate() const;

  OXU_JSON_RECORD(OxuWorkspaceCalibrationOptions, preparationSeconds, headStableMetres, headStableDegrees,
                  referenceChangeMetres, referenceChangeYawDegrees, rootForwardMetres, rootDownMetres,
                  rebuildSmoothSeconds, rebuildSpeedMetresPerSecond, rootSettledMetres, rootSettledDegrees,
                  maximumObservationGapSeconds, maximumPoseAgeSeconds, calibrationSeconds, handStableMetres,
                  chestHalfWidthMetres, chestBelowMinimumMetres, chestBelowMaximumMetres, chestForwardMinimumMetres,
                  chestForwardMaximumMetres, separationMinimumMetres, separationMaximumMetres,
                  guideHalfSeparationMetres)
};

}  // namespace oxu
