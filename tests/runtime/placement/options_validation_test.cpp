#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/base/errors.h"
#include "runtime/placement/workspace_calibration_options.h"
#include "runtime/placement/workspace_movement_options.h"

namespace oxu {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

template <class Options>
std::string ValidationMessage(const Options& options) {
  try {
    options.Validate();
  } catch (const engine::ArgumentException& error) {
    return error.what();
  }
  return "";
}

using CalibrationField = float OxuWorkspaceCalibrationOptions::*;

const std::vector<CalibrationField>& AllCalibrationFields() {
  using O = OxuWorkspaceCalibrationOptions;
  static const std::vector<CalibrationField> fields{
      &O::preparationSeconds,        &O::headStableMetres,          &O::headStableDegrees,
      &O::referenceChangeMetres,     &O::referenceChangeYawDegrees, &O::rootForwardMetres,
      &O::rootDownMetres,            &O::rebuildSmoothSeconds,      &O::rebuildSpeedMetresPerSecond,
      &O::rootSettledMetres,         &O::rootSettledDegrees,        &O::maximumObservationGapSeconds,
      &O::maximumPoseAgeSeconds,     &O::calibrationSeconds,        &O::handStableMetres,
      &O::chestHalfWidthMetres,      &O::chestBelowMinimumMetres,   &O::chestBelowMaximumMetres,
      &O::chestForwardMinimumMetres, &O::chestForwardMaximumMetres, &O::separationMinimumMetres,
      &O::separationMaximumMetres,   &O::guideHalfSeparationMetres};
  return fields;
}

TEST(CalibrationOptionsTest, DefaultsAreValid) { EXPECT_EQ(ValidationMessage(OxuWorkspaceCalibrationOptions{}), ""); }

TEST(CalibrationOptionsTest, EveryValueMustBeFiniteAndPositive) {
  for (const CalibrationField field : AllCalibrationFields()) {
    for (const float bad : {0.0F, -0.01F, kNaN, kInf, -kInf}) {
      OxuWorkspaceCalibrationOptions options;
      options.*field = bad;
      EXPECT_EQ(ValidationMessage(options), "Calibration options must be finite and positive.") << bad;
    }
  }
}

TEST(CalibrationOptionsTest, BoundsMustContainTheGuidesAndKeepTheFreshnessLimit) {
  struct Case {
    const char* name;
    void (*change)(OxuWorkspaceCalibrationOptions&);
    bool valid;
  };
  const Case cases[] = {
      {"gap above 100ms", [](auto& o) { o.maximumObservationGapSeconds = 0.11F; }, false},
      {"gap of exactly 100ms", [](auto& o) { o.maximumObservationGapSeconds = 0.1F; }, true},
      {"pose age above 100ms", [](auto& o) { o.maximumPoseAgeSeconds = 0.2F; }, false},
      {"chest top at its bottom", [](auto& o) { o.chestBelowMinimumMetres = 0.62F; }, false},
      {"chest near face at its far face", [](auto& o) { o.chestForwardMinimumMetres = 0.65F; }, false},
      {"separation range empty", [](auto& o) { o.separationMinimumMetres = 0.6F; }, false},
      {"guides at the minimum separation", [](auto& o) { o.guideHalfSeparationMetres = 0.05F; }, false},
      {"guides at the maximum separation", [](auto& o) { o.guideHalfSeparationMetres = 0.3F; }, false},
      {"guides outside the chest width",
       [](auto& o) {
         o.chestHalfWidthMetres = 0.14F;
         o.guideHalfSeparationMetres = 0.14F;
       },
       false},
      {"guides just inside every limit", [](auto& o) { o.guideHalfSeparationMetres = 0.29F; }, true},
  };
  for (const Case& c : cases) {
    OxuWorkspaceCalibrationOptions options;
    c.change(options);
    EXPECT_EQ(ValidationMessage(options),
              c.valid ? "" : "Calibration bounds must contain the guide and keep the 100ms freshness limit.")
        << c.name;
  }
}

TEST(MovementOptionsTest, DefaultsAreValid) { EXPECT_EQ(ValidationMessage(OxuWorkspaceMovementOptions{}), ""); }

TEST(MovementOptionsTest, ThresholdsAndWindowsMustBeFiniteAndPositive) {
  using O = OxuWorkspaceMovementOptions;
  const std::vector<float O::*> fields{
      &O::startDisplacementMetres,      &O::startSpeedMetresPerSecond,       &O::startContinuousSeconds,
      &O::stopSpeedMetresPerSecond,     &O::residenceSeconds,                &O::velocityWindowSeconds,
      &O::minimumVelocityWindowSeconds, &O::maximumSampleGapSeconds,         &O::maximumPoseAgeSeconds,
      &O::maximumSampleTranslationMetres, &O::maximumHeadSpeedMetresPerSecond, &O::stoppedAnchorTranslationMetres,
      &O::longTranslationWindowSeconds};
  for (const auto field : fields) {
    for (const float bad : {0.0F, -1.0F, kNaN, kInf}) {
      O options;
      options.*field = bad;
      EXPECT_EQ(ValidationMessage(options), "Movement options must be finite and positive.") << bad;
    }
  }
}

TEST(MovementOptionsTest, ThresholdsMustBeOrderedAndHistoryBounded) {
  struct Case {
    const char* name;
    void (*change)(OxuWorkspaceMovementOptions&);
    bool valid;
  };
  const Case cases[] = {
      {"zero stop confirmation, noise and radius",
       [](auto& o) {
         o.stopConfirmationSeconds = 0;
         o.horizontalNoiseMetres = 0;
         o.rotationTranslationRadiusMetres = 0;
       },
       true},
      {"negative stop confirmation", [](auto& o) { o.stopConfirmationSeconds = -0.1F; }, false},
      {"non-finite noise", [](auto& o) { o.horizontalNoiseMetres = kNaN; }, false},
      {"infinite rotation radius", [](auto& o) { o.rotationTranslationRadiusMetres = kInf; }, false},
      {"stop speed equal to start speed", [](auto& o) { o.stopSpeedMetresPerSecond = 0.12F; }, false},
      {"minimum window above window", [](auto& o) { o.minimumVelocityWindowSeconds = 0.25F; }, false},
      {"minimum window equal to window", [](auto& o) { o.minimumVelocityWindowSeconds = 0.2F; }, true},
      {"window above long window", [](auto& o) { o.velocityWindowSeconds = 3.5F; }, false},
      {"stop confirmation above residence", [](auto& o) { o.stopConfirmationSeconds = 3.5F; }, false},
      {"stop confirmation equal to residence", [](auto& o) { o.stopConfirmationSeconds = 3.0F; }, true},
      {"two samples", [](auto& o) { o.maximumObservationSamples = 2; }, false},
      {"three samples", [](auto& o) { o.maximumObservationSamples = 3; }, true},
      {"4096 samples", [](auto& o) { o.maximumObservationSamples = 4096; }, true},
      {"4097 samples", [](auto& o) { o.maximumObservationSamples = 4097; }, false},
  };
  for (const Case& c : cases) {
    OxuWorkspaceMovementOptions options;
    c.change(options);
    EXPECT_EQ(ValidationMessage(options),
              c.valid ? "" : "Movement options need independent ordered start/stop thresholds and bounded history.")
        << c.name;
  }
}

}  // namespace
}  // namespace oxu
