/*
 * Describes one moment of ray input as a flat value that owns its texts and points, so a stored
 * row does not depend on the objects it was filled from. Observations and transitions share the
 * one layout; fields that do not apply to a row stay at their defaults and are listed for JSON all
 * the same. Nothing here checks that fields agree with each other, which is left to the code that
 * fills the row.
 */
#pragma once
// A ray input row (observations and transitions).
#include <cstdint>
#include <string>

#include "platform/engine/math/vector3.h"
#include "platform/json/field.h"

namespace oxu::report {

struct RayStatus {
  double seconds = 0;
  double holdProgress = 0;
  double deltaMetres = 0;
  // In milliseconds, unlike `seconds` above: a gap of 0.0125 s belongs here as 12.5.
  double inputIntervalMilliseconds = 0;
  // The running totals are double because small steps vanish in a large float: near 64,
  // neighbouring float values already lie about 0.0000076 apart.
  double cumulativeAcceptedScrollMetres = 0;
  double cumulativeAcceptedScrollPathMetres = 0;
  std::int32_t scrollDirectionChanges = 0;
  std::string hand;
  std::string phase;
  std::string eventKind;
  std::string reason;
  std::string source;
  std::string sourceIdentity;
  std::string target;
  std::string scrollViewport;
  std::string scrollIdentity;
  std::string pointerStabilityReason;
  // Zero is the starting value of these numbers, and the row has no separate mark for one that was
  // left unset.
  std::uint64_t operation = 0;
  std::uint64_t selectSequence = 0;
  std::uint64_t unselectSequence = 0;
  std::uint64_t capturedGeometryEpoch = 0;
  std::uint64_t capturedWorkspaceRevision = 0;
  std::uint64_t capturedCalibrationEpoch = 0;
  bool valid = false;
  bool pinched = false;
  bool selected = false;
  bool unselected = false;
  bool hasHit = false;
  bool suppressesContact = false;
  // The points below have no absent state of their own, so validity travels in flags like these;
  // set flag and point together when filling a row.
  bool scrollProjectionValid = false;
  bool scrollProjectionWithinFinite = false;
  bool rawScrollProjectionValid = false;
  bool rawWristOrientationValid = false;
  bool activeCapturePointer = false;
  bool appliedOffsetValid = false;
  engine::Vector3 pointerOrigin;
  engine::Vector3 pointerDirection;
  engine::Vector3 worldHit;
  engine::Vector3 rawWrist;
  engine::Vector3 rawHeadForward;
  engine::Vector3 rawHeadUp;
  engine::Vector3 rawPointerOrigin;
  engine::Vector3 rawPointerDirection;
  engine::Vector3 scrollLocalMetres;
  engine::Vector3 rawScrollLocalMetres;
  engine::Vector3 scrollStartLocalMetres;
  engine::Vector3 scrollStartStableLocalMetres;
  engine::Vector3 rawWristForward;
  engine::Vector3 rawWristUp;
  float pointerPositionOffsetMetres = 0;
  // The one angle among these floats; its neighbours are in metres.
  float pointerDirectionOffsetDegrees = 0;
  float scrollOverflowMetres = 0;
  float scrollOffsetMetres = 0;
  float scrollOffsetAfterMetres = 0;
  // A float, whereas deltaMetres is a double: 0.1 stored in both does not compare equal, so
  // compare them with a tolerance.
  float appliedDeltaMetres = 0;

  // Kept by hand in declaration order; a member missing from this list would still compile but not
  // be part of the record.
  OXU_JSON_RECORD(RayStatus, seconds, holdProgress, deltaMetres, inputIntervalMilliseconds,
                  cumulativeAcceptedScrollMetres, cumulativeAcceptedScrollPathMetres, scrollDirectionChanges, hand,
                  phase, eventKind, reason, source, sourceIdentity, target, scrollViewport, scrollIdentity,
                  pointerStabilityReason, operation, selectSequence, unselectSequence, capturedGeometryEpoch,
                  capturedWorkspaceRevision, capturedCalibrationEpoch, valid, pinched, selected, unselected, hasHit,
                  suppressesContact, scrollProjectionValid, scrollProjectionWithinFinite, rawScrollProjectionValid,
                  rawWristOrientationValid, activeCapturePointer, appliedOffsetValid, pointerOrigin,
                  pointerDirection, worldHit, rawWrist, rawHeadForward, rawHeadUp, rawPointerOrigin,
                  rawPointerDirection, scrollLocalMetres, rawScrollLocalMetres, scrollStartLocalMetres,
                  scrollStartStableLocalMetres, rawWristForward, rawWristUp, pointerPositionOffsetMetres,
                  pointerDirectionOffsetDegrees, scrollOverflowMetres, scrollOffsetMetres, scrollOffsetAfterMetres,
                  appliedDeltaMetres)
};

}  // namespace oxu::report
