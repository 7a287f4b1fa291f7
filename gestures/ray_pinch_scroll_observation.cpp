#include "gestures/ray_pinch_scroll_observation.h"

#include <utility>

#include "gestures/gesture_validation.h"

namespace oxu {

RayPinchScrollObservation::RayPinchScrollObservation(Fields fields) : f_(std::move(fields)) {
  f_.ViewportKey = NormalizeKey(std::move(f_.ViewportKey));
  f_.InstanceIdentity = NormalizeKey(std::move(f_.InstanceIdentity));
}

}  // namespace oxu
