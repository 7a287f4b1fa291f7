#pragma once
// Movement projection evidence: where every wing and page panel of the view is, relative to the
// actual eye and to the fold solver's reference eye, and whether the folded wings keep the
// solver's promises (in front of the eye, outside the central silhouette, facing the eye, no
// farther than normal). A report format captured into movement observation rows; capturing changes
// nothing in the scene.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/ref.h"
#include "platform/engine/math/matrix4x4.h"
#include "platform/engine/math/pose.h"
#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/json/engine_types.h"
#include "platform/json/field.h"
#include "runtime/report/embedded_record.h"

namespace oxu::engine {
class RectTransform;
}

namespace oxu {

class OxuMockWorkspaceView;

struct MovementShoulderEvidence {
  bool compatible = false;
  bool adaptedForCentralOrFrontClearance = false;
  bool adaptedForNearerNormal = false;
  bool currentCenterNotFartherThanNormal = false;
  engine::Vector3 requestedReferenceCenter;
  engine::Vector3 normalReferenceCenter;
  engine::Vector3 targetReferenceCenter;
  engine::Vector3 currentReferenceCenter;
  float targetSignedYawDegrees = 0;
  float currentSignedYawDegrees = 0;
  float normalCenterDistanceMetres = 0;
  float targetCenterDistanceMetres = 0;
  float currentCenterDistanceMetres = 0;
  float minimumReferenceFrontMetres = 0;
  float minimumReferenceHorizontalDistanceMetres = 0;
  float minimumReferencePlaneDistanceMetres = 0;
  float minimumReferenceFacingDot = 0;
  float minimumCentralXClearanceMetres = 0;
  float maximumReferenceCenterDistanceMetres = 0;
  bool finiteSurfacesInFront = false;
  bool finiteSurfacesOutsideCentral = false;
  bool finiteSurfacesFaceReference = false;

  [[nodiscard]] MovementShoulderEvidence Snapshot() const { return *this; }

  OXU_JSON_RECORD(MovementShoulderEvidence, compatible, adaptedForCentralOrFrontClearance, adaptedForNearerNormal,
                  currentCenterNotFartherThanNormal, requestedReferenceCenter, normalReferenceCenter,
                  targetReferenceCenter, currentReferenceCenter, targetSignedYawDegrees, currentSignedYawDegrees,
                  normalCenterDistanceMetres, targetCenterDistanceMetres, currentCenterDistanceMetres,
                  minimumReferenceFrontMetres, minimumReferenceHorizontalDistanceMetres,
                  minimumReferencePlaneDistanceMetres, minimumReferenceFacingDot, minimumCentralXClearanceMetres,
                  maximumReferenceCenterDistanceMetres, finiteSurfacesInFront, finiteSurfacesOutsideCentral,
                  finiteSurfacesFaceReference)
};

// A visible region in panel units: (xMin, yMin, width, height).
struct MovementProjectionRect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  OXU_JSON_RECORD(MovementProjectionRect, x, y, width, height)
};

struct MovementProjectionPanelEvidence {
  std::string key;
  std::string identity;
  bool visible = false;
  bool eyeValid = false;
  bool frontFacing = false;
  bool centerWithinPrototypeNearReach = false;
  engine::Vector3 worldPosition;
  engine::Vector3 worldCenter;
  engine::Vector3 innerEdgeBottom;
  engine::Vector3 innerEdgeTop;
  engine::Vector3 outerEdgeBottom;
  engine::Vector3 outerEdgeTop;
  engine::Vector3 uiFrontNormalWorld;
  engine::Vector3 referenceLocalCenter;
  engine::Quaternion worldRotation = engine::Quaternion::identity;
  engine::Vector2 sizeMetres;
  MovementProjectionRect clipRect;
  float centerHeadingDegrees = 0;
  float centerElevationDegrees = 0;
  float centerDepthMetres = 0;
  float centerDistanceMetres = 0;
  float eyeSlantDegrees = 0;
  float frontNormalDotToEye = 0;
  std::array<engine::Vector3, 4> worldCorners{};
  std::array<engine::Vector3, 4> eyeLocalCorners{};
  std::array<engine::Vector3, 4> referenceLocalCorners{};
  std::array<float, 4> cornerHeadingDegrees{};
  std::array<float, 4> cornerElevationDegrees{};
  std::array<float, 4> cornerDepthMetres{};
  std::array<float, 4> cornerDistanceMetres{};
  std::array<bool, 4> cornerWithinPrototypeNearReach{};

