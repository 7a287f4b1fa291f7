#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/json/record_io.h"
#include "runtime/placement/workspace_calibration_controller.h"
#include "runtime/placement/workspace_movement_controller.h"
#include "runtime/placement/workspace_origin_recovery.h"

namespace oxu {
namespace {

// The session report's readers rely on these key orders.
template <class Record>
std::vector<std::string> KeysOf(const Record& record) {
  const auto document = nlohmann::ordered_json::parse(json::ToJson(record));
  std::vector<std::string> keys;
  for (const auto& item : document.items()) keys.push_back(item.key());
  return keys;
}

TEST(PlacementStatusJsonTest, CalibrationStatusKeepsItsKeyOrderAndShapes) {
  const std::vector<std::string> expected{
      "inputValid", "prepared", "hasReference", "referenceAccepted", "rebuilding", "guideVisible", "candidate",
      "completed", "completedThisStep", "referenceUpdates", "interrupted", "completions", "observedSeconds",
      "preparationStarted", "preparationElapsedSeconds", "candidateStarted", "stableSeconds", "progress",
      "separationMetres", "phase", "reason", "preparation", "stabilityReference", "left", "right",
      "referenceHeadPosition", "targetRootPosition", "leftGuidePosition", "rightGuidePosition",
      "referenceHeadRotation", "targetRootRotation", "neutralLeftPalm", "neutralRightPalm", "completionHeadPosition",
      "completionRootPosition", "neutralLeftHeadYawLocal", "neutralRightHeadYawLocal", "completionHeadRotation",
      "completionRootRotation", "completionHeadYawRotation", "neutralLeftWrist", "neutralRightWrist",
      "neutralLeftWristForward", "neutralRightWristForward", "neutralLeftWristUp", "neutralRightWristUp",
      "neutralLeftWristOrientationValid", "neutralRightWristOrientationValid"};
  const OxuWorkspaceCalibrationStatus status = OxuWorkspaceCalibrationController().Snapshot();
  EXPECT_EQ(KeysOf(status), expected);
  EXPECT_EQ(KeysOf(status.left),
            (std::vector<std::string>{"reliable", "open", "inChest", "separationValid", "stable", "worldPalm",
                                      "headYawLocalPalm", "motionMetres", "reason", "detail", "rawTrackingCode",
                                      "rawOpenCode"}));
  const auto document = nlohmann::json::parse(json::ToJson(status));
  EXPECT_EQ(document["targetRootRotation"], nlohmann::json::parse(R"({"x":0,"y":0,"z":0,"w":1})"));
  EXPECT_EQ(document["left"]["detail"], "等待可靠手追踪");
}

TEST(PlacementStatusJsonTest, CalibrationOptionsKeepTheirDeclaredOrder) {
  EXPECT_EQ(KeysOf(OxuWorkspaceCalibrationOptions{}),
            (std::vector<std::string>{
                "preparationSeconds", "headStableMetres", "headStableDegrees", "referenceChangeMetres",
                "referenceChangeYawDegrees", "rootForwardMetres", "rootDownMetres", "rebuildSmoothSeconds",
                "rebuildSpeedMetresPerSecond", "rootSettledMetres", "rootSettledDegrees",
                "maximumObservationGapSeconds", "maximumPoseAgeSeconds", "calibrationSeconds", "handStableMetres",
                "chestHalfWidthMetres", "chestBelowMinimumMetres", "chestBelowMaximumMetres",
                "chestForwardMinimumMetres", "chestForwardMaximumMetres", "separationMinimumMetres",
                "separationMaximumMetres", "guideHalfSeparationMetres"}));
}

// The documented defaults, as the report shows them.
TEST(PlacementStatusJsonTest, OptionsDefaultToTheDocumentedValues) {
  struct Case {
    const char* record;
    std::string json;
    const char* expected;
  };
  const Case cases[] = {
      {"calibration", json::ToJson(OxuWorkspaceCalibrationController().OptionsSnapshot()),
       R"({"preparationSeconds":0.25,"headStableMetres":0.015,"headStableDegrees":3,)"
       R"("referenceChangeMetres":0.1,"referenceChangeYawDegrees":20,"rootForwardMetres":0.48,)"
       R"("rootDownMetres":0.08,"rebuildSmoothSeconds":0.2,"rebuildSpeedMetresPerSecond":2,)"
       R"("rootSettledMetres":0.01,"rootSettledDegrees":1,"maximumObservationGapSeconds":0.1,)"
       R"("maximumPoseAgeSeconds":0.1,"calibrationSeconds":1.5,"handStableMetres":0.035,)"
       R"("chestHalfWidthMetres":0.4,"chestBelowMinimumMetres":0.1,"chestBelowMaximumMetres":0.62,)"
       R"("chestForwardMinimumMetres":0.12,"chestForwardMaximumMetres":0.65,"separationMinimumMetres":0.1,)"
       R"("separationMaximumMetres":0.6,"guideHalfSeparationMetres":0.14})"},
      {"movement", json::ToJson(OxuWorkspaceMovementController().OptionsSnapshot()),
       R"({"startDisplacementMetres":0.08,"startSpeedMetresPerSecond":0.12,"startContinuousSeconds":0.15,)"
       R"("stopSpeedMetresPerSecond":0.04,"stopConfirmationSeconds":0.1,"residenceSeconds":3,)"
       R"("velocityWindowSeconds":0.2,"minimumVelocityWindowSeconds":0.08,"longTranslationWindowSeconds":3,)"
       R"("horizontalNoiseMetres":0.002,"rotationTranslationRadiusMetres":0.12,)"
       R"("stoppedAnchorTranslationMetres":0.008,"maximumSampleGapSeconds":0.1,"maximumPoseAgeSeconds":0.1,)"
       R"("maximumSampleTranslationMetres":0.25,"maximumHeadSpeedMetresPerSecond":3,)"
       R"("maximumObservationSamples":512})"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nlohmann::ordered_json::parse(c.json), nlohmann::ordered_json::parse(c.expected)) << c.record;
  }
  EXPECT_EQ(OxuWorkspaceCalibrationController::DefaultRootForwardMetres, 0.48F);
  EXPECT_EQ(OxuWorkspaceCalibrationController::DefaultRootDownMetres, 0.08F);
}

TEST(PlacementStatusJsonTest, MovementStatusAndOptionsKeepTheirKeyOrder) {
  EXPECT_EQ(KeysOf(OxuWorkspaceMovementController().Snapshot()),
            (std::vector<std::string>{
                "followingSelected", "inputValid", "allowFollowing", "moving", "dwelling", "suspended",
                "captureResidence", "resumedByMovement", "hasResidencePose", "residencePosition", "residenceRotation",
                "observedSeconds", "poseSeconds", "candidateSeconds", "stoppedSeconds",
                "rawHorizontalSpeedMetresPerSecond", "translationProxySpeedMetresPerSecond",
                "candidateDisplacementMetres", "rotationAllowanceMetres", "anchoredTranslationMetres",
                "anchoredTranslationSpeedMetresPerSecond", "stoppedAnchorTranslationMetres", "stoppedAnchorSeconds",
                "stoppedAnchorPosition", "stoppedAnchorRotation", "movementStarts", "movementStops", "residences",
                "invalidObservations", "inputGeneration", "phase", "reason", "measurement"}));
  EXPECT_EQ(KeysOf(OxuWorkspaceMovementOptions{}),
            (std::vector<std::string>{
                "startDisplacementMetres", "startSpeedMetresPerSecond", "startContinuousSeconds",
                "stopSpeedMetresPerSecond", "stopConfirmationSeconds", "residenceSeconds", "velocityWindowSeconds",
                "minimumVelocityWindowSeconds", "longTranslationWindowSeconds", "horizontalNoiseMetres",
                "rotationTranslationRadiusMetres", "stoppedAnchorTranslationMetres", "maximumSampleGapSeconds",
                "maximumPoseAgeSeconds", "maximumSampleTranslationMetres", "maximumHeadSpeedMetresPerSecond",
                "maximumObservationSamples"}));
}

TEST(PlacementStatusJsonTest, OriginRecoveryStatusKeepsItsKeyOrder) {
  EXPECT_EQ(KeysOf(OxuWorkspaceOriginRecovery().Snapshot()),
            (std::vector<std::string>{
                "requiresManualRecovery", "headValid", "pendingPoseValid", "generation", "lastResolvedGeneration",
                "originType", "lastPositiveRecenterCount", "pendingNotifications", "recenterNotifications",
                "duplicateRecenterNotifications", "invalidPendingPoses", "manualRecoveries",
                "rejectedManualRecoveries", "freshInitialReferences", "rejectedInitialReferences", "pendingPosition",
                "pendingRotation", "reason", "strategy"}));
}

}  // namespace
}  // namespace oxu
