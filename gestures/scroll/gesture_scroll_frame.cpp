/*
 * Checks and tidies what goes into the scroll recogniser before it is stored. The options
 * constructor holds its values to fixed ranges. A frame runs Check on the caller's fields, stores
 * them, then runs Normalize on its own copy; construction and Assign share that order.
 */
#include "gestures/scroll/gesture_scroll_frame.h"

#include "gestures/common/gesture_validation.h"
#include "gestures/common/hand_tracking_sample.h"
#include "platform/engine/base/errors.h"

namespace oxu {

// Delegating sends the defaults through the same range checks, so a default edited out of its
// range makes plain construction throw.
GestureScrollOptions::GestureScrollOptions() : GestureScrollOptions(Values{}) {}

GestureScrollOptions::GestureScrollOptions(Values values) : v_(values) {
  RequireOptionInRange(v_.StartDistanceMetres, MinimumStartDistanceMetres, MaximumStartDistanceMetres,
                       "startDistanceMetres");
  RequireOptionInRange(v_.ReverseDistanceMetres, 0.001, 0.01, "reverseDistanceMetres");
  RequireOptionInRange(v_.PickerStartDistanceMetres, 0.02, 0.03, "pickerStartDistanceMetres");
  RequireOptionInRange(v_.MinimumDeltaMetres, 0.0, 0.0005, "minimumDeltaMetres");
  RequireOptionInRange(v_.MaximumSampleAgeSeconds, 0.001, 0.1, "maximumSampleAgeSeconds");
  RequireOptionInRange(v_.MaximumFrameGapSeconds, 0.001, 0.1, "maximumFrameGapSeconds");
  RequireOptionInRange(v_.CooldownSeconds, 0.1, 1.0, "cooldownSeconds");
  RequireOptionInRange(v_.ExitStableSeconds, 0.05, 0.5, "exitStableSeconds");
  RequireOptionInRange(v_.MaximumFrameTravelMetres, 0.05, 0.3, "maximumFrameTravelMetres");
}

GestureScrollFrame::GestureScrollFrame(Fields fields) {
  Check(fields);
  f_ = std::move(fields);
  Normalize();
}

void GestureScrollFrame::Assign(const Fields& fields) {
  // Check has to come before the copy: it reads the argument alone, so a bad frame throws while f_
  // still holds the last one.
  Check(fields);
  f_ = fields;
  Normalize();
}

void GestureScrollFrame::Check(const Fields& fields) {
  ValidateTrackingFields(fields.Hand, fields.Sequence, fields.Time, fields.Reliability);
  if (IsBlankKey(fields.MotionPointIdentity)) {
    throw engine::ArgumentException("A raw motion point needs a stable identity. (Parameter 'motionPointIdentity')");
  }
}

void GestureScrollFrame::Normalize() {
  f_.ContactSource = NormalizeKey(std::move(f_.ContactSource));
  if (!f_.RawMotionPoint) f_.RawMotionPoint = f_.RawWrist;
}

}  // namespace oxu