  [[nodiscard]] MovementProjectionPanelEvidence Snapshot() const { return *this; }

  OXU_JSON_RECORD(MovementProjectionPanelEvidence, key, identity, visible, eyeValid, frontFacing,
                  centerWithinPrototypeNearReach, worldPosition, worldCenter, innerEdgeBottom, innerEdgeTop,
                  outerEdgeBottom, outerEdgeTop, uiFrontNormalWorld, referenceLocalCenter, worldRotation, sizeMetres,
                  clipRect, centerHeadingDegrees, centerElevationDegrees, centerDepthMetres, centerDistanceMetres,
                  eyeSlantDegrees, frontNormalDotToEye, worldCorners, eyeLocalCorners, referenceLocalCorners,
                  cornerHeadingDegrees, cornerElevationDegrees, cornerDepthMetres, cornerDistanceMetres,
                  cornerWithinPrototypeNearReach)
};

struct MovementProjectionEvidence {
  static constexpr std::string_view StrategyText =
      "shoulder-front design in comfortable horizontal reference eye; centre interpolation plus signed enclosing "
      "yaw; finite central/front clearance and no farther centre than normal";

  std::int32_t schemaVersion = 2;
  std::string strategy{StrategyText};
  bool legacyAdditionalYawOutwardAndMaximumUsed = false;
  bool shoulderTrackingUsed = false;
  bool legacyHingeHeadingFoldAndRearwardUsed = false;
  bool eyeValid = false;
  bool calibrated = false;
  float amount = 0;
  float prototypeNearReachMetres = 1.05F;
  float requestedShoulderLateralMetres = 0;
  float requestedShoulderForwardMetres = 0;
  float requestedShoulderYawDegrees = 0;
  engine::Vector3 shoulderReferenceEyeLocal;
  float requestedHingeRearwardMetres = 0;
  float notificationEffectiveHingeRearwardMetres = 0;
  float backgroundEffectiveHingeRearwardMetres = 0;
  float notificationTargetHingeRearwardMetres = 0;
  float backgroundTargetHingeRearwardMetres = 0;
  MovementShoulderEvidence notificationShoulder;
  MovementShoulderEvidence backgroundShoulder;
  engine::Vector3 eyePosition;
  engine::Vector3 rootPosition;
  engine::Quaternion eyeRotation = engine::Quaternion::identity;
  engine::Quaternion rootRotation = engine::Quaternion::identity;
  std::uint64_t scrollGeometryEpoch = 0;
  // Copies of the view's own records; absent while the view publishes no report form of them.
  report::EmbeddedRecord normalPreferences;
  report::EmbeddedRecord geometry;
  std::optional<MovementProjectionPanelEvidence> notification;
  std::optional<MovementProjectionPanelEvidence> background;
  std::optional<MovementProjectionPanelEvidence> upper;
  std::optional<MovementProjectionPanelEvidence> lower;
  std::optional<MovementProjectionPanelEvidence> empty;
  std::vector<MovementProjectionPanelEvidence> backgroundCards;

  [[nodiscard]] MovementProjectionEvidence DeepClone() const { return *this; }
  [[nodiscard]] MovementProjectionEvidence Snapshot() const { return *this; }

