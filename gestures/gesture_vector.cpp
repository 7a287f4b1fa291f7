#include "gestures/gesture_vector.h"

#include <cmath>

namespace oxu::gv {

std::optional<GesturePoint> Unit(const GesturePoint& a) noexcept {
  if (!IsValidAxis(a)) return std::nullopt;
  return Scale(a, 1.0 / std::sqrt(Dot(a, a)));
}

}  // namespace oxu::gv
