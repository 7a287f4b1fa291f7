#pragma once
// What one read of a hand's ray pointer saw (RayObservation), and the feedback last drawn for a hand
// (FeedbackObservation). Both are values copied out to the caller. The rays are kept for use in
// memory; serialised records carry them as the origin and direction vectors.
#include <cstdint>
#include <string>

#include "platform/engine/math/ray.h"
#include "platform/engine/math/vector3.h"
#include "platform/json/engine_types.h"
#include "platform/json/field.h"

namespace oxu {

struct RayObservation {
  bool valid = false;
  bool dataFresh = false;
  bool pointerValid = false;
  bool rearmed = false;
  bool pinchCurrent = false;
  bool selectedThisRead = false;
  bool unselectedThisRead = false;
  bool hasTarget = false;
  bool blocked = false;
  bool wasInterrupted = false;
  bool resumedExistingSelection = false;
  bool continuationEligible = false;
  bool thumbHighConfidence = false;
  bool indexHighConfidence = false;
  bool systemGesture = false;
  engine::Ray actualPointerRay;
  engine::Ray rawPointerRay;
  engine::Vector3 actualPointerOrigin;
  engine::Vector3 actualPointerDirection;
  engine::Vector3 rawPointerOrigin;
  engine::Vector3 rawPointerDirection;
  bool pointerSmoothed = false;
  bool activeCapturePointer = false;
  float pointerPositionOffsetMetres = 0;
  float pointerDirectionOffsetDegrees = 0;
  std::string pointerStabilityReason;
  engine::Vector3 worldHit;
  engine::Vector3 hitNormal;
  engine::Vector3 rawWrist;
  engine::Vector3 rawIndexTip;
  float hitDistance = 0;
  float pinchStrength = 0;
  std::string targetKey;
  std::string targetIdentity;
  std::string targetContext;
  std::string reason;
  std::int32_t frame = 0;
  std::int32_t dataVersion = 0;
  std::int32_t pointerVersion = 0;
  double sampledAt = 0;
  bool sdkUpdateObserved = false;
  bool sdkVersionChangedSincePreviousRead = false;
  std::int32_t sdkUpdateFrame = 0;
  std::int32_t sdkUpdateVersion = 0;
  double sdkUpdateObservedAt = 0;  // when the last update event was observed, time since start-up
  double sdkUpdateGapSeconds = 0;
  double sdkUpdateAgeSeconds = 0;
  double sdkReadGapSeconds = 0;
  std::uint64_t selectSequence = 0;
  std::uint64_t unselectSequence = 0;
  std::uint64_t rawSelectSequence = 0;
  std::uint64_t rawUnselectSequence = 0;
  std::uint64_t workspaceRevision = 0;
  std::uint64_t calibrationEpoch = 0;
  std::uint64_t surfaceGeneration = 0;

  // Back to an empty observation; the strings keep their buffers, so a reused record allocates
  // nothing once its texts have been as long as they get.
  void Reset() {
    std::string texts[5] = {std::move(pointerStabilityReason), std::move(targetKey), std::move(targetIdentity),
                            std::move(targetContext), std::move(reason)};
    *this = RayObservation{};
    std::string* slots[5] = {&pointerStabilityReason, &targetKey, &targetIdentity, &targetContext, &reason};
    for (int i = 0; i < 5; ++i) {
      texts[i].clear();
      *slots[i] = std::move(texts[i]);
    }
  }
  // Drops the hit target: no target, not blocked, hit zero, no key, identity or context.
  void ClearTarget() {
    hasTarget = false;
    blocked = false;
    worldHit = hitNormal = engine::Vector3::zero;
    hitDistance = 0;
    targetKey.clear();
    targetIdentity.clear();
    targetContext.clear();
    surfaceGeneration = 0;
  }
  // Copies the two rays into their serialised vectors.
  void CopyRays() {
    actualPointerOrigin = actualPointerRay.origin();
    actualPointerDirection = actualPointerRay.direction();
    rawPointerOrigin = rawPointerRay.origin();
    rawPointerDirection = rawPointerRay.direction();
  }

  OXU_JSON_RECORD(RayObservation, valid, dataFresh, pointerValid, rearmed, pinchCurrent, selectedThisRead,
                  unselectedThisRead, hasTarget, blocked, wasInterrupted, resumedExistingSelection,
                  continuationEligible, thumbHighConfidence, indexHighConfidence, systemGesture, actualPointerOrigin,
                  actualPointerDirection, rawPointerOrigin, rawPointerDirection, pointerSmoothed,
                  activeCapturePointer, pointerPositionOffsetMetres, pointerDirectionOffsetDegrees,
                  pointerStabilityReason, worldHit, hitNormal, rawWrist, rawIndexTip, hitDistance, pinchStrength,
                  targetKey, targetIdentity, targetContext, reason, frame, dataVersion, pointerVersion, sampledAt,
                  sdkUpdateObserved, sdkVersionChangedSincePreviousRead, sdkUpdateFrame, sdkUpdateVersion,
                  sdkUpdateObservedAt, sdkUpdateGapSeconds, sdkUpdateAgeSeconds, sdkReadGapSeconds, selectSequence,
                  unselectSequence, rawSelectSequence, rawUnselectSequence, workspaceRevision, calibrationEpoch,
                  surfaceGeneration)
};

struct FeedbackObservation {
  bool current = false;
  bool hasTarget = false;
  bool blocked = false;
  std::int32_t frame = 0;
  std::int32_t dataVersion = 0;
  engine::Ray actualPointerRay;
  engine::Vector3 actualPointerOrigin;
  engine::Vector3 actualPointerDirection;
  engine::Vector3 rawPointerOrigin;
  engine::Vector3 rawPointerDirection;
  engine::Vector3 worldHit;
  engine::Vector3 hitNormal;
  std::string targetKey;
  std::string targetIdentity;
  std::string reason;
  std::uint64_t surfaceGeneration = 0;

  OXU_JSON_RECORD(FeedbackObservation, current, hasTarget, blocked, frame, dataVersion, actualPointerOrigin,
                  actualPointerDirection, rawPointerOrigin, rawPointerDirection, worldHit, hitNormal, targetKey,
                  targetIdentity, reason, surfaceGeneration)
};

}  // namespace oxu
