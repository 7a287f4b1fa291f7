/*
 * Checks the fields of a tracking reading in a fixed order, so with several bad fields the
 * exception names the first; the sample constructor runs the same checks.
 */
#include "gestures/common/hand_tracking_sample.h"

#include <cmath>

#include "platform/engine/base/errors.h"

namespace oxu {

void ValidateTrackingFields(GestureHand hand, std::uint64_t sequence, double timeSeconds,
                            HandTrackingReliability reliability) {
  using engine::ArgumentOutOfRangeException;
  if (!IsDefined(hand)) throw ArgumentOutOfRangeException("hand");
  // Sequence 0 is what a snapshot without a sample reports, so no real reading may use it.
  if (sequence == 0) throw ArgumentOutOfRangeException("sequence");
  if (!std::isfinite(timeSeconds) || timeSeconds < 0.0) throw ArgumentOutOfRangeException("timestampSeconds");
  if (!IsDefined(reliability)) throw ArgumentOutOfRangeException("reliability");
}

HandTrackingSample::HandTrackingSample(GestureHand hand, std::uint64_t sequence, double timestampSeconds,
                                       HandTrackingReliability reliability)
    : hand_(hand), sequence_(sequence), timestampSeconds_(timestampSeconds), reliability_(reliability) {
  // Throwing here, after the members are set, still leaves the caller without an object.
  ValidateTrackingFields(hand, sequence, timestampSeconds, reliability);
}

}  // namespace oxu
