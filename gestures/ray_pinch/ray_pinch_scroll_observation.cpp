/*
 * Holds one viewport reading as plain fields and turns blank keys into absent ones, by move on
 * construction and in place on Assign, so later checks need only test presence.
 */
#include "gestures/ray_pinch/ray_pinch_scroll_observation.h"

#include <utility>

#include "gestures/common/gesture_validation.h"

namespace oxu {

RayPinchScrollObservation::RayPinchScrollObservation(Fields fields) : f_(std::move(fields)) {
  f_.ViewportKey = NormalizeKey(std::move(f_.ViewportKey));
  f_.InstanceIdentity = NormalizeKey(std::move(f_.InstanceIdentity));
}

void RayPinchScrollObservation::Assign(const Fields& fields) {
  f_ = fields;
  if (IsBlankKey(f_.ViewportKey)) f_.ViewportKey.reset();
  if (IsBlankKey(f_.InstanceIdentity)) f_.InstanceIdentity.reset();
}

}  // namespace oxu