  OXU_JSON_RECORD(MovementProjectionEvidence, schemaVersion, strategy, legacyAdditionalYawOutwardAndMaximumUsed,
                  shoulderTrackingUsed, legacyHingeHeadingFoldAndRearwardUsed, eyeValid, calibrated, amount,
                  prototypeNearReachMetres, requestedShoulderLateralMetres, requestedShoulderForwardMetres,
                  requestedShoulderYawDegrees, shoulderReferenceEyeLocal, requestedHingeRearwardMetres,
                  notificationEffectiveHingeRearwardMetres, backgroundEffectiveHingeRearwardMetres,
                  notificationTargetHingeRearwardMetres, backgroundTargetHingeRearwardMetres, notificationShoulder,
                  backgroundShoulder, eyePosition, rootPosition, eyeRotation, rootRotation, scrollGeometryEpoch,
                  normalPreferences, geometry, notification, background, upper, lower, empty, backgroundCards)
};

// One panel as the scene placed it, read on the frame thread; everything else in its evidence is
// derived from this and the capture's eye and view placement.
struct MovementProjectionPanelReading {
  std::string key;
  std::string identity;
  bool right = false;
  bool visible = false;
  engine::Rect region;
  engine::Vector2 sizeMetres;
  engine::Vector3 worldPosition;
  engine::Quaternion worldRotation = engine::Quaternion::identity;
  engine::Matrix4x4 localToWorld;
};

// One finite surface of a wing as the scene placed it: its shoulder measures are derived from this,
// the view's placement and the reference eye.
struct MovementShoulderRectReading {
  engine::Rect region;
  engine::Matrix4x4 localToWorld;
  engine::Quaternion worldRotation = engine::Quaternion::identity;
};

// What a capture reads from the scene and the view. Complete() derives the evidence from it alone
// (the same operations in the same order as a capture in one go), so the report writer's thread can
// do the panels' geometry and eye arithmetic instead of the frame step.
class MovementProjectionReading {
 public:
  [[nodiscard]] MovementProjectionEvidence Complete() const;

 private:
  friend class OxuMovementProjection;

  MovementProjectionEvidence evidence_;  // every field but the panels
  engine::Pose eye_;
  bool eyeValid_ = false;
  engine::Vector3 reference_;
  float nearReach_ = 0;
  engine::Matrix4x4 viewWorldToLocal_;
  engine::Quaternion viewWorldRotation_ = engine::Quaternion::identity;
  float pageWidth_ = 0;
  float shoulderFront_ = 0;  // the least front clearance a finite surface keeps
  // The wings' finite surfaces in the order the shoulders measure them: the left wing's first.
  std::vector<MovementShoulderRectReading> shoulderRects_;
  std::size_t leftShoulderRects_ = 0;
  // The named panels in the evidence's order: notification, background, upper, lower, empty.
  std::array<std::optional<MovementProjectionPanelReading>, 5> named_;
  std::vector<MovementProjectionPanelReading> backgroundCards_;
};

// Captures the evidence from the view's current geometry; the eye is the user's centre eye.
class OxuMovementProjection {
 public:
  [[nodiscard]] static MovementProjectionEvidence Capture(OxuMockWorkspaceView& view, const engine::Pose& eye);
  // The scene's part of a capture, for the evidence to be completed later.
  [[nodiscard]] static MovementProjectionReading Read(OxuMockWorkspaceView& view, const engine::Pose& eye);
  // The shoulder's evidence but for its finite surfaces' measures: the surfaces are appended to
  // `rects` and measured when the reading completes. The wings' target yaw and centre are found once per capture and
  // shared by both sides.
  [[nodiscard]] static MovementShoulderEvidence ReadShoulderEvidence(OxuMockWorkspaceView& view, bool right,
                                                                     float pageWidth, float targetYaw,
                                                                     const engine::Vector3& target,
                                                                     std::vector<MovementShoulderRectReading>& rects);
  [[nodiscard]] static std::optional<MovementProjectionPanelEvidence> CaptureProjectionPanel(
      OxuMockWorkspaceView& view, const engine::Ref<engine::RectTransform>& element, const std::string& key,
      const std::string& identity, bool right, const engine::Pose& eye, bool eyeValid);

 private:
  [[nodiscard]] static std::optional<MovementProjectionPanelReading> ReadPanel(
      OxuMockWorkspaceView& view, const engine::Ref<engine::RectTransform>& element, std::string_view key,
      std::string_view identity, bool right);
};

}  // namespace oxu
