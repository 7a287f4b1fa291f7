/*
 * Supplies a plain pair of floats with the arithmetic, length, angle and interpolation helpers
 * used on 2D coordinates. Small operations are inline here, while indexing, text and the longer
 * algorithms are only declared. Lengths build on sqrMagnitude, and Lerp builds on LerpUnclamped
 * after clamping t. Two notions of equality exist side by side: Equals compares components
 * exactly, operator== tolerates a tiny distance.
 */
#pragma once
// Two-component float vector (canvas and texture coordinates), with the engine's semantics.
#include <iosfwd>
#include <string>

#include "platform/engine/math/mathf.h"

namespace oxu::engine {

// Keep x and y as the only data members: detail::Dimension derives the component count as
// sizeof(V) / sizeof(float), so an extra field would make the shared loops run past index 1.
struct Vector2 {
  static constexpr float kEpsilon = 0.00001F;
  static constexpr float kEpsilonNormalSqrt = 1e-15F;

  float x = 0.0F;
  float y = 0.0F;

  constexpr Vector2() = default;
  constexpr Vector2(float xValue, float yValue) : x(xValue), y(yValue) {}

  // Only declared here because the type is still incomplete inside its own body; the inline
  // constexpr definitions follow the struct.
  static const Vector2 zero;
  static const Vector2 one;
  static const Vector2 up;
  static const Vector2 down;
  static const Vector2 left;
  static const Vector2 right;
  static const Vector2 positiveInfinity;
  static const Vector2 negativeInfinity;

  // Component by index 0..1; throws ArgumentOutOfRangeException otherwise.
  [[nodiscard]] float operator[](int index) const;
  float& operator[](int index);
  void Set(float newX, float newY) { x = newX; y = newY; }

  // Cheaper than magnitude() when only comparing lengths, as no root is taken: (3, 4) gives 25
  // here and 5 there. Components beyond roughly 1.8e19 overflow the square to infinity.
  [[nodiscard]] float sqrMagnitude() const { return x * x + y * y; }
  [[nodiscard]] float magnitude() const { return Mathf::Sqrt(sqrMagnitude()); }
  // Unit vector, or zero when the magnitude is at most kEpsilon.
  [[nodiscard]] Vector2 normalized() const;
  void Normalize() { *this = normalized(); }

  // Exact component comparison (NaN equals NaN), unlike the approximate operator==.
  [[nodiscard]] bool Equals(const Vector2& other) const {
    return detail::SameFloat(x, other.x) && detail::SameFloat(y, other.y);
  }
  [[nodiscard]] std::string ToString() const;  // "(1.00, 2.00)"

  [[nodiscard]] static float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
  // Quarter turn counter-clockwise with the length kept: (1, 0) becomes (0, 1).
  [[nodiscard]] static Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }
  [[nodiscard]] static float Distance(const Vector2& a, const Vector2& b);
  [[nodiscard]] static float SqrMagnitude(const Vector2& v) { return v.sqrMagnitude(); }
  [[nodiscard]] static Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
  // Works per component, so the result may equal neither input: (1, 5) and (3, 2) give (1, 2).
  [[nodiscard]] static Vector2 Min(const Vector2& a, const Vector2& b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
  }
  [[nodiscard]] static Vector2 Max(const Vector2& a, const Vector2& b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
  }
  [[nodiscard]] static Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  // A t outside 0..1 extrapolates: from (0, 0) to (10, 20), t = 1.5 gives (15, 30). Lerp would
  // stop at (10, 20).
  [[nodiscard]] static Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  [[nodiscard]] static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);
  [[nodiscard]] static Vector2 ClampMagnitude(const Vector2& vector, float maxLength);
  [[nodiscard]] static Vector2 Reflect(const Vector2& inDirection, const Vector2& inNormal);
  // Unsigned angle in degrees, 0..180; 0 when either vector is (nearly) zero.
  [[nodiscard]] static float Angle(const Vector2& from, const Vector2& to);
  // Positive when `to` lies counter-clockwise of `from`.
  [[nodiscard]] static float SignedAngle(const Vector2& from, const Vector2& to);
  // currentVelocity carries state between calls, so pass the same variable each step and start it
  // at zero for a spring at rest.
  [[nodiscard]] static Vector2 SmoothDamp(const Vector2& current, Vector2 target, Vector2& currentVelocity,
                                          float smoothTime, float maxSpeed, float deltaTime);

  Vector2& operator+=(const Vector2& o) { x += o.x; y += o.y; return *this; }
  Vector2& operator-=(const Vector2& o) { x -= o.x; y -= o.y; return *this; }
  Vector2& operator*=(float d) { x *= d; y *= d; return *this; }
  // d is a copy, so v /= v.x divides both components by the original x. A zero d follows float
  // rules and gives infinities or NaN.
  Vector2& operator/=(float d) { x /= d; y /= d; return *this; }
};

inline constexpr Vector2 Vector2::zero{0.0F, 0.0F};
inline constexpr Vector2 Vector2::one{1.0F, 1.0F};
inline constexpr Vector2 Vector2::up{0.0F, 1.0F};
inline constexpr Vector2 Vector2::down{0.0F, -1.0F};
inline constexpr Vector2 Vector2::left{-1.0F, 0.0F};
inline constexpr Vector2 Vector2::right{1.0F, 0.0F};
inline constexpr Vector2 Vector2::positiveInfinity{Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector2 Vector2::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity};

[[nodiscard]] inline Vector2 operator+(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
[[nodiscard]] inline Vector2 operator-(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }
[[nodiscard]] inline Vector2 operator-(const Vector2& a) { return {-a.x, -a.y}; }
[[nodiscard]] inline Vector2 operator*(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
[[nodiscard]] inline Vector2 operator/(const Vector2& a, const Vector2& b) { return {a.x / b.x, a.y / b.y}; }
[[nodiscard]] inline Vector2 operator*(const Vector2& a, float d) { return {a.x * d, a.y * d}; }
[[nodiscard]] inline Vector2 operator*(float d, const Vector2& a) { return {a.x * d, a.y * d}; }
[[nodiscard]] inline Vector2 operator/(const Vector2& a, float d) { return {a.x / d, a.y / d}; }
// Approximate: true when the squared distance is below 1e-10.
[[nodiscard]] inline bool operator==(const Vector2& a, const Vector2& b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  // Not transitive: 0 and 0.000008 match, as do 0.000008 and 0.000016, but 0 and 0.000016 do not.
  // Any NaN difference compares false, which includes infinity minus infinity, so use Equals to
  // test against positiveInfinity.
  return dx * dx + dy * dy < Vector2::kEpsilon * Vector2::kEpsilon;
}
[[nodiscard]] inline bool operator!=(const Vector2& a, const Vector2& b) { return !(a == b); }

std::ostream& operator<<(std::ostream& out, const Vector2& v);

}  // namespace oxu::engine
