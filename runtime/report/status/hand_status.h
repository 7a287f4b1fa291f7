/*
 * Holds one hand's state as plain values and refreshes it from a sampler record. ForSide sets the
 * side once; RecordSample then overwrites the sampled fields on each call and adds to three
 * running counters, so it must run once per frame on the same object. Because the struct owns its
 * data, a copy embedded in an event or holding row stays as it was while the live status moves on.
 */
#pragma once
// Per-hand status of the session report: the latest hand sample as the report shows it, with frame
// counters. Live in the report's `hands`; event and holding rows embed copies.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/engine/math/vector3.h"
#include "platform/json/field.h"
#include "platform/engine/base/saturating.h"

namespace oxu::report {

// A copy carries nine strings (four single texts and five finger confidences) besides the arrays,
// and holding rows embed one by value, so a field added here enlarges those rows too.
struct HandStatus {
  std::string side;
  bool reliable = false;
  bool indexReliable = false;
  bool allFingerConfidenceHigh = false;
  bool open = false;
  bool fist = false;
  bool handTracked = false;
  bool handDataValid = false;
  bool handHighConfidence = false;
  bool skeletonDataValid = false;
  bool skeletonHighConfidence = false;
  bool poseObservationValid = false;
  std::array<float, 5> extension{};
  // Totals over the life of the object, not lengths of the current run: a false frame leaves them
  // unchanged. Reliable on frames 1, 2 and 4 but not on 3 gives reliableFrames 3.
  std::int32_t reliableFrames = 0;
  std::int32_t openFrames = 0;
  std::int32_t fistFrames = 0;
  std::string skeletonType;
  std::string openFailure;
  std::string fistFailure;
  std::array<std::string, 5> fingerConfidence{};
  std::array<bool, 5> fingerReliable{};
  std::array<bool, 5> fingerGeometryValid{};
  bool geometryComplete = false;
  bool handScaleValid = false;
  bool thumbWrapGeometryValid = false;
  bool thumbClosed = false;
  std::int32_t skeletonBoneCount = 0;
  std::int32_t validBoneCount = 0;
  float handScaleRaw = 0;
  float handScaleUsed = 0;
  float thumbIndexDistance = 0;
  float thumbPalmDistance = 0;
  float thumbWrapDistance = 0;
  float thumbWrapThreshold = 0;
  float thumbInwardTravel = 0;
  float thumbInwardThreshold = 0;
  std::array<engine::Vector3, 4> rawThumbJoints{};
  std::array<engine::Vector3, 4> rawIndexJoints{};
  std::array<engine::Vector3, 4> rawMiddleJoints{};
  engine::Vector3 rawPalm;
  engine::Vector3 rawIndex;
  engine::Vector3 rawWrist;
  bool rawWristValid = false;
  // RecordSample leaves these two counters alone; whoever evaluates contact has to advance them.
  std::int32_t contactFrames = 0;
  std::int32_t grabbableFrames = 0;

  // The side is set here and not touched by RecordSample, so a status built without this call
  // keeps an empty side however many samples it receives. The by-value parameter lets a temporary
  // string be moved in without a copy.
  [[nodiscard]] static HandStatus ForSide(std::string sideName) {
    HandStatus status;
    status.side = std::move(sideName);
    return status;
  }

