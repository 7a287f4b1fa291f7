#pragma once
// Small vector operations on GesturePoint for the recognisers' geometry.
#include <optional>

#include "gestures/common/gesture_point.h"
#include "gestures/common/gesture_tolerances.h"

namespace oxu::gv {

[[nodiscard]] constexpr GesturePoint Add(const GesturePoint& a, const GesturePoint& b) noexcept {
  return {a.X + b.X, a.Y + b.Y, a.Z + b.Z};
}
[[nodiscard]] constexpr GesturePoint Sub(const GesturePoint& a, const GesturePoint& b) noexcept {
  return {a.X - b.X, a.Y - b.Y, a.Z - b.Z};
}
[[nodiscard]] constexpr GesturePoint Scale(const GesturePoint& a, double s) noexcept {
  return {a.X * s, a.Y * s, a.Z * s};
}
[[nodiscard]] constexpr double Dot(const GesturePoint& a, const GesturePoint& b) noexcept {
  return a.X * b.X + a.Y * b.Y + a.Z * b.Z;
}
[[nodiscard]] constexpr GesturePoint Cross(const GesturePoint& a, const GesturePoint& b) noexcept {
  return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}
// A usable direction: finite with a squared length above the direction tolerance.
[[nodiscard]] inline bool IsValidAxis(const GesturePoint& a) noexcept {
  return a.IsFinite() && Dot(a, a) > GestureTolerances::DirectionSquaredEpsilon;
}
// The agreeing part of several measures of one motion: when all are non-zero and of one sign, the one
// of smallest magnitude; otherwise 0.
[[nodiscard]] double Agree(double a, double b) noexcept;
[[nodiscard]] double Agree(double a, double b, double c) noexcept;
// The unit vector along `a`, or nothing when `a` is not a usable direction.
[[nodiscard]] std::optional<GesturePoint> Unit(const GesturePoint& a) noexcept;

}  // namespace oxu::gv
