#pragma once
// Start-up and movement observations: what the scene's head, root, rig and prompt objects looked
// like in one frame, with the state of calibration or movement. Both lists keep their first rows.
#include <cstdint>
#include <string>

#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/vector3.h"
#include "platform/json/engine_types.h"
#include "platform/json/field.h"
#include "runtime/report/embedded_record.h"

namespace oxu::report {

struct TransformObservation {
  bool present = false;
  engine::Vector3 position;
  engine::Vector3 lossyScale;
  engine::Quaternion rotation = engine::Quaternion::identity;

  OXU_JSON_RECORD(TransformObservation, present, position, lossyScale, rotation)
};

struct StartupObservation {
  double seconds = 0;
  double applicationObservedSeconds = 0;
  bool currentHeadAvailable = false;
  bool focused = false;
  bool paused = false;
  bool originPending = false;
  bool initialEmptyReference = false;
  bool guideVisible = false;
  bool promptVisible = false;
  bool hasIndependentNativePoseTimestamp = false;  // the headset gives no separate pose time
  std::string phase;
  std::string reason;
  std::uint64_t trackingGeneration = 0;
  TransformObservation head;
  TransformObservation root;
  TransformObservation rootParent;
  TransformObservation rig;
  TransformObservation trackingSpace;
  TransformObservation prompt;
  EmbeddedRecord calibration;  // the calibration controller's status at the time

  OXU_JSON_RECORD(StartupObservation, seconds, applicationObservedSeconds, currentHeadAvailable, focused, paused,
                  originPending, initialEmptyReference, guideVisible, promptVisible,
                  hasIndependentNativePoseTimestamp, phase, reason, trackingGeneration, head, root, rootParent, rig,
                  trackingSpace, prompt, calibration)
};

struct MovementObservation {
  double seconds = 0;
  double applicationObservedSeconds = 0;
  bool currentHeadAvailable = false;
  bool following = false;
  bool wantedMoving = false;
  bool systemBlocked = false;
  bool originPending = false;
  std::string phase;
  std::string reason;
  std::string lockReason;
  float actualAmount = 0;
  std::uint64_t trackingGeneration = 0;
  TransformObservation head;
  TransformObservation root;
  EmbeddedRecord projection;  // the view's projection evidence; absent without a usable head

  OXU_JSON_RECORD(MovementObservation, seconds, applicationObservedSeconds, currentHeadAvailable, following,
                  wantedMoving, systemBlocked, originPending, phase, reason, lockReason, actualAmount,
                  trackingGeneration, head, root, projection)
};

}  // namespace oxu::report