  // The list is kept by hand and follows the declaration order: a member added to the struct has
  // to be named here as well to be part of the record.
  OXU_JSON_RECORD(HandStatus, side, reliable, indexReliable, allFingerConfidenceHigh, open, fist, handTracked,
                  handDataValid, handHighConfidence, skeletonDataValid, skeletonHighConfidence,
                  poseObservationValid, extension, reliableFrames, openFrames, fistFrames, skeletonType,
                  openFailure, fistFailure, fingerConfidence, fingerReliable, fingerGeometryValid,
                  geometryComplete, handScaleValid, thumbWrapGeometryValid, thumbClosed, skeletonBoneCount,
                  validBoneCount, handScaleRaw, handScaleUsed, thumbIndexDistance, thumbPalmDistance,
                  thumbWrapDistance, thumbWrapThreshold, thumbInwardTravel, thumbInwardThreshold,
                  rawThumbJoints, rawIndexJoints, rawMiddleJoints, rawPalm, rawIndex, rawWrist, rawWristValid,
                  contactFrames, grabbableFrames)
};

// Copies one frame's hand sample into `status` and counts the frame. Generic over the sampler's
// record so the report does not depend on the sampler; the sample's field names are the contract.
template <class Sample>
void RecordSample(HandStatus& status, const Sample& sample) {
  // Values are copied whether or not the sample is reliable, so an unreliable frame replaces the
  // last good numbers. Readers have to look at the flags before using the measurements.
  status.reliable = sample.reliable;
  status.indexReliable = sample.indexReliable;
  // Names differ between the two records here: fingersReliable becomes allFingerConfidenceHigh,
  // and further down palm and indexTip become rawPalm and rawIndex. Renaming a field on either
  // side means changing these lines.
  status.allFingerConfidenceHigh = sample.fingersReliable;
  status.open = sample.open;
  status.fist = sample.fist;
  status.handTracked = sample.handTracked;
  status.handDataValid = sample.handDataValid;
  status.handHighConfidence = sample.handHighConfidence;
  status.skeletonDataValid = sample.skeletonDataValid;
  status.skeletonHighConfidence = sample.skeletonHighConfidence;
  status.skeletonType = sample.skeletonType;
  status.geometryComplete = sample.geometryComplete;
  status.skeletonBoneCount = sample.skeletonBoneCount;
  status.validBoneCount = sample.validBoneCount;
  status.handScaleRaw = sample.handScaleRaw;
  status.handScaleUsed = sample.handScaleUsed;
  status.handScaleValid = sample.handScaleValid;
  status.openFailure = sample.openFailure;
  status.fistFailure = sample.fistFailure;
  status.thumbIndexDistance = sample.thumbIndexDistance;
  status.thumbPalmDistance = sample.thumbPalmDistance;
  status.rawPalm = sample.palm;
  status.rawIndex = sample.indexTip;
  status.rawWrist = sample.rawWrist;
  status.rawWristValid = sample.rawWristValid;
  status.thumbWrapGeometryValid = sample.thumbWrapGeometryValid;
  status.thumbClosed = sample.thumbClosed;
  status.thumbWrapDistance = sample.thumbWrapDistance;
  status.thumbWrapThreshold = sample.thumbWrapThreshold;
  status.thumbInwardTravel = sample.thumbInwardTravel;
  status.thumbInwardThreshold = sample.thumbInwardThreshold;
  // Copying by element asks only that the sample's containers can be indexed, not that they are
  // std::array. They need at least five entries here and four in the joint loop below, as neither
  // loop checks a size.
  for (std::size_t i = 0; i < 5; ++i) {
    status.extension[i] = sample.extension[i];
    status.fingerConfidence[i] = sample.fingerConfidence[i];
    status.fingerReliable[i] = sample.fingerReliable[i];
    status.fingerGeometryValid[i] = sample.fingerGeometryValid[i];
  }
  for (std::size_t i = 0; i < 4; ++i) {
    status.rawThumbJoints[i] = sample.rawThumbJoints[i];
    status.rawIndexJoints[i] = sample.rawIndexJoints[i];
    status.rawMiddleJoints[i] = sample.rawMiddleJoints[i];
  }
  // Computed afresh on every call, so one bad frame clears it and the next good one sets it again.
  // All four conditions must hold: a reliable sample with complete geometry and reliable fingers
  // but an invalid hand scale gives false. Open and fist play no part.
  status.poseObservationValid =
      sample.reliable && sample.geometryComplete && sample.fingersReliable && sample.handScaleValid;
  // The three tests are independent, so one frame can advance several counters, and open or fist
  // frames count even when the sample is unreliable. A plain ++ on these signed values would be
  // undefined at the int32 maximum.
  if (sample.reliable) engine::SaturatingIncrement(status.reliableFrames);
  if (sample.open) engine::SaturatingIncrement(status.openFrames);
  if (sample.fist) engine::SaturatingIncrement(status.fistFrames);
}

}  // namespace oxu::report
