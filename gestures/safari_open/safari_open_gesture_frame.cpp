/*
 * Checks swipe options and per-frame input while they are being constructed, so code that receives
 * either object need not test those values again. The options pass through one list of range
 * checks, and a frame is checked first and then has its three optional strings run through
 * NormalizeKey.
 */
#include "gestures/safari_open/safari_open_gesture_frame.h"

#include "gestures/common/gesture_validation.h"
#include "gestures/common/hand_tracking_sample.h"
#include "platform/engine/base/errors.h"

namespace oxu {

SafariOpenGestureOptions::SafariOpenGestureOptions() : SafariOpenGestureOptions(Values{}) {}

// A failing check throws out of the constructor, so an options object that exists has passed all
// nine ranges.
SafariOpenGestureOptions::SafariOpenGestureOptions(Values values) : v_(values) {
  RequireOptionInRange(v_.OpenDistanceMetres, 0.08, 0.12, "openDistanceMetres");
  RequireOptionInRange(v_.MovementWindowSeconds, 0.2, 0.8, "movementWindowSeconds");
  RequireOptionInRange(v_.DeadzoneMetres, 0.02, 0.03, "deadzoneMetres");
  RequireOptionInRange(v_.ExitStableSeconds, 0.05, 0.5, "exitStableSeconds");
  RequireOptionInRange(v_.CooldownSeconds, 0.1, 1.0, "cooldownSeconds");
  RequireOptionInRange(v_.MaximumSampleAgeSeconds, 0.001, 0.1, "maximumSampleAgeSeconds");
  RequireOptionInRange(v_.MaximumFrameGapSeconds, 0.001, 0.1, "maximumFrameGapSeconds");
  RequireOptionInRange(v_.ReverseDistanceMetres, 0.001, 0.01, "reverseDistanceMetres");
  RequireOptionInRange(v_.MaximumFrameTravelMetres, 0.05, 0.3, "maximumFrameTravelMetres");
}

SafariOpenGestureFrame::SafariOpenGestureFrame(Fields fields) {
  // These checks read the parameter and must stay ahead of the move into f_, which leaves its
  // strings unspecified.
  ValidateTrackingFields(fields.Hand, fields.Sequence, fields.Time, fields.Reliability);
  if (fields.RequiredDirection < -1 || fields.RequiredDirection > 1) {
    throw engine::ArgumentOutOfRangeException("requiredDirection");
  }
  // Zero is the field's default, so a frame whose revision was left unset is refused.
  if (fields.Revision == 0) throw engine::ArgumentOutOfRangeException("revision");
  if (fields.Epoch == 0) throw engine::ArgumentOutOfRangeException("epoch");
  f_ = std::move(fields);
  f_.ContactSource = NormalizeKey(std::move(f_.ContactSource));
  f_.ContactInstanceIdentity = NormalizeKey(std::move(f_.ContactInstanceIdentity));
  f_.CurrentSourceInstanceIdentity = NormalizeKey(std::move(f_.CurrentSourceInstanceIdentity));
}

}  // namespace oxu
