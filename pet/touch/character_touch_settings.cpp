/*
 * Checks the touch limits one by one and throws at the first that is not finite or out of range,
 * so code that takes validated settings can compare against them without further tests.
 */
#include "pet/touch/character_touch_settings.h"

#include <cmath>

#include "platform/engine/base/errors.h"

namespace oxu {
namespace {

void RequireNotNegative(float value, const char* field) {
  // The finite test is needed for NaN, which compares false with everything and would pass `value
  // < 0.0F` alone.
  if (!std::isfinite(value) || value < 0.0F) throw engine::ArgumentOutOfRangeException(field);
}

void RequirePositive(float value, const char* field) {
  if (!std::isfinite(value) || value <= 0.0F) throw engine::ArgumentOutOfRangeException(field);
}

}  // namespace

void CharacterTouchSettings::Validate() const {
  RequireNotNegative(enterSeconds, "enterSeconds");
  RequireNotNegative(exitSeconds, "exitSeconds");
  RequirePositive(maximumSampleAgeSeconds, "maximumSampleAgeSeconds");
  RequirePositive(headPatSeconds, "headPatSeconds");
  RequirePositive(bodyTapSeconds, "bodyTapSeconds");
  RequirePositive(strokeMinimumSeconds, "strokeMinimumSeconds");
  RequirePositive(strokeDistanceMetres, "strokeDistanceMetres");
  RequirePositive(strokeMinimumSpeed, "strokeMinimumSpeed");
  RequirePositive(strokeMaximumSpeed, "strokeMaximumSpeed");
  RequirePositive(strokePauseSeconds, "strokePauseSeconds");
  // Both speeds are finite and above zero by here, so this refuses only equal or reversed limits,
  // such as 0.5 and 0.5.
  if (!(strokeMinimumSpeed < strokeMaximumSpeed)) throw engine::ArgumentException("Stroke speed interval is invalid");
}

}  // namespace oxu
