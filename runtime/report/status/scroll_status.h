#pragma once
// Natural-scroll rows (observations, transitions, the last row per hand) and the per-reason frame
// counts of the natural scroll.
#include <cstdint>
#include <string>

#include "platform/engine/math/vector3.h"
#include "platform/json/field.h"

namespace oxu::report {

struct ScrollStatus {
  double seconds = 0;
  double deltaMetres = 0;
  double inputIntervalMilliseconds = 0;
  double cumulativeAcceptedMetres = 0;
  double cumulativeAcceptedPathMetres = 0;
  std::uint64_t operation = 0;  // 0 for a candidate before start
  std::uint64_t geometryEpoch = 0;
  std::uint64_t workspaceRevision = 0;
  std::uint64_t calibrationEpoch = 0;
  std::uint64_t capturedGeometryEpoch = 0;
  std::uint64_t capturedWorkspaceRevision = 0;
  std::uint64_t capturedCalibrationEpoch = 0;
  std::int32_t directionChanges = 0;
  std::string hand;
  std::string source;
  std::string phase;
  std::string reason;
  std::string scrollViewport;
  std::string sourceIdentity;
  std::string capturedScrollViewport;
  std::string capturedSourceIdentity;
  bool viewportValid = false;
  bool appliedOffsetValid = false;
  float scrollOffsetMetres = 0;
  float scrollOffsetAfterMetres = 0;
  float scrollOverflowMetres = 0;
  float appliedDeltaMetres = 0;  // meaningful only with appliedOffsetValid
  bool contact = false;
  bool reliable = false;
  bool blocked = false;
  bool suppressesAttach = false;
  bool suppressesTap = false;
  engine::Vector3 rawWrist;
  engine::Vector3 headPosition;
  engine::Vector3 surfaceOrigin;
  engine::Vector3 axis;
  std::string contactKey;
  std::string contactPart;
  std::string contactPhase;
  std::string contactResolverReason;
  std::string previousContactKey;
  std::string previousContactPart;
  std::string previousContactProbeReason;
  std::string motionPointIdentity;
  engine::Vector3 rawMotionPoint;
  engine::Vector3 rawContactPoint;
  engine::Vector3 previousContactRawPoint;
  float contactDepthMetres = 0;
  float previousContactDepthMetres = 0;
  bool gesturePoseKnown = false;
  bool previousContactPointValid = false;
  bool previousContactContainsXY = false;
  bool currentContactObservation = true;  // a new row reflects this frame's contact observation

  OXU_JSON_RECORD(ScrollStatus, seconds, deltaMetres, inputIntervalMilliseconds, cumulativeAcceptedMetres,
                  cumulativeAcceptedPathMetres, operation, geometryEpoch, workspaceRevision, calibrationEpoch,
                  capturedGeometryEpoch, capturedWorkspaceRevision, capturedCalibrationEpoch, directionChanges,
                  hand, source, phase, reason, scrollViewport, sourceIdentity, capturedScrollViewport,
                  capturedSourceIdentity, viewportValid, appliedOffsetValid, scrollOffsetMetres,
                  scrollOffsetAfterMetres, scrollOverflowMetres, appliedDeltaMetres, contact, reliable, blocked,
                  suppressesAttach, suppressesTap, rawWrist, headPosition, surfaceOrigin, axis, contactKey,
                  contactPart, contactPhase, contactResolverReason, previousContactKey, previousContactPart,
                  previousContactProbeReason, motionPointIdentity, rawMotionPoint, rawContactPoint,
                  previousContactRawPoint, contactDepthMetres, previousContactDepthMetres, gesturePoseKnown,
                  previousContactPointValid, previousContactContainsXY, currentContactObservation)
};

struct ScrollReasonCount {
  std::string reason;
  std::int32_t frames = 0;
  std::int32_t backgroundFrames = 0;
  std::int32_t ownedBackgroundFrames = 0;

  OXU_JSON_RECORD(ScrollReasonCount, reason, frames, backgroundFrames, ownedBackgroundFrames)
};

}  // namespace oxu::report
