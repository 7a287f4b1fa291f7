/*
 * Supplies four floats with arithmetic, length and interpolation helpers, plus explicit
 * conversions to and from the smaller vectors. All four components are treated alike, so w takes
 * part in lengths, dot products and comparisons. Simple operations are inline, while indexing,
 * text, distance, movement and projection are defined out of line. Normalize and Lerp are thin
 * wrappers over normalized and LerpUnclamped.
 */
#pragma once
// Four-component float vector (matrix rows and columns, homogeneous points), with the engine's semantics.
#include <iosfwd>
#include <string>

#include "platform/engine/math/mathf.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"

namespace oxu::engine {

// Must hold nothing but its four floats, because the shared templates take the component count
// from sizeof and loop over operator[] with it.
struct Vector4 {
  // Serves both as the shortest length that normalized() still refuses to scale and, squared, as
  // the limit in operator==. There is no kEpsilonNormalSqrt here, so detail::Angle cannot be
  // instantiated for this type.
  static constexpr float kEpsilon = 0.00001F;

  float x = 0.0F;
  float y = 0.0F;
  float z = 0.0F;
  float w = 0.0F;

  constexpr Vector4() = default;
  constexpr Vector4(float xValue, float yValue, float zValue, float wValue)
      : x(xValue), y(yValue), z(zValue), w(wValue) {}
  // Leaves w at 0, so a point that a matrix should translate needs the four-argument form with w =
  // 1.
  constexpr Vector4(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue), w(0.0F) {}
  // w = 0 (a direction); the engine's implicit conversions are explicit here.
  constexpr explicit Vector4(const Vector3& v) : x(v.x), y(v.y), z(v.z), w(0.0F) {}
  constexpr explicit Vector4(const Vector2& v) : x(v.x), y(v.y), z(0.0F), w(0.0F) {}
  // Drops w without dividing by it: (2, 4, 6, 2) becomes (2, 4, 6), not (1, 2, 3). Do any
  // perspective divide before converting.
  constexpr explicit operator Vector3() const { return {x, y, z}; }
  constexpr explicit operator Vector2() const { return {x, y}; }

  static const Vector4 zero;
  static const Vector4 one;
  static const Vector4 positiveInfinity;
  static const Vector4 negativeInfinity;

  // Component by index 0..3; throws ArgumentOutOfRangeException otherwise.
  [[nodiscard]] float operator[](int index) const;
  float& operator[](int index);
  void Set(float newX, float newY, float newZ, float newW) { x = newX; y = newY; z = newZ; w = newW; }

  // w counts as well: (1, 2, 2, 4) gives 1 + 4 + 4 + 16 = 25, a magnitude of 5. Convert to Vector3
  // first for the length of the xyz part alone.
  [[nodiscard]] float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
  [[nodiscard]] float magnitude() const { return Mathf::Sqrt(sqrMagnitude()); }
  // Unit vector, or zero when the magnitude is at most kEpsilon.
  [[nodiscard]] Vector4 normalized() const;
  // A vector no longer than kEpsilon becomes zero, so the result is not certain to have length 1.
  void Normalize() { *this = normalized(); }

  // Exact component comparison (NaN equals NaN), unlike the approximate operator==.
  [[nodiscard]] bool Equals(const Vector4& other) const {
    return detail::SameFloat(x, other.x) && detail::SameFloat(y, other.y) && detail::SameFloat(z, other.z) &&
           detail::SameFloat(w, other.w);
  }
  [[nodiscard]] std::string ToString() const;  // "(1.00, 2.00, 3.00, 4.00)"

  [[nodiscard]] static float Dot(const Vector4& a, const Vector4& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  [[nodiscard]] static float Distance(const Vector4& a, const Vector4& b);
  [[nodiscard]] static float SqrMagnitude(const Vector4& v) { return v.sqrMagnitude(); }
  [[nodiscard]] static Vector4 Scale(const Vector4& a, const Vector4& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
  }
  [[nodiscard]] static Vector4 Min(const Vector4& a, const Vector4& b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
  }
  [[nodiscard]] static Vector4 Max(const Vector4& a, const Vector4& b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
  }
  [[nodiscard]] static Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  // w is blended too: halfway between w = 0 and w = 1 it is 0.5. Values of t outside 0..1
  // extrapolate.
  [[nodiscard]] static Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
  }
  // Returns target exactly once it is within reach, so repeated steps do not overshoot. From zero
  // to (3, 4, 0, 0), distance 5, a step of 2 gives (1.2, 1.6, 0, 0). A negative step moves away.
  [[nodiscard]] static Vector4 MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta);
  [[nodiscard]] static Vector4 Project(const Vector4& a, const Vector4& b);

  Vector4& operator+=(const Vector4& o) { x += o.x; y += o.y; z += o.z; w += o.w; return *this; }
  Vector4& operator-=(const Vector4& o) { x -= o.x; y -= o.y; z -= o.z; w -= o.w; return *this; }
  Vector4& operator*=(float d) { x *= d; y *= d; z *= d; w *= d; return *this; }
  Vector4& operator/=(float d) { x /= d; y /= d; z /= d; w /= d; return *this; }
};

// Defined after the struct, where the type is complete; inline lets many source files include the
// header without duplicate definitions.
inline constexpr Vector4 Vector4::zero{0.0F, 0.0F, 0.0F, 0.0F};
inline constexpr Vector4 Vector4::one{1.0F, 1.0F, 1.0F, 1.0F};
inline constexpr Vector4 Vector4::positiveInfinity{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity,
                                                   Mathf::Infinity};
inline constexpr Vector4 Vector4::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity,
                                                   Mathf::NegativeInfinity, Mathf::NegativeInfinity};

[[nodiscard]] inline Vector4 operator+(const Vector4& a, const Vector4& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
[[nodiscard]] inline Vector4 operator-(const Vector4& a, const Vector4& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
[[nodiscard]] inline Vector4 operator-(const Vector4& a) { return {-a.x, -a.y, -a.z, -a.w}; }
// Only scalar products have an operator here; multiply two vectors component by component with
// Scale.
[[nodiscard]] inline Vector4 operator*(const Vector4& a, float d) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
[[nodiscard]] inline Vector4 operator*(float d, const Vector4& a) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
[[nodiscard]] inline Vector4 operator/(const Vector4& a, float d) { return {a.x / d, a.y / d, a.z / d, a.w / d}; }
// Approximate: true when the squared distance is below 1e-10.
[[nodiscard]] inline bool operator==(const Vector4& a, const Vector4& b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  const float dz = a.z - b.z;
  const float dw = a.w - b.w;
  // The tolerance applies to the whole distance, not to each component. Equal infinities subtract
  // to NaN and so compare unequal here.
  return dx * dx + dy * dy + dz * dz + dw * dw < Vector4::kEpsilon * Vector4::kEpsilon;
}
[[nodiscard]] inline bool operator!=(const Vector4& a, const Vector4& b) { return !(a == b); }

std::ostream& operator<<(std::ostream& out, const Vector4& v);

}  // namespace oxu::engine
