#pragma once
// Sizes, offsets, angles and timings every part of the workspace view reads. The layout settings
// overwrite a few fields; the session report embeds a Snapshot(), so every field (in this order)
// is part of the report format.
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"

namespace oxu {

class GeometryParameters {
 public:
  using Vector2 = engine::Vector2;
  using Vector3 = engine::Vector3;

  Vector2 singleWindowSize{520.0F, 300.0F};
  Vector2 dualWindowSize{560.0F, 350.0F};
  float singleTiltDegrees = 42.0F;
  float dualLowerPitchDegrees = 42.0F;
  float dualMidpointYMetres = -0.008F;
  float dualAirGapMetres = 0.08F;
  float dualUpperDepthMetres = 0.028F;
  float sideProjectedGapMetres = 0.08F;
  float singleContentFontSize = 22.0F;
  float dualContentFontSize = 22.0F;
  Vector2 backgroundCardSize{320.0F, 220.0F};
  float backgroundRowSpacing = 250.0F;
  Vector3 rightCenter{0.435F, 0.0F, -0.06F};
  Vector3 leftCenter{-0.435F, 0.13F, -0.06F};
  float rightYawDegrees = 30.0F;
  float leftYawDegrees = -30.0F;
  float leftProjectedGapMetres = 0.08F;
  float rightProjectedGapMetres = 0.08F;
  float movementWingAdditionalYawDegrees = 20.0F;
  float movementWingOutwardMetres = 0.08F;
  float movementWingRearwardMetres = 0.12F;
  float movementWingMaximumYawDegrees = 75.0F;
  float movementWingInnerHeadingDegrees = 38.0F;
  float movementWingFoldYawDegrees = 15.0F;
  float movementWingReferenceForwardMetres = 0.48F;
  float movementWingReferenceDownMetres = 0.08F;
  float movementWingImportantCenterMaximumMetres = 1.05F;
  float movementShoulderLateralMetres = 0.35F;
  float movementShoulderForwardMetres = 0.25F;
  float movementShoulderYawDegrees = 65.0F;
  float movementShoulderReferenceForwardMetres = 0.48F;
  float movementShoulderReferenceDownMetres = 0.08F;
  float movementShoulderCentralClearanceMetres = 0.012F;
  float movementShoulderMinimumFrontMetres = 0.05F;
  float movementShoulderPrototypeNearReachMetres = 1.05F;
  float calibrationPromptForwardMetres = 0.6F;
  float calibrationPromptDownMetres = 0.03F;
  Vector2 petReservedSize{180.0F, 180.0F};
  float notificationPetGapMetres = 0.04F;
  float notificationDepthOffsetMetres = 0.0F;
  float workspaceDepthOffsetMetres = 0.0F;
  float backgroundDepthOffsetMetres = 0.0F;
  Vector2 settingsPanelSize{480.0F, 520.0F};
  Vector3 settingsPanelCenter{0.0F, -0.06F, -0.16F};
  Vector2 statusSize{300.0F, 205.0F};
  float cardTitleFontSize = 30.0F;
  float cardDetailFontSize = 21.0F;
  float cardFooterFontSize = 15.0F;
  Vector2 heldCardSize{160.0F, 96.0F};
  Vector3 heldCardOffsetMetres{0.17F, 0.025F, -0.035F};
  float heldFollowSeconds = 0.045F;
  float dropReleaseXYMetres = 0.012F;
  float dropReleaseDepthMetres = 0.025F;
  float backgroundScrollStepMetres = 0.05F;
  float backgroundButtonAnimationSeconds = 0.16F;
  float contentScrollSensitivity = 1.0F;
  float backgroundScrollSensitivity = 1.0F;
  float backgroundOvershootMetres = 0.024F;
  float backgroundDragResistance = 0.35F;
  float backgroundMaximumVelocity = 0.8F;
  float backgroundDeceleration = 8.0F;
  float backgroundSpringFrequency = 22.0F;
  float backgroundMinimumReleaseVelocity = 0.035F;
  float backgroundVelocityFilterSeconds = 0.04F;
  float backgroundReleaseSampleAgeSeconds = 0.08F;
  float backgroundEdgeBandMetres = 0.04F;
  float backgroundEdgeDwellSeconds = 0.35F;
  float backgroundEdgeInitialRowsPerSecond = 1.2F;
  float backgroundEdgeMaxRowsPerSecond = 3.0F;
  float backgroundEdgeAccelerationSeconds = 1.2F;
  Vector2 safariPickerSize{620.0F, 380.0F};
  Vector3 safariPickerCenter{0.0F, -0.025F, -0.15F};
  Vector2 safariTabSize{180.0F, 180.0F};
  float safariTabYawDegrees = 45.0F;
  float safariTabSpacing = 110.0F;
  float safariBrowseStepMetres = 0.045F;
  float safariSlideMetres = 0.065F;
  float safariAnimationSeconds = 0.28F;

  [[nodiscard]] GeometryParameters Snapshot() const { return *this; }
};

}  // namespace oxu
