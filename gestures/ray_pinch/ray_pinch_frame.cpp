/*
 * Builds or refills a frame so that its four optional keys are either absent or non-blank. Create
 * consumes its argument, while Assign copies into a frame that already exists.
 */
#include "gestures/ray_pinch/ray_pinch_frame.h"

#include <utility>

#include "gestures/common/gesture_validation.h"
#include "gestures/common/hand_tracking_sample.h"

namespace oxu {

RayPinchFrame RayPinchFrame::Create(Fields fields) {
  ValidateTrackingFields(fields.Hand, fields.Sequence, fields.Time, fields.Reliability);
  fields.HitTargetKey = NormalizeKey(std::move(fields.HitTargetKey));
  fields.HitInstanceIdentity = NormalizeKey(std::move(fields.HitInstanceIdentity));
  fields.CurrentSourceInstanceIdentity = NormalizeKey(std::move(fields.CurrentSourceInstanceIdentity));
  fields.DropTargetKey = NormalizeKey(std::move(fields.DropTargetKey));
  return RayPinchFrame(std::move(fields));
}

void RayPinchFrame::Assign(const Fields& fields) {
  ValidateTrackingFields(fields.Hand, fields.Sequence, fields.Time, fields.Reliability);
  f_ = fields;
  // Blanks are cleared after the copy because `fields` is const, so f_ briefly holds them. A fifth
  // key needs adding both here and in Create.
  for (auto* key : {&f_.HitTargetKey, &f_.HitInstanceIdentity, &f_.CurrentSourceInstanceIdentity, &f_.DropTargetKey}) {
    if (IsBlankKey(*key)) key->reset();
  }
}

}  // namespace oxu
