#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/json/document.h"
#include "platform/json/record_io.h"
#include "runtime/report/session_report.h"

namespace oxu {
namespace {

using namespace oxu::report;

std::vector<std::string> TopLevelKeys(const std::string& text) {
  const auto document = json::ParseDocument(text);
  std::vector<std::string> keys;
  for (const auto& item : document.items()) keys.push_back(item.key());
  return keys;
}

struct KeyOrderCase {
  const char* record;
  std::string json;
  std::vector<std::string> keys;
};

// The file format is the contract with whoever reads the evidence: every record's keys, in order.
TEST(ReportKeyOrder, EveryRecordWritesItsKeysInDeclaredOrder) {
  const KeyOrderCase cases[] = {
      {"OxuSessionReport", json::ToJson(OxuSessionReport{}),
        {
         "schemaVersion", "scrollCumulativeDefinition", "appVersion", "runId", "observedAtUtc",
         "contentMode", "state", "failure", "realHandAcceptancePassed", "agentStartedTest",
         "macConnected", "keyboardVisible", "characterInstantiated", "passthroughResumed", "calibrated",
         "headTracked", "inputAvailable", "characterAssetVersion", "characterDiagnostic",
         "characterConversationDiagnostic", "characterFiniteBoundsFit", "demoActive",
         "demoTransitionGeneration", "demoEntries", "demoExits", "attachStarted", "timingCancelled",
         "attached", "committed", "rolledBack", "localClicks", "workspaceRevision", "calibrationEpoch",
         "layout", "gesturePhase", "upperIdentity", "lowerIdentity", "workspaceMode", "singlePose",
         "inputSource", "contactDefinition", "attachSeconds", "calibrationSeconds", "fistSeconds",
         "freezeSeconds", "calibration", "calibrationPrototypeOptions", "spatialObservationDefinition",
         "startupObservations", "movementObservations", "maximumTimingMotionMetres",
         "palmContactToleranceMetres", "hands", "events", "contacts", "contactObservations", "surfaces",
         "holdingObservations", "heldObservedFrames", "heldPoseUnknownFrames", "heldFistFrames",
         "scrollObservations", "scrollTransitions", "scrollReasonCounts", "scrollStarted",
         "scrollDeltaFrames", "scrollCancelled", "backgroundOrder", "backgroundOffset",
         "backgroundOrderRevision", "backgroundOrderSaveCount", "backgroundContinuousOffsetMetres",
         "backgroundMotionPhase", "backgroundMotionVelocityMetresPerSecond", "backgroundMotionActive",
         "backgroundEdgeScrolling", "scrollStartDistanceMetres", "scrollReverseDistanceMetres",
         "scrollExitSeconds", "scrollCooldownSeconds", "scrollContinuousContactBidirectional",
         "scrollReversalEndsOperation", "pickerScrollStartDistanceMetres",
         "pickerScrollReverseDistanceMetres", "pickerScrollContinuousContactBidirectional",
         "scrollMaximumHeadRotationDegrees", "backgroundScrollStepMetres", "backgroundEdgeDwellSeconds",
         "backgroundEdgeBandMetres", "scrollInputDefinition", "safariDropConfirmed",
         "safariGestureOpened", "pickerOpened", "pickerCancelled", "safariPageCommitted",
         "pickerInputRejected", "pickerObservations", "pickerVisible", "pickerTransactionId",
         "pickerTarget", "pickerPreviewTab", "safariGesturePhase", "safariOpenDistanceMetres",
         "safariMovementWindowSeconds", "pickerTapMovementMetres", "upperLocalInstance",
         "lowerLocalInstance", "geometryParameters", "headPoseObserved", "observedHeadPosition",
         "workspacePosition", "observedHeadRotation", "workspaceRotation", "settingsOpen",
         "settingsAdjustmentActive", "settingsOwnerSide", "settingsOpened", "settingsCommitted",
         "settingsCancelled", "settingsSaveFailed", "settingsInputRevision", "committedLayoutSettings",
         "previewLayoutSettings", "layoutDepthConvention", "layoutSettingsLoadFailure",
         "settingsObservations", "rayObservations", "rayTransitions", "rayClicks", "rayHeld",
         "rayDropRequested", "rayCommitted", "rayRolledBack", "rayScrollStarted", "rayScrollFrames",
         "raySettingsCommitted", "rayRejected", "rayHoldSeconds", "rayShortSeconds",
         "rayDoubleGapSeconds", "rayMoveMetres", "rayFreezeSeconds", "rayScrollStartDistanceMetres",
         "rayInput", "contactDepthConvention", "handSurfaceVisual", "diagnostics", "follow",
         "followPrototypeOptions", "movementPrototypeOptions", "movement", "movementLayoutAmount",
         "movementLayoutTransition", "compensatedBodyScrollDefinition", "originRecovery",
         "notificationRecovery"}},
      {"Entry", json::ToJson(Entry{}),
        {
         "seconds", "kind", "reason", "source", "target", "owner", "transaction", "hand", "contact"}},
      {"HandStatus", json::ToJson(HandStatus{}),
        {
         "side", "reliable", "indexReliable", "allFingerConfidenceHigh", "open", "fist", "handTracked",
         "handDataValid", "handHighConfidence", "skeletonDataValid", "skeletonHighConfidence",
         "poseObservationValid", "extension", "reliableFrames", "openFrames", "fistFrames",
         "skeletonType", "openFailure", "fistFailure", "fingerConfidence", "fingerReliable",
         "fingerGeometryValid", "geometryComplete", "handScaleValid", "thumbWrapGeometryValid",
         "thumbClosed", "skeletonBoneCount", "validBoneCount", "handScaleRaw", "handScaleUsed",
         "thumbIndexDistance", "thumbPalmDistance", "thumbWrapDistance", "thumbWrapThreshold",
         "thumbInwardTravel", "thumbInwardThreshold", "rawThumbJoints", "rawIndexJoints",
         "rawMiddleJoints", "rawPalm", "rawIndex", "rawWrist", "rawWristValid", "contactFrames",
         "grabbableFrames"}},
      {"ContactStatus", json::ToJson(ContactStatus{}),
        {
         "side", "key", "expectedSource", "tapKey", "pointKind", "phase", "eligibility", "openFailure",
         "surfaceContact", "canGrab", "containsXY", "contactObservationValid", "poseObservationValid",
         "seconds", "signedDepthMetres", "rawPoint", "localPosition", "worldContact", "timingPoint"}},
      {"SurfaceStatus", json::ToJson(SurfaceStatus{}),
        {
         "key", "active", "grabbable", "visibleSizeMetres", "worldPosition", "worldEulerAngles",
         "worldCorners"}},
      {"HoldingStatus", json::ToJson(HoldingStatus{}),
        {
         "seconds", "transaction", "source", "target", "phase", "hand"}},
      {"ScrollStatus", json::ToJson(ScrollStatus{}),
        {
         "seconds", "deltaMetres", "inputIntervalMilliseconds", "cumulativeAcceptedMetres",
         "cumulativeAcceptedPathMetres", "operation", "geometryEpoch", "workspaceRevision",
         "calibrationEpoch", "capturedGeometryEpoch", "capturedWorkspaceRevision",
         "capturedCalibrationEpoch", "directionChanges", "hand", "source", "phase", "reason",
         "scrollViewport", "sourceIdentity", "capturedScrollViewport", "capturedSourceIdentity",
         "viewportValid", "appliedOffsetValid", "scrollOffsetMetres", "scrollOffsetAfterMetres",
         "scrollOverflowMetres", "appliedDeltaMetres", "contact", "reliable", "blocked",
         "suppressesAttach", "suppressesTap", "rawWrist", "headPosition", "surfaceOrigin", "axis",
         "contactKey", "contactPart", "contactPhase", "contactResolverReason", "previousContactKey",
         "previousContactPart", "previousContactProbeReason", "motionPointIdentity", "rawMotionPoint",
         "rawContactPoint", "previousContactRawPoint", "contactDepthMetres",
         "previousContactDepthMetres", "gesturePoseKnown", "previousContactPointValid",
         "previousContactContainsXY", "currentContactObservation"}},
      {"ScrollReasonCount", json::ToJson(ScrollReasonCount{}),
        {
         "reason", "frames", "backgroundFrames", "ownedBackgroundFrames"}},
      {"PickerStatus", json::ToJson(PickerStatus{}),
        {
         "seconds", "hand", "transaction", "target", "contact", "lockedKey", "reason", "context",
         "finger", "reliable", "hasLocalFrame", "deep", "suppressed", "candidate", "requiresExit",
         "sliding", "rawTip", "localPointMetres"}},
      {"SettingsStatus", json::ToJson(SettingsStatus{}),
        {
         "seconds", "normalizedValue", "hand", "key", "phase", "reason", "reliable", "controlObserved",
         "frontReleased", "rawTip"}},
      {"RayStatus", json::ToJson(RayStatus{}),
        {
         "seconds", "holdProgress", "deltaMetres", "inputIntervalMilliseconds",
         "cumulativeAcceptedScrollMetres", "cumulativeAcceptedScrollPathMetres",
         "scrollDirectionChanges", "hand", "phase", "eventKind", "reason", "source", "sourceIdentity",
         "target", "scrollViewport", "scrollIdentity", "pointerStabilityReason", "operation",
         "selectSequence", "unselectSequence", "capturedGeometryEpoch", "capturedWorkspaceRevision",
         "capturedCalibrationEpoch", "valid", "pinched", "selected", "unselected", "hasHit",
         "suppressesContact", "scrollProjectionValid", "scrollProjectionWithinFinite",
         "rawScrollProjectionValid", "rawWristOrientationValid", "activeCapturePointer",
         "appliedOffsetValid", "pointerOrigin", "pointerDirection", "worldHit", "rawWrist",
         "rawHeadForward", "rawHeadUp", "rawPointerOrigin", "rawPointerDirection", "scrollLocalMetres",
         "rawScrollLocalMetres", "scrollStartLocalMetres", "scrollStartStableLocalMetres",
         "rawWristForward", "rawWristUp", "pointerPositionOffsetMetres",
         "pointerDirectionOffsetDegrees", "scrollOverflowMetres", "scrollOffsetMetres",
         "scrollOffsetAfterMetres", "appliedDeltaMetres"}},
      {"TransformObservation", json::ToJson(TransformObservation{}),
        {
         "present", "position", "lossyScale", "rotation"}},
      {"StartupObservation", json::ToJson(StartupObservation{}),
        {
         "seconds", "applicationObservedSeconds", "currentHeadAvailable", "focused", "paused",
         "originPending", "initialEmptyReference", "guideVisible", "promptVisible",
         "hasIndependentNativePoseTimestamp", "phase", "reason", "trackingGeneration", "head", "root",
         "rootParent", "rig", "trackingSpace", "prompt", "calibration"}},
      {"MovementObservation", json::ToJson(MovementObservation{}),
        {
         "seconds", "applicationObservedSeconds", "currentHeadAvailable", "following", "wantedMoving",
         "systemBlocked", "originPending", "phase", "reason", "lockReason", "actualAmount",
         "trackingGeneration", "head", "root", "projection"}},
      {"DiagnosticStatus", json::ToJson(DiagnosticStatus{}),
        {
         "saveMode", "frameCount", "observationGaps", "snapshots", "repeatedRayRearmsSuppressed",
         "continuousViewEventsSuppressed", "maximumFrameIntervalMilliseconds",
         "maximumInputMilliseconds", "lastSnapshotMilliseconds", "maximumSnapshotMilliseconds",
         "gen0Collections", "writer", "frames"}},
      {"FrameStatus", json::ToJson(FrameStatus{}),
        {
         "seconds", "intervalMilliseconds", "inputMilliseconds", "previousSnapshotMilliseconds",
         "available", "gesturePhase", "source", "leftDataVersion", "rightDataVersion",
         "gen0Collections", "leftSampledAt", "rightSampledAt"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    EXPECT_EQ(TopLevelKeys(c.json), c.keys);
    EXPECT_EQ(c.json.find_first_of("\n\t"), std::string::npos) << "compact JSON";
  }
}

}  // namespace
}  // namespace oxu
