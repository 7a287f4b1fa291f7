/*
 * Normalises directions and reduces several measures of one motion to the part they share.
 */
#include "gestures/common/gesture_vector.h"

#include <cmath>

namespace oxu::gv {

std::optional<GesturePoint> Unit(const GesturePoint& a) noexcept {
  // Also keeps the division below away from a zero length.
  if (!IsValidAxis(a)) return std::nullopt;
  return Scale(a, 1.0 / std::sqrt(Dot(a, a)));
}

double Agree(double a, double b) noexcept {
  if (a == 0.0 || b == 0.0 || (a > 0.0) != (b > 0.0)) return 0.0;
  return std::abs(a) <= std::abs(b) ? a : b;
}

// A 0 from the first pair carries through; 0.3, 0.2 and 0.25 give 0.2.
double Agree(double a, double b, double c) noexcept { return Agree(Agree(a, b), c); }

}  // namespace oxu::gv
