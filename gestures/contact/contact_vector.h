#pragma once
// A world point or direction in metres, in 32-bit floats: the contact resolver works in the
// precision the engine's transforms use, so its band edges fall where the view's own tests do.
#include <cmath>

namespace oxu {

struct ContactVector {
  float x = 0.0F;
  float y = 0.0F;
  float z = 0.0F;

  [[nodiscard]] bool IsFinite() const noexcept { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

  friend constexpr ContactVector operator+(const ContactVector& a, const ContactVector& b) noexcept {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
  }
  friend constexpr ContactVector operator-(const ContactVector& a, const ContactVector& b) noexcept {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
  }
  friend constexpr ContactVector operator*(const ContactVector& a, float s) noexcept { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr bool operator==(const ContactVector&, const ContactVector&) = default;
};

[[nodiscard]] constexpr float Dot(const ContactVector& a, const ContactVector& b) noexcept {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
[[nodiscard]] inline float Distance(const ContactVector& a, const ContactVector& b) noexcept {
  const ContactVector d = a - b;
  return std::sqrt(Dot(d, d));
}
// The point a fraction t of the way from a to b (t unclamped).
[[nodiscard]] constexpr ContactVector LerpUnclamped(const ContactVector& a, const ContactVector& b, float t) noexcept {
  return a + (b - a) * t;
}

}  // namespace oxu
