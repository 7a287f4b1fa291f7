/*
 * Stores the eight scroll tuning values and refuses a set with which the motion formulas would not
 * work.
 */
#include "gestures/scroll/background_scroll_motion_options.h"

#include "gestures/common/gesture_validation.h"
#include "platform/engine/base/errors.h"

namespace oxu {

BackgroundScrollMotionOptions::BackgroundScrollMotionOptions(double overshootMetres, double dragResistance,
                                                             double maximumVelocity, double deceleration,
                                                             double springFrequency,
                                                             double minimumReleaseVelocity,
                                                             double velocityFilterSeconds,
                                                             double releaseSampleAgeSeconds)
    : overshootMetres_(overshootMetres),
      dragResistance_(dragResistance),
      maximumVelocity_(maximumVelocity),
      deceleration_(deceleration),
      springFrequency_(springFrequency),
      minimumReleaseVelocity_(minimumReleaseVelocity),
      velocityFilterSeconds_(velocityFilterSeconds),
      releaseSampleAgeSeconds_(releaseSampleAgeSeconds) {
  // The motion controller divides by the overshoot, the deceleration and the filter time, so a
  // zero there would give infinite or undefined offsets and velocities.
  for (double value : {overshootMetres, dragResistance, maximumVelocity, deceleration, springFrequency,
                       minimumReleaseVelocity, velocityFilterSeconds, releaseSampleAgeSeconds}) {
    RequirePositiveOption(value, "value");
  }
  // Exactly 1.0 is accepted: a delta that crosses an edge then keeps its full size, though pushing
  // further from outside is still reduced by the overshoot division.
  if (dragResistance > 1.0) throw engine::ArgumentOutOfRangeException("dragResistance");
}

}  // namespace oxu
