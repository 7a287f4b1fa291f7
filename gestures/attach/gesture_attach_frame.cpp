/*
 * Builds validated options and frames: values are checked on construction, and a missing timing
 * contact position is filled from the proxy position.
 */
#include "gestures/attach/gesture_attach_frame.h"

#include "gestures/common/gesture_validation.h"
#include "gestures/common/hand_tracking_sample.h"

namespace oxu {

// Delegates to the checking constructor, so the defaults pass through the same tests as values
// supplied by a caller.
GestureAttachOptions::GestureAttachOptions() : GestureAttachOptions(Values{}) {}

GestureAttachOptions::GestureAttachOptions(Values values) : v_(values) {
  RequirePositiveOption(v_.MaximumTimingMotionMetres, "maximumTimingMotionMetres");
  RequirePositiveOption(v_.FistStableSeconds, "fistStableSeconds");
  RequirePositiveOption(v_.TargetStableSeconds, "targetStableSeconds");
  RequirePositiveOption(v_.TrackingFreezeSeconds, "trackingFreezeSeconds");
  RequirePositiveOption(v_.CooldownSeconds, "cooldownSeconds");
  RequirePositiveOption(v_.MaximumSampleAgeSeconds, "maximumSampleAgeSeconds");
  RequirePositiveOption(v_.SourceExitRearmSeconds, "sourceExitRearmSeconds");
}

GestureAttachFrame::GestureAttachFrame(Fields fields) {
  ValidateTrackingFields(fields.Hand, fields.Sequence, fields.Time, fields.Reliability);
  f_ = std::move(fields);
  f_.ContactSource = NormalizeKey(std::move(f_.ContactSource));
  f_.DropTarget = NormalizeKey(std::move(f_.DropTarget));
  // Has to be read before the fallback below fills the field; afterwards the optional holds a
  // value in either case.
  hasExplicitTiming_ = f_.TimingContactPosition.has_value();
  if (!hasExplicitTiming_) f_.TimingContactPosition = f_.ProxyPosition;
}

}  // namespace oxu
