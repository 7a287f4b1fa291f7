/*
 * Checks the three fist thresholds as they are stored, so an options object that exists holds
 * finite values within their ranges.
 */
#include "runtime/hands/hand_pose_options.h"

#include <cmath>

#include "platform/engine/base/errors.h"

namespace oxu {

namespace {
float InRange(float value, float minimum, float maximum, const char* parameter) {
  // The finiteness test is needed for NaN, which passes both range comparisons because each is
  // false. Both limits are allowed: a wrap distance of 0.04 is accepted, 0.041 throws.
  if (!std::isfinite(value) || value < minimum || value > maximum) throw engine::ArgumentOutOfRangeException(parameter);
  return value;
}
}  // namespace

HandPoseOptions::HandPoseOptions(float maximumThumbWrapDistanceMetres, float minimumThumbInwardTravelMetres,
                                 float minimumKnuckleSpanMetres)
    : maximumThumbWrapDistanceMetres_(
          InRange(maximumThumbWrapDistanceMetres, 0.005F, 0.04F, "maximumThumbWrapDistanceMetres")),
      minimumThumbInwardTravelMetres_(
          InRange(minimumThumbInwardTravelMetres, 0.005F, 0.025F, "minimumThumbInwardTravelMetres")),
      minimumKnuckleSpanMetres_(InRange(minimumKnuckleSpanMetres, 0.005F, 0.02F, "minimumKnuckleSpanMetres")) {}

}  // namespace oxu
