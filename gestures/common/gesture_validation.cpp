/*
 * Gathers the checks on option values, frame times and keys. Option checks throw, while the time
 * and key checks answer with a bool. ExitRearmElapsed alone carries state between calls, in a
 * timer the caller owns.
 */
#include "gestures/common/gesture_validation.h"

#include <algorithm>
#include <cmath>

#include "gestures/common/gesture_tolerances.h"
#include "platform/engine/base/errors.h"

namespace oxu {

void RequirePositiveOption(double value, std::string_view parameter) {
  // NaN compares false with everything, so the range test alone would let it pass.
  if (!std::isfinite(value) || value <= 0.0) {
    throw engine::ArgumentOutOfRangeException(std::string(parameter));
  }
}

void RequireOptionInRange(double value, double minimum, double maximum, std::string_view parameter) {
  // The test against 0 holds even when the minimum is negative: with a range of -1 to 1, -0.5
  // still throws.
  if (!std::isfinite(value) || value < 0.0 || value < minimum || value > maximum) {
    throw engine::ArgumentOutOfRangeException(std::string(parameter));
  }
}

bool IsValidTime(double seconds) noexcept { return std::isfinite(seconds) && seconds >= 0.0; }

bool IsStaleFrame(bool hasSample, std::uint64_t storedSequence, double storedTime, std::uint64_t sequence,
                  double time) noexcept {
  // Either failure is enough: after sequence 7 at 2.0 s, sequence 8 at 2.0 s is still stale.
  return hasSample && (sequence <= storedSequence || time <= storedTime);
}

bool IsExpiredFrame(double frameTime, double now, double maximumAgeSeconds) noexcept {
  return frameTime > now || !GestureTolerances::WithinUpper(now - frameTime, maximumAgeSeconds);
}

bool IsObservationGap(bool hasSample, double storedTime, double time, double maximumGapSeconds) noexcept {
  return hasSample && !GestureTolerances::WithinUpper(time - storedTime, maximumGapSeconds);
}

bool ExitRearmElapsed(std::optional<double>& exitStarted, bool onTrigger, double time, double exitStableSeconds,
                      double cooldownUntil) noexcept {
  if (onTrigger) {
    exitStarted.reset();
    return false;
  }
  if (!exitStarted) exitStarted = time;
  // With an exit at 5.0, a stable time of 0.2 and a cooldown until 5.5, this turns true at 5.5,
  // not 5.2. The timer keeps running afterwards.
  return GestureTolerances::ReachesLower(time - *exitStarted, exitStableSeconds) &&
         GestureTolerances::WithinUpper(cooldownUntil, time);
}

namespace {
bool IsSpace(char c) noexcept {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
}  // namespace

bool IsBlankKey(const std::optional<std::string>& key) noexcept {
  // all_of is true for an empty range, so an empty string counts as blank.
  return !key.has_value() || std::all_of(key->begin(), key->end(), IsSpace);
}

std::optional<std::string> NormalizeKey(std::optional<std::string> key) {
  if (IsBlankKey(key)) return std::nullopt;
  return key;
}

}  // namespace oxu
