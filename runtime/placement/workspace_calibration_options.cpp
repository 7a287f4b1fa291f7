#include "runtime/placement/workspace_calibration_options.h"

#include <array>
#include <cmath>
#include <string>

#include "platform/engine/base/errors.h"

namespace oxu {

void OxuWorkspaceCalibrationOptions::Validate() const {
  const std::array<float, 23> values{
      preparationSeconds,        headStableMetres,           headStableDegrees,
      referenceChangeMetres,     referenceChangeYawDegrees,  rootForwardMetres,
      rootDownMetres,            rebuildSmoothSeconds,       rebuildSpeedMetresPerSecond,
      rootSettledMetres,         rootSettledDegrees,         maximumObservationGapSeconds,
      maximumPoseAgeSeconds,     calibrationSeconds,         handStableMetres,
      chestHalfWidthMetres,      chestBelowMinimumMetres,    chestBelowMaximumMetres,
      chestForwardMinimumMetres, chestForwardMaximumMetres,  separationMinimumMetres,
      separationMaximumMetres,   guideHalfSeparationMetres};
  for (const float value : values) {
    if (!std::isfinite(value) || value <= 0.0F) {
      throw engine::ArgumentException(std::string(kNotPositiveMessage));
    }
  }
  // Palms resting on the guides must themselves pass the separation and chest-width tests, and a
  // head sample older than 100 ms must never place the workspace.
  const float guideSeparation = 2.0F * guideHalfSeparationMetres;
  if (maximumObservationGapSeconds > 0.1F || maximumPoseAgeSeconds > 0.1F ||
      chestBelowMinimumMetres >= chestBelowMaximumMetres || chestForwardMinimumMetres >= chestForwardMaximumMetres ||
      separationMinimumMetres >= separationMaximumMetres || guideSeparation <= separationMinimumMetres ||
      guideSeparation >= separationMaximumMetres || guideHalfSeparationMetres >= chestHalfWidthMetres) {
    throw engine::ArgumentException(std::string(kInconsistentMessage));
  }
}

}  // namespace oxu
