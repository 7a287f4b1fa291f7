#include "gestures/gesture_validation.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/base/errors.h"

namespace oxu {

void RequirePositiveOption(double value, std::string_view parameter) {
  if (!std::isfinite(value) || value <= 0.0) {
    throw engine::ArgumentOutOfRangeException(std::string(parameter));
  }
}

void RequireOptionInRange(double value, double minimum, double maximum, std::string_view parameter) {
  if (!std::isfinite(value) || value < 0.0 || value < minimum || value > maximum) {
    throw engine::ArgumentOutOfRangeException(std::string(parameter));
  }
}

bool IsValidTime(double seconds) noexcept { return std::isfinite(seconds) && seconds >= 0.0; }

namespace {
bool IsSpace(char c) noexcept {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
}  // namespace

bool IsBlankKey(const std::optional<std::string>& key) noexcept {
  return !key.has_value() || std::all_of(key->begin(), key->end(), IsSpace);
}

std::optional<std::string> NormalizeKey(std::optional<std::string> key) {
  if (IsBlankKey(key)) return std::nullopt;
  return key;
}

}  // namespace oxu
