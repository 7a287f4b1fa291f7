/*
 * Stores the recogniser's limits and refuses a set that cannot work together. The initialisers run
 * first, then the constructor body checks each value alone and finally compares the timings. A
 * throw from the body means no options object comes to exist, so a constructed one has passed
 * every check.
 */
#include "gestures/ray_pinch/ray_pinch_options.h"

#include "gestures/common/gesture_validation.h"
#include "platform/engine/base/errors.h"

namespace oxu {

RayPinchOptions::RayPinchOptions(double holdSeconds, double shortPinchSeconds, double doublePinchGapSeconds,
                                 double moveDistanceMetres, double trackingFreezeSeconds, double cooldownSeconds,
                                 double targetStableSeconds, double maximumSampleAgeSeconds,
                                 double maximumFrameGapSeconds, double maximumFrameTravelMetres,
                                 double scrollStartDistanceMetres)
    : holdSeconds_(holdSeconds),
      shortPinchSeconds_(shortPinchSeconds),
      doublePinchGapSeconds_(doublePinchGapSeconds),
      moveDistanceMetres_(moveDistanceMetres),
      scrollStartDistanceMetres_(scrollStartDistanceMetres),
      trackingFreezeSeconds_(trackingFreezeSeconds),
      cooldownSeconds_(cooldownSeconds),
      targetStableSeconds_(targetStableSeconds),
      maximumSampleAgeSeconds_(maximumSampleAgeSeconds),
      maximumFrameGapSeconds_(maximumFrameGapSeconds),
      maximumFrameTravelMetres_(maximumFrameTravelMetres) {
  // With several bad values, the first one checked here names the exception. These checks must
  // precede the comparisons below, because a NaN compares false with everything and would pass
  // them.
  RequirePositiveOption(holdSeconds, "holdSeconds");
  RequirePositiveOption(shortPinchSeconds, "shortPinchSeconds");
  RequirePositiveOption(doublePinchGapSeconds, "doublePinchGapSeconds");
  RequirePositiveOption(moveDistanceMetres, "moveDistanceMetres");
  RequirePositiveOption(scrollStartDistanceMetres, "scrollStartDistanceMetres");
  RequirePositiveOption(trackingFreezeSeconds, "trackingFreezeSeconds");
  RequirePositiveOption(cooldownSeconds, "cooldownSeconds");
  RequirePositiveOption(targetStableSeconds, "targetStableSeconds");
  RequirePositiveOption(maximumSampleAgeSeconds, "maximumSampleAgeSeconds");
  RequirePositiveOption(maximumFrameGapSeconds, "maximumFrameGapSeconds");
  RequirePositiveOption(maximumFrameTravelMetres, "maximumFrameTravelMetres");
  // The defaults pass: 0.25 < 0.8, 0.08 <= 0.8 and 0.1 <= 0.3. Equality is refused only for the
  // short pinch, so lowering holdSeconds alone to 0.25 throws.
  if (shortPinchSeconds >= holdSeconds || targetStableSeconds > holdSeconds ||
      maximumFrameGapSeconds > trackingFreezeSeconds) {
    throw engine::ArgumentException("Inconsistent pinch timing options");
  }
}

}  // namespace oxu
