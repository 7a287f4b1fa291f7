#pragma once
// A point (or direction) in metres, in doubles: the recognisers' only geometry type.
#include <cmath>

namespace oxu {

struct GesturePoint {
  double X = 0.0;
  double Y = 0.0;
  double Z = 0.0;

  constexpr GesturePoint() = default;
  constexpr GesturePoint(double x, double y, double z) : X(x), Y(y), Z(z) {}

  [[nodiscard]] static bool Finite(double value) noexcept { return std::isfinite(value); }
  [[nodiscard]] bool IsFinite() const noexcept { return Finite(X) && Finite(Y) && Finite(Z); }
  [[nodiscard]] constexpr double DistanceSquared(const GesturePoint& other) const noexcept {
    const double dx = X - other.X, dy = Y - other.Y, dz = Z - other.Z;
    return dx * dx + dy * dy + dz * dz;
  }
  friend constexpr bool operator==(const GesturePoint&, const GesturePoint&) = default;
};

}  // namespace oxu
